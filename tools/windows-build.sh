#!/usr/bin/env bash
# Builds the whole program for 64-bit Windows: Qt 6 from Debian's own source
# package (static, once, kept in the work folder), marnock.exe as one statically
# linked file with Qt's Russian texts inside, the NSIS installer, and the tests,
# which then run under wine (Qt's ones on Qt's Windows platform, in a wine
# desktop on a virtual X display).
#
#   tools/windows-build.sh [WORK_FOLDER]     (default: /tmp/marnock-windows)
#
# On Debian, as root, whatever is missing is installed with apt-get, and a
# deb-src entry is added for the suites of the system's apt sources. Leaves
# marnock.exe and marnock-setup.exe in the work folder and ends with the time
# of each step and "windows: N passed, N failed, N skipped"; exits non-zero on
# a failure, naming the step and the line that failed.
# MARNOCK_JOBS caps the parallel jobs (default 6); the Qt build runs niced.
set -Eeuo pipefail
shopt -s nullglob
repo=$(cd "$(dirname "$0")/.." && pwd)
work=$(mkdir -p "${1:-/tmp/marnock-windows}" && cd "${1:-/tmp/marnock-windows}" && pwd)
jobs=${MARNOCK_JOBS:-6}
toolchain=$repo/tools/mingw-w64.cmake
export WINEDEBUG=-all
# A wine of its own, so the tests and the installer meet a clean registry.
export WINEPREFIX=${WINEPREFIX:-$work/wine}
# Nor does it offer to fetch Mono or Gecko, which nothing here uses.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

# Each step is named, so that a failure says where it happened, and timed.
step='' step_began=$SECONDS step_times=()
begin() {
  end_step
  step=$1 step_began=$SECONDS
  echo "--- $step"
}
end_step() {
  [ -z "$step" ] ||
    step_times+=("$(printf '%-34s %3d:%02d' "$step" $(((SECONDS - step_began) / 60)) \
      $(((SECONDS - step_began) % 60)))")
  step=''
}
# The ERR trap reaches functions and subshells (-E); the outermost shell speaks.
# shellcheck disable=SC2154
trap 'err=$? line=$LINENO; if [ "$BASH_SUBSHELL" -eq 0 ]; then
  echo "windows-build: step \"${step:-setup}\" failed at line $line (status $err): $BASH_COMMAND" >&2
fi' ERR
# fail MESSAGE [LOG]: says what failed (and the end of its log) and stops.
fail() {
  echo "windows-build: step \"$step\" failed: $1" >&2
  if [ -n "${2:-}" ] && [ -f "$2" ]; then
    echo "--- the last lines of $2:" >&2
    tail -n 30 "$2" >&2
  fi
  exit 1
}
# logged LOG COMMAND...: runs COMMAND with its output in LOG, which is shown on a failure.
logged() {
  local log=$1
  shift
  "$@" >"$log" 2>&1 || fail "$* (status $?)" "$log"
}

