#!/usr/bin/env bash
# Sets up, builds (Release) the game and its loopback peers, and starts the whole game on this
# desktop (scripts/launch.sh). One line per step; the build's own output goes to a log.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/release"
mkdir -p "$build"
log="$build/play-build.log"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"

step() {
  local what="$1"
  shift
  printf 'play: %s\n' "$what"
  if ! "$@" >>"$log" 2>&1; then
    tail -n 40 "$log" >&2
    printf 'play: %s failed (the whole output is in %s)\n' "$what" "$log" >&2
    exit 1
  fi
}

: >"$log"
step "checking the Debian packages the build needs" bash "$root/scripts/setup.sh"
step "configuring the Release build in $build" \
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZORVA_SANITIZE=OFF -DZORVA_TESTS=OFF
step "building the game and its loopback peers" \
  cmake --build "$build" -j "$(nproc)" --target zorva zorva_backend zorva_matchserver zorva_analytics_peer \
    zorva_helpdesk_peer
exec bash "$root/scripts/launch.sh" "$build" "$@"
