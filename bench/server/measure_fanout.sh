#!/usr/bin/env bash
# Measures room fan-out of ludo-server against the Node reference with the same clients, one
# after the other in one run: `measure_fanout.sh [--before BIN_DIR] [--runs 3] [--seconds 15]
# [--cpu 3] [CLIENTS...]` (default 5000 10000). --before adds an older ludo-server build (the
# folder that holds its binary). Prints every run and then the median p50/p99 per server and size.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bench="${BENCH:-$here/../../build/default/bench/bench_server_fanout}"
runs=3 seconds=15 cpu=3 before=""
sizes=()
while [ $# -gt 0 ]; do
  case "$1" in
    --before) before="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --cpu) cpu="$2"; shift 2 ;;
    *) sizes+=("$1"); shift ;;
  esac
done
[ ${#sizes[@]} -gt 0 ] || sizes=(5000 10000)
results="$(mktemp)"
trap 'rm -f "$results"' EXIT

measure() {  # name clients [env...] -- args
  local name="$1" clients="$2"; shift 2
  local out
  out="$(env "$@" "$bench" "$seconds" "$clients" --cpu "$cpu" ${extra:-} 2>/dev/null)" || { echo "$name $clients: failed"; return; }
  echo "$out" | sed "s/^/[$name] /"
  local delivered p50 p99
  delivered="$(echo "$out" | sed -n 's/^delivered\/expected *\([0-9]*\/[0-9]*\) (\([0-9.]*\)%).*/\1 \2%/p')"
  p50="$(echo "$out" | sed -n 's/.*p50 \([0-9.]*\) ms.*/\1/p')"
  p99="$(echo "$out" | sed -n 's/.*p99 \([0-9.]*\) ms.*/\1/p')"
  echo "$name $clients $p50 $p99 $delivered" >> "$results"
}

for clients in "${sizes[@]}"; do
  for run in $(seq 1 "$runs"); do
    extra=--reference measure reference "$clients" LUDO_UNUSED=1
    [ -n "$before" ] && extra="" measure before "$clients" LUDO_BIN_DIR="$before"
    extra="" measure after "$clients" LUDO_UNUSED=1
  done
done

echo
echo "median of $runs runs ($seconds s each, server on core $cpu):"
printf '%-10s %8s %10s %10s  %s\n' server clients "p50 ms" "p99 ms" "delivered (last run)"
for name in reference before after; do
  for clients in "${sizes[@]}"; do
    rows="$(awk -v n="$name" -v c="$clients" '$1 == n && $2 == c' "$results")"
    [ -n "$rows" ] || continue
    median() { echo "$rows" | awk -v f="$1" '{print $f}' | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
    printf '%-10s %8s %10s %10s  %s\n' "$name" "$clients" "$(median 3)" "$(median 4)" "$(echo "$rows" | tail -1 | cut -d' ' -f5-)"
  done
done
