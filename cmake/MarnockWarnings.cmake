# marnock_warnings(TARGET): the warnings for our own targets only (not for the
# libraries we use), as errors with MARNOCK_WERROR.
function(marnock_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  # GCC 12 at -O3 reports an overlapping copy inside libstdc++ wherever a literal is
  # added to a std::string ("/" + name): a false positive of that compiler (its bug
  # 105651, mended in GCC 13), so the check is left to the compilers that get it right.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(MARNOCK_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
