#!/usr/bin/env bash
# Callgrind instructions per call of a function, counting only the calls made from the benchmark
# body (setup frames are left out); robust on a loaded machine, unlike wall time.
# Usage: bench/per-call-instructions.sh BENCH_BINARY FILTER FUNCTION CALLER [MIN_TIME]
#   e.g. bench/per-call-instructions.sh build/rel/bench/engine/engine_bench 'OneTween/1/' \
#        'Engine::World::RunFrame(double)' BM_Frame2000NodesOneTween
set -euo pipefail
bench=$1 filter=$2 function=$3 caller=$4 min_time=${5:-0.5}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect="$function" \
  "$bench" --benchmark_filter="$filter" --benchmark_min_time="$min_time" >/dev/null 2>&1
callgrind_annotate --tree=caller --inclusive=yes "$out" 2>/dev/null |
  awk -v c="$caller" 'index($0, "< ") && index($0, c) {
      ir = $1; gsub(",", "", ir); n = $0; sub(/.*\(/, "", n); sub(/x\).*/, "", n); s += ir; k += n }
    END { if (k == 0) { print "no calls from " c; exit 1 } printf "%d instructions per call (%d calls)\n", s / k, k }'
