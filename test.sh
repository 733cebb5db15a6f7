#!/usr/bin/env bash
# Sets up what is missing, builds Marnock with warnings as errors and runs every test.
# With CI=true (or MARNOCK_SANITIZE_RUN=1) the tests run once more in a build with
# the address and undefined-behaviour sanitizers.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
jobs=$(nproc)

build_and_test() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARNOCK_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600
}

build_and_test build
if [ "${CI:-}" = "true" ] || [ "${MARNOCK_SANITIZE_RUN:-}" = "1" ]; then
  echo "== again with address and undefined-behaviour sanitizers =="
  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    build_and_test build-sanitize -DMARNOCK_SANITIZE=ON -DMARNOCK_BUILD_BENCH=OFF
fi
