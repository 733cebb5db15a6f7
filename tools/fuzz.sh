#!/bin/bash
# Builds the libFuzzer targets (fuzz/) with clang and runs each for a bounded time over its
# seed corpus; fails when one of them finds a crash, a leak or undefined behaviour.
#   tools/fuzz.sh [SECONDS_EACH] [TARGET...]   default 60 s each, every target
# BUILD (default build-fuzz) is the build folder; MARNOCK_JOBS caps the jobs (default 4).
# What a target finds is left in BUILD/findings/TARGET/ (crash-*, leak-*, ...).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
build=${BUILD:-$here/build-fuzz}
jobs=${MARNOCK_JOBS:-4}
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_batchlist fuzz_csv fuzz_txt fuzz_ale fuzz_edl fuzz_xml)

# clang and its libFuzzer runtime (libclang-rt-14-dev on Debian 12).
need=()
command -v clang++ >/dev/null || need+=(clang)
if ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  need+=(libclang-rt-14-dev)
fi
command -v cmake >/dev/null || need+=(cmake)
command -v ninja >/dev/null || need+=(ninja-build)
if [ ${#need[@]} -gt 0 ]; then
  echo "fuzz: installing ${need[*]}"
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}"
fi

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DMARNOCK_FUZZ=ON \
  -DMARNOCK_BUILD_UI=OFF -DMARNOCK_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=()
for target in "${targets[@]}"; do
  kind=${target#fuzz_}
  [ "$kind" = batchlist ] && kind=pbl
  # New inputs go to a working corpus outside the tree; the committed seeds stay as they are.
  work="$build/corpus/$kind"
  findings="$build/findings/$target"
  mkdir -p "$work" "$findings"
  echo "fuzz: $target for ${seconds} s"
  if ! "$build/fuzz/$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
      -rss_limit_mb=2048 -artifact_prefix="$findings/" -print_final_stats=1 \
      "$work" "$here/fuzz/corpus/$kind" >"$findings/log.txt" 2>&1; then
    failed+=("$target")
    echo "fuzz: $target FAILED, see $findings/log.txt"
    grep -m1 -E "ERROR|runtime error|SUMMARY" "$findings/log.txt" || true
  else
    grep -E "stat::number_of_executed_units|cov:" "$findings/log.txt" | tail -2 || true
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failed: ${failed[*]}"
  exit 1
fi
echo "fuzz: ${#targets[@]} targets ran ${seconds} s each without a finding"
