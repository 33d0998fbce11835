#!/usr/bin/env bash
# Sets up, builds (Release) and starts the game.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZORVA_SANITIZE=OFF -DZORVA_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target zorva
exec "$build/app/zorva" "$@"