begin "packages"
need=()
command -v x86_64-w64-mingw32-g++-posix >/dev/null || need+=(g++-mingw-w64-x86-64-posix)
command -v wine >/dev/null || need+=(wine wine64)
command -v makensis >/dev/null || need+=(nsis)
command -v rsvg-convert >/dev/null || need+=(librsvg2-bin)
command -v dpkg-source >/dev/null || need+=(dpkg-dev)
command -v ninja >/dev/null || need+=(ninja-build)
command -v cmake >/dev/null || need+=(cmake)
command -v Xvfb >/dev/null || need+=(xvfb)
[ -f /usr/src/googletest/CMakeLists.txt ] || need+=(googletest)
# The host's Qt: moc, rcc and uic, which the cross build runs.
[ -d /usr/lib/x86_64-linux-gnu/cmake/Qt6HostInfo ] || need+=(qt6-base-dev qt6-base-dev-tools)
[ -f /usr/share/qt6/translations/qtbase_ru.qm ] || need+=(qt6-translations-l10n)
if [ ${#need[@]} -gt 0 ]; then
  echo "installing: ${need[*]}"
  logged "$work/apt.log" apt-get update -q
  logged "$work/apt.log" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends "${need[@]}"
fi

# --- Qt for MinGW-w64, from Debian's source package, built once ---------------
qt=$work/qt6-mingw
if [ -f "$qt/.marnock-complete" ]; then
  echo "Qt for MinGW-w64: $qt (built before)"
else
  begin "Qt: source"
  if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    # The same archives and suites as the binary entries.
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
        >/etc/apt/sources.list.d/marnock-deb-src.sources
    elif [ -f /etc/apt/sources.list ]; then
      sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >/etc/apt/sources.list.d/marnock-deb-src.list
    else
      fail "no apt sources to take a deb-src entry from"
    fi
    logged "$work/apt-source.log" apt-get update -q
  fi
  # The unpacked source counts once apt-get source has finished with it.
  if [ ! -f "$work/qt-source/.marnock-complete" ]; then
    rm -rf "$work/qt-source"
    mkdir -p "$work/qt-source"
    logged "$work/apt-source.log" env -C "$work/qt-source" apt-get source -q qt6-base
    touch "$work/qt-source/.marnock-complete"
  fi
  sources=("$work"/qt-source/qt6-base-*/)
  [ ${#sources[@]} -eq 1 ] ||
    fail "apt-get source qt6-base left ${#sources[@]} qt6-base-* folders in $work/qt-source"
  src=${sources[0]%/}

  begin "Qt: configure"
  rm -rf "$work/qt-build"
  mkdir -p "$work/qt-build"
  # Debian's source lacks src/3rdparty/wintab, hence no tablet events.
  logged "$work/qt-configure.log" env -C "$work/qt-build" \
    "$src/configure" -prefix "$qt" -static -release -nomake tests -nomake examples \
    -qt-host-path /usr -no-feature-tabletevent \
    -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre -qt-doubleconversion \
    -no-icu -no-openssl -no-dbus -no-opengl -no-feature-sql -no-feature-zstd \
    -- -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQt6HostInfo_DIR=/usr/lib/x86_64-linux-gnu/cmake/Qt6HostInfo

  begin "Qt: build"
  echo "Building Qt into $qt (about 20 minutes on 8 cores; log: $work/qt-build.log)..."
  logged "$work/qt-build.log" nice cmake --build "$work/qt-build" --parallel "$jobs"
  logged "$work/qt-install.log" cmake --install "$work/qt-build"
  touch "$qt/.marnock-complete"
fi

# --- GoogleTest for MinGW-w64, from Debian's /usr/src/googletest --------------
gtest=$work/googletest
if [ ! -f "$gtest/lib/cmake/GTest/GTestConfig.cmake" ]; then
  begin "GoogleTest"
  logged "$work/googletest.log" cmake -S /usr/src/googletest -B "$work/googletest-build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$gtest"
  logged "$work/googletest.log" cmake --build "$work/googletest-build" -j "$jobs"
  logged "$work/googletest.log" cmake --install "$work/googletest-build"
fi

# --- The program, its tests and the installer ---------------------------------
begin "program: configure"
build=$work/build
logged "$work/configure.log" cmake -S "$repo" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DMARNOCK_WERROR=ON \
  -DMARNOCK_BUILD_UI=ON -DMARNOCK_BUILD_BENCH=OFF \
  -DCMAKE_PREFIX_PATH="$qt" -DQT_HOST_PATH=/usr \
  -DQt6HostInfo_DIR=/usr/lib/x86_64-linux-gnu/cmake/Qt6HostInfo \
  -DGTest_DIR="$gtest/lib/cmake/GTest"
begin "program: build"
logged "$work/build.log" cmake --build "$build" -j "$jobs"
begin "installer"
cp "$build/app/marnock.exe" "$work/marnock.exe"
logged "$work/makensis.log" makensis -V2 -DPROGRAM="$build/app/marnock.exe" \
  -DOUTFILE="$work/marnock-setup.exe" -DVERSION="$(cat "$build/version.txt")" \
  -DICON="$build/app/marnock.ico" "$repo/packaging/windows/marnock.nsi"
echo "Program: $work/marnock.exe  Installer: $work/marnock-setup.exe"

begin "wine"
# The Qt tests run on Qt's Windows platform, the one the program runs on, so
# that fonts, text widths, windows and their activation are wine's GDI and
# window manager's: on the offscreen platform a Windows Qt has no fonts to
# measure. Wine draws on a virtual X display (Xvfb, on a display number it
# finds free), inside a wine desktop of that size, which activates windows as
# Windows does without an X window manager.
exec 3< <(exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>"$work/xvfb.log")
xvfb_pid=$!
# At the end, wine's processes for this prefix and the display go.
trap 'wineserver -k 2>/dev/null || true; kill "$xvfb_pid" 2>/dev/null || true' EXIT
read -r -t 30 -u 3 display || fail "Xvfb started no display" "$work/xvfb.log"
export DISPLAY=:$display
echo "display :$display"
logged "$work/wineboot.log" wineboot -i
logged "$work/wineboot.log" wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f
logged "$work/wineboot.log" wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default \
  /d 1280x1024 /f
# The desktop comes with wine's next start.
wineserver -k 2>/dev/null || true
wineserver -w

begin "tests"
passed=0 failed=0 skipped=0
# count_gtest LOG STATUS, count_qtest LOG STATUS: add up a test program's log;
# a program that ended in failure though every test in its log passed (a
# suite's set-up or tear-down, the program's end) counts as one failure.
count_gtest() {
  local log=$1 status=$2 ran ok skip
  ran=$(sed -n 's/^\[==========\] \([0-9][0-9]*\) tests\{0,1\} from .* ran\..*/\1/p' "$log")
  ok=$(sed -n 's/^\[  PASSED  \] \([0-9][0-9]*\) tests\{0,1\}\..*/\1/p' "$log")
  # "N tests, listed below:", or "N tests." when brief.
  skip=$(sed -n 's/^\[  SKIPPED \] \([0-9][0-9]*\) tests\{0,1\}[.,].*/\1/p' "$log")
  grep -E '^\[  (FAILED|SKIPPED) |Failure.?$' "$log" || true
  [ -n "$ran" ] || return 1
  passed=$((passed + ${ok:-0}))
  skipped=$((skipped + ${skip:-0}))
  failed=$((failed + ran - ${ok:-0} - ${skip:-0}))
  if [ "$status" -ne 0 ] && [ $((ran - ${ok:-0} - ${skip:-0})) -eq 0 ]; then
    echo "ended with status $status though its tests passed; see $log"
    failed=$((failed + 1))
  fi
}
count_qtest() {
  local log=$1 status=$2 totals ok bad skip
  totals=$(grep -E '^Totals: ' "$log" | tail -n 1)
  grep -E '^(FAIL!|SKIP) ' "$log" || true
  [ -n "$totals" ] || return 1
  ok=$(sed 's/^Totals: \([0-9]*\) passed.*/\1/' <<<"$totals")
  bad=$(sed 's/.* \([0-9]*\) failed.*/\1/' <<<"$totals")
  skip=$(sed 's/.* \([0-9]*\) skipped.*/\1/' <<<"$totals")
  passed=$((passed + ok)) failed=$((failed + bad)) skipped=$((skipped + skip))
  if [ "$status" -ne 0 ] && [ "$bad" -eq 0 ]; then
    echo "ended with status $status though its tests passed; see $log"
    failed=$((failed + 1))
  fi
}
for exe in "$build"/tests/*.exe; do
  name=$(basename "$exe" .exe)
  log=$work/$name.log
  echo "== $name"
  rm -f "$log"
  status=0
  if [[ $name == tst_* ]]; then
    # Qt's test log reaches no pipe under wine, so it goes to a file.
    (cd "$build/tests" && MARNOCK_TONE_LOG='' QT_LOGGING_RULES='qt.qpa.*=false' \
      timeout 600 wine "$exe" -o "$(winepath -w "$log"),txt") >"$log.console" 2>&1 || status=$?
    count_qtest "$log" "$status" ||
      { echo "did not finish (status $status); see $log"; failed=$((failed + 1)); }
  else
    (cd "$build/tests" && MARNOCK_TONE_LOG='' timeout 600 wine "$exe" --gtest_brief=1) \
      >"$log" 2>&1 || status=$?
    count_gtest "$log" "$status" ||
      { echo "did not finish (status $status); see $log"; failed=$((failed + 1)); }
  fi
  [ "$status" -ne 124 ] || echo "stopped after 10 minutes"
done
end_step
echo "Times:"
printf '  %s\n' "${step_times[@]}"
echo "windows: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ] || exit 1
