#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (address and undefined-behaviour sanitizers) and runs
# each for a given time, a few at a time. What a run finds is kept: crashing, hanging or leaking inputs
# in fuzz/findings/<target>/, the grown corpus in build/fuzz/corpus/<target>/ (the seeds in
# fuzz/corpus/ are only read). A finding, once mended, belongs in the seeds (minimized with -minimize_crash).
#
#   scripts/fuzz.sh [seconds per target (600)] [targets at a time (4)] [target ...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-600}"
parallel="${2:-4}"
shift $(( $# > 2 ? 2 : $# )) || true

for p in clang-14 libclang-rt-14-dev; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    echo "fuzz.sh needs $p (apt-get install $p)" >&2
    exit 2
  fi
done

build="$root/build/fuzz"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVA_FUZZ=ON \
  -DZORVA_TESTS=OFF -DZORVA_ONLY="core;engine;media;io;rules;ai;api;online;services;peers" >/dev/null
cmake --build "$build" -j "$(( $(nproc) / 2 ))"

targets=("$@")
if ((${#targets[@]} == 0)); then
  for f in "$build"/fuzz/fuzz_*; do targets+=("$(basename "$f" | sed 's/^fuzz_//')"); done
fi

run() {
  local t="$1"
  local corpus="$build/corpus/$t" findings="$root/fuzz/findings/$t"
  mkdir -p "$corpus" "$findings"
  # One process that restarts after a finding, so a run goes on for its whole time; > 2 s per input
  # is a hang, more than 2 GB a memory fault.
  (cd "$findings" && ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    "$build/fuzz/fuzz_$t" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
      -max_total_time="$seconds" -timeout=2 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
      -artifact_prefix="$findings/" "$corpus" "$root/fuzz/corpus/$t" >"$build/fuzz-$t.log" 2>&1) || true
  rmdir "$findings" 2>/dev/null || true
  local last
  # The last statistics line libFuzzer printed ("#runs: cov: .. ft: .. corp: .. exec/s ..").
  last="$(grep -oE '#[0-9]+: cov: [0-9]+ ft: [0-9]+ corp: [0-9]+ exec/s [0-9]+ oom/timeout/crash: [0-9/]+ time: [0-9]+s' \
    "$build/fuzz-$t.log" | tail -1 || true)"
  echo "$t: ${last:-no stats} ; findings: $(ls "$findings" 2>/dev/null | wc -l)"
}

running=0
for t in "${targets[@]}"; do
  run "$t" &
  running=$((running + 1))
  if ((running >= parallel)); then
    wait -n
    running=$((running - 1))
  fi
done
wait
