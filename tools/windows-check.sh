#!/usr/bin/env bash
# Cross-builds the plain C++ libraries, pbltool and their GoogleTest suites for
# 64-bit Windows with MinGW-w64 and runs the suites under wine.
#
#   tools/windows-check.sh [WORK_FOLDER]     (default: /tmp/marnock-windows)
#
# On Debian, as root, whatever is missing is installed with apt-get. GoogleTest
# is built once from Debian's source package (/usr/src/googletest) into the work
# folder. Prints "N passed, N failed, N skipped" and exits non-zero on a failure:
# a failed test, or a test program that ends in failure, dies or hangs, even
# where every test it ran passed (a failing TearDownTestSuite, say).
# MARNOCK_JOBS caps the parallel jobs (default: every core).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-/tmp/marnock-windows}
jobs=${MARNOCK_JOBS:-$(nproc)}
export WINEDEBUG=-all

need=()
command -v x86_64-w64-mingw32-g++-posix >/dev/null || need+=(g++-mingw-w64-x86-64-posix)
command -v wine >/dev/null || need+=(wine wine64)
[ -f /usr/src/googletest/CMakeLists.txt ] || need+=(googletest)
command -v ninja >/dev/null || need+=(ninja-build)
if [ ${#need[@]} -gt 0 ]; then
  apt-get update -q
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${need[@]}"
fi

toolchain=$repo/tools/mingw-w64.cmake
gtest=$work/googletest
if [ ! -f "$gtest/lib/cmake/GTest/GTestConfig.cmake" ]; then
  cmake -S /usr/src/googletest -B "$work/googletest-build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$gtest" >/dev/null
  cmake --build "$work/googletest-build" -j "$jobs" >/dev/null
  cmake --install "$work/googletest-build" >/dev/null
fi

build=$work/build
cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARNOCK_WERROR=ON \
  -DGTest_DIR="$gtest/lib/cmake/GTest" >/dev/null
cmake --build "$build" -j "$jobs"

passed=0 failed=0 skipped=0
for exe in "$build"/tests/marnock_*_tests.exe; do
  name=$(basename "$exe" .exe)
  echo "== $name.exe"
  log=$work/$name.log
  status=0
  (cd "$build/tests" && MARNOCK_TONE_LOG='' timeout 600 wine "$exe" --gtest_brief=1) >"$log" 2>&1 ||
    status=$?
  grep -E '^\[  (FAILED|SKIPPED) |Failure.?$|^\[==========\]' "$log" || true
  ran=$(sed -n 's/^\[==========\] \([0-9][0-9]*\) tests\{0,1\} from .* ran\..*/\1/p' "$log")
  ok=$(sed -n 's/^\[  PASSED  \] \([0-9][0-9]*\) tests\{0,1\}\..*/\1/p' "$log")
  # "N tests, listed below:", or "N tests." when brief.
  skip=$(sed -n 's/^\[  SKIPPED \] \([0-9][0-9]*\) tests\{0,1\}[.,].*/\1/p' "$log")
  if [ -z "$ran" ]; then
    if [ "$status" -eq 124 ]; then
      echo "$name did not finish within 10 minutes; see $log"
    else
      echo "$name did not finish (status $status); see $log"
    fi
    failed=$((failed + 1))
    continue
  fi
  passed=$((passed + ${ok:-0}))
  skipped=$((skipped + ${skip:-0}))
  failed=$((failed + ran - ${ok:-0} - ${skip:-0}))
  # A failure outside the tests (a suite's set-up or tear-down, the program's
  # end) leaves every test passed, and only the exit status tells.
  if [ "$status" -ne 0 ] && [ $((ran - ${ok:-0} - ${skip:-0})) -eq 0 ]; then
    echo "$name ended with status $status though its tests passed; see $log"
    failed=$((failed + 1))
  fi
done
echo "windows: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
