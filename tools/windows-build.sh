#!/usr/bin/env bash
# Builds the whole program for 64-bit Windows: Qt 6 from Debian's own source
# package (static, once, kept in the work folder), marnock.exe as one statically
# linked file with Qt's Russian texts inside, the NSIS installer, and the tests,
# which then run under wine (Qt's ones on the offscreen platform).
#
#   tools/windows-build.sh [WORK_FOLDER]     (default: /tmp/marnock-windows)
#
# On Debian, as root, whatever is missing is installed with apt-get, and a
# deb-src entry is added for the suites of the system's apt sources. Leaves
# marnock.exe and marnock-setup.exe in the work folder and ends with
# "windows: N passed, N failed, N skipped"; exits non-zero on a failure.
# MARNOCK_JOBS caps the parallel jobs (default 6); the Qt build runs niced.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
work=$(mkdir -p "${1:-/tmp/marnock-windows}" && cd "${1:-/tmp/marnock-windows}" && pwd)
jobs=${MARNOCK_JOBS:-6}
toolchain=$repo/tools/mingw-w64.cmake
export WINEDEBUG=-all
# A wine of its own, so the tests and the installer meet a clean registry.
export WINEPREFIX=${WINEPREFIX:-$work/wine}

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
  apt-get update -q
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${need[@]}"
fi

# --- Qt for MinGW-w64, from Debian's source package, built once ---------------
qt=$work/qt6-mingw
if [ ! -f "$qt/.marnock-complete" ]; then
  if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    # The same archives and suites as the binary entries.
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
        >/etc/apt/sources.list.d/marnock-deb-src.sources
    else
      sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >/etc/apt/sources.list.d/marnock-deb-src.list
    fi
    apt-get update -q
  fi
  src=$(ls -d "$work"/qt-source/qt6-base-*/ 2>/dev/null | head -n 1)
  if [ -z "$src" ]; then
    mkdir -p "$work/qt-source"
    (cd "$work/qt-source" && apt-get source -q qt6-base)
    src=$(ls -d "$work"/qt-source/qt6-base-*/ | head -n 1)
  fi
  rm -rf "$work/qt-build"
  mkdir -p "$work/qt-build"
  # Debian's source lacks src/3rdparty/wintab, hence no tablet events.
  (cd "$work/qt-build" &&
    "$src/configure" -prefix "$qt" -static -release -nomake tests -nomake examples \
      -qt-host-path /usr -no-feature-tabletevent \
      -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre -qt-doubleconversion \
      -no-icu -no-openssl -no-dbus -no-opengl -no-feature-sql -no-feature-zstd \
      -- -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      -DQt6HostInfo_DIR=/usr/lib/x86_64-linux-gnu/cmake/Qt6HostInfo >"$work/qt-configure.log" 2>&1) ||
    { tail -n 30 "$work/qt-configure.log"; exit 1; }
  echo "Building Qt into $qt (about 20 minutes on 8 cores)..."
  nice cmake --build "$work/qt-build" --parallel "$jobs" >"$work/qt-build.log" 2>&1 ||
    { tail -n 30 "$work/qt-build.log"; exit 1; }
  cmake --install "$work/qt-build" >/dev/null
  touch "$qt/.marnock-complete"
fi

# --- GoogleTest for MinGW-w64, from Debian's /usr/src/googletest --------------
gtest=$work/googletest
if [ ! -f "$gtest/lib/cmake/GTest/GTestConfig.cmake" ]; then
  cmake -S /usr/src/googletest -B "$work/googletest-build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$gtest" >/dev/null
  cmake --build "$work/googletest-build" -j "$jobs" >/dev/null
  cmake --install "$work/googletest-build" >/dev/null
fi

# --- The program, its tests and the installer ---------------------------------
build=$work/build
cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DMARNOCK_WERROR=ON \
  -DMARNOCK_BUILD_UI=ON -DMARNOCK_BUILD_BENCH=OFF \
  -DCMAKE_PREFIX_PATH="$qt" -DQT_HOST_PATH=/usr \
  -DQt6HostInfo_DIR=/usr/lib/x86_64-linux-gnu/cmake/Qt6HostInfo \
  -DGTest_DIR="$gtest/lib/cmake/GTest" >/dev/null
cmake --build "$build" -j "$jobs"
cp "$build/app/marnock.exe" "$work/marnock.exe"
makensis -V2 -DPROGRAM="$build/app/marnock.exe" -DOUTFILE="$work/marnock-setup.exe" \
  -DVERSION="$(cat "$build/version.txt")" \
  -DICON="$build/app/marnock.ico" "$repo/packaging/windows/marnock.nsi"
echo "Program: $work/marnock.exe  Installer: $work/marnock-setup.exe"

# Qt on Windows makes hidden windows even on the offscreen platform, and wine
# makes no window without a display: the tests get a virtual one.
exec 3< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null)
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
read -r -u 3 display
export DISPLAY=:$display

passed=0 failed=0 skipped=0
count_gtest() {
  local log=$1 ran ok skip
  ran=$(sed -n 's/^\[==========\] \([0-9]*\) tests\{0,1\} from .* ran\..*/\1/p' "$log")
  ok=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\{0,1\}\..*/\1/p' "$log")
  skip=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\{0,1\}, listed below.*/\1/p' "$log")
  grep -E '^\[  (FAILED|SKIPPED) |Failure$' "$log" || true
  [ -n "$ran" ] || return 1
  passed=$((passed + ${ok:-0}))
  skipped=$((skipped + ${skip:-0}))
  failed=$((failed + ran - ${ok:-0} - ${skip:-0}))
}
count_qtest() {
  local log=$1 totals
  totals=$(grep -E '^Totals: ' "$log" | tail -n 1)
  grep -E '^(FAIL!|SKIP) ' "$log" || true
  [ -n "$totals" ] || return 1
  passed=$((passed + $(sed 's/^Totals: \([0-9]*\) passed.*/\1/' <<<"$totals")))
  failed=$((failed + $(sed 's/.* \([0-9]*\) failed.*/\1/' <<<"$totals")))
  skipped=$((skipped + $(sed 's/.* \([0-9]*\) skipped.*/\1/' <<<"$totals")))
}
for exe in "$build"/tests/*.exe; do
  name=$(basename "$exe" .exe)
  log=$work/$name.log
  echo "== $name"
  if [[ $name == tst_* ]]; then
    # Qt's test log reaches no pipe under wine, so it goes to a file. The
    # platform is given on the command line (the tests without a window take
    # no -platform).
    for platform in "-platform offscreen" ""; do
      rm -f "$log"
      # shellcheck disable=SC2086
      (cd "$build/tests" && MARNOCK_TONE_LOG= QT_LOGGING_RULES='qt.qpa.*=false' \
        timeout 600 wine "$exe" $platform -o "$(winepath -w "$log"),txt") >"$log.console" 2>&1 || true
      grep -q "Unknown option: '-platform'" "$log.console" || break
    done
    count_qtest "$log" || { echo "did not finish; see $log"; failed=$((failed + 1)); }
  else
    (cd "$build/tests" && MARNOCK_TONE_LOG= timeout 600 wine "$exe" --gtest_brief=1) >"$log" 2>&1 || true
    count_gtest "$log" || { echo "did not finish; see $log"; failed=$((failed + 1)); }
  fi
done
echo "windows: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
