#!/usr/bin/env bash
# Measures room fan-out of ludo-server against the Node reference with the same clients, one
# after the other in one run:
#   measure_fanout.sh [--before BIN_DIR] [--runs 3] [--seconds 15] [--cpu 3] [--no-reference] [CASE...]
# A case is CLIENTS or CLIENTS@CORES (a taskset list): 10000@0,1 puts the server on cores 0 and 1;
# a bare number uses --cpu. Default cases: 5000, 10000 and 10000@0,1 (the goal: every message
# delivered with p99 under 20 ms, on two cores). --before adds an older ludo-server build (the folder
# that holds its binary). Prints every run and then the medians of p50, p99 and the share of
# messages delivered per server and case.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bench="${BENCH:-$here/../../build/default/bench/bench_server_fanout}"
runs=3 seconds=15 cpu=3 before="" reference=1
cases=()
while [ $# -gt 0 ]; do
  case "$1" in
    --before) before="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --cpu) cpu="$2"; shift 2 ;;
    --no-reference) reference=0; shift ;;
    *) cases+=("$1"); shift ;;
  esac
done
[ ${#cases[@]} -gt 0 ] || cases=(5000 10000 10000@0,1)
results="$(mktemp)"
trap 'rm -f "$results"' EXIT

measure() {  # name case [env...]
  local name="$1" case="$2"; shift 2
  local clients="${case%%@*}" cores="$cpu"
  [ "$case" != "$clients" ] && cores="${case#*@}"
  local out
  out="$(env "$@" "$bench" "$seconds" "$clients" --cpu "$cores" ${extra:-} 2>/dev/null)" || { echo "$name $case: failed"; return; }
  echo "$out" | sed "s/^/[$name $clients on $cores] /"
  local delivered p50 p99
  delivered="$(echo "$out" | sed -n 's/^delivered\/expected .*(\([0-9.]*\)%).*/\1/p')"
  p50="$(echo "$out" | sed -n 's/.*p50 \([0-9.]*\) ms.*/\1/p')"
  p99="$(echo "$out" | sed -n 's/.*p99 \([0-9.]*\) ms.*/\1/p')"
  echo "$name $clients@$cores $p50 $p99 $delivered" >> "$results"
}

for case in "${cases[@]}"; do
  for run in $(seq 1 "$runs"); do
    [ "$reference" = 1 ] && extra=--reference measure reference "$case" LUDO_UNUSED=1
    [ -n "$before" ] && extra="" measure before "$case" LUDO_BIN_DIR="$before"
    extra="" measure after "$case" LUDO_UNUSED=1
  done
done

echo
echo "median of $runs runs ($seconds s each; cores: the server's):"
printf '%-10s %8s %8s %10s %10s %12s\n' server clients cores "p50 ms" "p99 ms" "delivered %"
median() { awk -v f="$1" '{print $f}' | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
for name in reference before after; do
  for key in $(awk '{print $2}' "$results" | awk '!seen[$0]++'); do
    rows="$(awk -v n="$name" -v k="$key" '$1 == n && $2 == k' "$results")"
    [ -n "$rows" ] || continue
    printf '%-10s %8s %8s %10s %10s %12s\n' "$name" "${key%%@*}" "${key#*@}" "$(echo "$rows" | median 3)" \
      "$(echo "$rows" | median 4)" "$(echo "$rows" | median 5)"
  done
done
