# marnock_warnings(TARGET): the warnings for our own targets only (not for the
# libraries we use), as errors with MARNOCK_WERROR.
function(marnock_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(MARNOCK_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
