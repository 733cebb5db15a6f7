#!/usr/bin/env bash
# Sets up what is missing, builds Marnock and starts it, optionally with a .pbl file.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/setup.sh"
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$here/build" -j "$(nproc)" --target marnock
exec "$here/build/app/marnock" "$@"
