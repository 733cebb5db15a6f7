#!/usr/bin/env bash
# Sets up what is missing, builds Marnock with warnings as errors and runs every test.
# With CI=true (or MARNOCK_SANITIZE_RUN=1) the tests run once more in a build with
# the address and undefined-behaviour sanitizers. With CI=true as root, that second
# run is made by the unprivileged user marnock-test in a copy of the source tree:
# root is not stopped by file permissions, so the tests that need them are skipped
# in the first run, and must run there. MARNOCK_JOBS caps the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
jobs=${MARNOCK_JOBS:-$(nproc)}

build_and_test() {
  local dir=$1 type=$2; shift 2
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DMARNOCK_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600
}

sanitized_build_and_test() {
  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    build_and_test build-sanitize RelWithDebInfo -DMARNOCK_SANITIZE=ON -DMARNOCK_BUILD_BENCH=OFF
}

# The copy lives in /tmp, which every user can reach (the checkout may sit in a
# folder only root can enter), and is removed afterwards.
unprivileged_sanitized_build_and_test() {
  local user=marnock-test
  # A second run starting at the same time may have created the user meanwhile.
  id -u "$user" >/dev/null 2>&1 ||
    useradd --system --user-group --no-create-home --home-dir /nonexistent \
      --shell /usr/sbin/nologin "$user" ||
    id -u "$user" >/dev/null
  copy=$(mktemp -d /tmp/marnock-unprivileged.XXXXXX)
  trap 'rm -rf "$copy"' EXIT
  mkdir "$copy/src" "$copy/home" "$copy/tmp" "$copy/run"
  chmod 700 "$copy/run"
  tar -cf - --exclude=./.git --exclude='./build*' . | tar -xf - -C "$copy/src"
  chown -R "$user:$user" "$copy"
  echo "== as $user in $copy/src =="
  setpriv --reuid="$(id -u "$user")" --regid="$(id -g "$user")" --clear-groups \
    env HOME="$copy/home" TMPDIR="$copy/tmp" XDG_RUNTIME_DIR="$copy/run" \
    bash -c "set -euo pipefail; cd '$copy/src'; jobs=$jobs
      $(declare -f build_and_test sanitized_build_and_test); sanitized_build_and_test" |
    tee "$copy/log"
  if grep -q '(Skipped)' "$copy/log"; then
    echo "tests above were skipped although not run as root" >&2
    return 1
  fi
}

# The release build, as the program is shipped and the benchmarks measure it.
build_and_test build Release
# What `cmake --install` and the .deb put in place, as the desktop reads it.
tools/check-install.sh build
if [ "${CI:-}" = "true" ] || [ "${MARNOCK_SANITIZE_RUN:-}" = "1" ]; then
  echo "== again with address and undefined-behaviour sanitizers =="
  if [ "${CI:-}" = "true" ] && [ "$(id -u)" -eq 0 ]; then
    unprivileged_sanitized_build_and_test
  else
    sanitized_build_and_test
  fi
fi
