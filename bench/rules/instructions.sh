#!/usr/bin/env bash
# Callgrind instruction counts of the rules engine (Release build in build/bench):
#   per decision, first-legal and random-legal play: the inclusive cost of StartGame over the sample
#     games, less the dealing functions (cuts, deals, public card), divided by the decisions taken;
#   per game created and dealt: everything inside the sample's benchmark body, per game.
# Usage: bench/rules/instructions.sh [build dir]
set -euo pipefail
build=${1:-build/bench}
bench=$build/bench/rules/zorva_rules_bench
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

inclusive() {  # file, function pattern: summed inclusive Ir of the matching functions
  callgrind_annotate --inclusive=yes --threshold=100 "$1" 2>/dev/null |
    awk -v pat="$2" '$0 ~ pat { gsub(",", "", $1); s += $1 } END { printf "%d\n", s }'
}

for arg in 0 1; do
  name=$([ $arg = 0 ] && echo "first legal" || echo "random legal")
  valgrind --tool=callgrind --callgrind-out-file="$out/d$arg" \
    "$bench" --benchmark_filter="BM_DecisionSample/random:$arg/" --benchmark_format=json >"$out/d$arg.json" 2>/dev/null
  decisions=$(python3 -c "import json,sys; print(int(json.load(open('$out/d$arg.json'))['benchmarks'][0]['decisions']))")
  game=$(inclusive "$out/d$arg" 'ZorvaGameCore::StartGame\(\)')
  deal=$(inclusive "$out/d$arg" 'Deck::(shuffle|DealCards|PopCard)\(')
  echo "$name: $(( (game - deal) / decisions )) instructions per decision ($decisions decisions, dealing $deal of $game)"
done

valgrind --tool=callgrind --callgrind-out-file="$out/c" --toggle-collect='BM_CreateAndDeal(*' \
  "$bench" --benchmark_filter='BM_CreateAndDealSample' >/dev/null 2>&1
total=$(callgrind_annotate "$out/c" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')
echo "create and deal: $(( total / 1000 )) instructions per game"

# The computer player's bid and card decisions (instructions counted only around the decisions).
digest=$build/bench/rules/zorva_rules_digest
if [ -x "$digest" ]; then
  valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$out/ai" "$digest" decisions >"$out/ai.txt" 2>/dev/null
  runs=2000  # decisions per kind in the digest tool's decision mode
  for kind in bid secondbid card; do
    file=$(grep -l "Client Request: $kind" "$out"/ai.* 2>/dev/null | head -1)
    [ -n "$file" ] || continue
    total=$(callgrind_annotate "$file" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')
    echo "computer $kind decision: $(( total / runs )) instructions"
  done
fi

# The comparison anchors' way: one hand per seed under the mt19937_64 uniform driver, less the same
# seeds only created and dealt, over the decisions taken.
valgrind --tool=callgrind --callgrind-out-file="$out/ah" --toggle-collect='BM_AnchorHandSample(*' \
  "$bench" --benchmark_filter='BM_AnchorHandSample' --benchmark_format=json >"$out/ah.json" 2>/dev/null
valgrind --tool=callgrind --callgrind-out-file="$out/ad" --toggle-collect='BM_AnchorDealSample(*' \
  "$bench" --benchmark_filter='BM_AnchorDealSample' >/dev/null 2>&1
hand=$(callgrind_annotate "$out/ah" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')
dealt=$(callgrind_annotate "$out/ad" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')
decisions=$(python3 -c "import json; print(int(json.load(open('$out/ah.json'))['benchmarks'][0]['decisions']))")
echo "anchors' way: $(( (hand - dealt) / decisions )) instructions per decision ($decisions decisions)"
