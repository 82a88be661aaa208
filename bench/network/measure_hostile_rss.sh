#!/usr/bin/env bash
# Peak resident memory of `ludoctl connect` against a hostile hub server on 127.0.0.1: a huge
# negotiate answer, a gzip bomb and an endless long-poll line. Prints one line per case.
#
#   bench/network/measure_hostile_rss.sh [BUILD_BIN_DIR] [SIZE_MIB]
#
# BUILD_BIN_DIR defaults to build/default/bin; SIZE_MIB (default 256) is what the server sends.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
bin="${1:-$root/build/default/bin}"
size="${2:-256}"
ludoctl="$bin/ludoctl"
[ -x "$ludoctl" ] || { echo "no ludoctl in $bin" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 2; }

work="$(mktemp -d)"
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
printf '%s' 'abcdefghijklmnopqrstuvwxyz012345' >"$work/key"

printf '%-16s %8s %14s  %s\n' case "exit" "peak RSS (KiB)" "last error line"
for mode in huge-negotiate gzip-bomb endless-poll; do
  python3 "$here/hostile_server.py" "$mode" --size-mib "$size" --lifetime 60 >"$work/port" &
  server_pid=$!
  for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
  port="$(head -n1 "$work/port")"
  transport=()
  [ "$mode" = endless-poll ] && transport=(--transport longPolling)
  set +e
  /usr/bin/time -v -o "$work/time" "$ludoctl" connect --server "http://127.0.0.1:$port" \
    --key-file "$work/key" --timeout 20 "${transport[@]}" >"$work/out" 2>"$work/err"
  code=$?
  set -e
  rss="$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time")"
  printf '%-16s %8s %14s  %s\n' "$mode" "$code" "$rss" "$(tail -n1 "$work/err" | cut -c1-120)"
  kill "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
  server_pid=""
  : >"$work/port"
done
