#!/usr/bin/env bash
# Installs a built tree into a temporary folder as a package would (prefix /usr)
# and checks what the desktop reads there: the menu entry and the AppStream file
# pass their validators, the ".pbl" type compiles with its glob and its first-line
# match, both programs and the icon are in place. Then builds the .deb and checks
# that it names its Debian dependencies.
#
#   tools/check-install.sh [BUILD_FOLDER]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

DESTDIR="$root/stage" cmake --install "$build" --prefix /usr >/dev/null
usr=$root/stage/usr
fail() {
  echo "install check: $*" >&2
  exit 1
}

for f in bin/marnock bin/pbltool; do
  [ -x "$usr/$f" ] || fail "$f is missing or not executable"
done
for f in share/applications/marnock.desktop share/metainfo/marnock.metainfo.xml \
  share/icons/hicolor/scalable/apps/marnock.svg share/mime/packages/marnock.xml; do
  [ -s "$usr/$f" ] || fail "$f is missing"
done

desktop-file-validate "$usr/share/applications/marnock.desktop"
appstream-util validate-relax --nonet "$usr/share/metainfo/marnock.metainfo.xml" >/dev/null ||
  appstream-util validate-relax --nonet "$usr/share/metainfo/marnock.metainfo.xml"

# The compiled database is what file managers look things up in.
cp -r "$usr/share/mime" "$root/mime"
update-mime-database "$root/mime" >/dev/null 2>&1
grep -q '^50:application/x-premiere-batchlist:\*\.pbl$' "$root/mime/globs2" ||
  fail "no *.pbl glob in the compiled MIME database"
grep -aq 'application/x-premiere-batchlist' "$root/mime/magic" ||
  fail "no first-line match in the compiled MIME database"
grep -q '^Name\[ru\]=' "$usr/share/applications/marnock.desktop" || fail "no Russian name"

(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls -t "$build"/marnock_*.deb | head -n 1)
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6svg6 libpulse0 libc6 qt6-translations-l10n; do
  [[ "$depends" == *"$lib"* ]] || fail "$deb does not depend on $lib: $depends"
done
dpkg-deb -c "$deb" >"$root/contents"
for f in ./usr/bin/marnock ./usr/bin/pbltool ./usr/share/mime/packages/marnock.xml; do
  grep -q " $f\$" "$root/contents" || fail "$deb lacks ${f#.}"
done
echo "install check: passed ($(basename "$deb"))"
