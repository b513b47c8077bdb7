#!/usr/bin/env bash
# One small file: a whole `vantrel-cli encrypt` process beside `openssl enc` with the same
# cipher followed by `sync -d` of its output (ours makes its output durable before naming it,
# openssl leaves it in the page cache), on the same file, in turns, and the median of the
# rounds printed with their ratio (ours / openssl: lower is better). What this measures is
# everything but the cipher: start-up, the end of the run, shutdown.
#   bench/small_file.sh [BUILD_DIR] [ROUNDS] [SIZE_BYTES]
# Defaults: build, 21, 4096. Work files go to $VANTREL_BENCH_DIR (default: a fresh folder
# under /var/tmp, on the disk, not in memory). Needs only bash and coreutils; hyperfine,
# when present, can time the same two commands for a second opinion.
set -euo pipefail
build=${1:-build}
rounds=${2:-21}
size=${3:-4096}

cli=$(realpath "$build/bin/vantrel-cli")
command -v openssl >/dev/null || { echo "small_file: openssl is missing (apt install openssl)" >&2; exit 1; }
work=$(mktemp -d "${VANTREL_BENCH_DIR:-/var/tmp}/vantrel-small-file.XXXXXX")
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"
printf 'benchmark\n' >"$work/password"
head -c "$size" /dev/urandom >"$work/data"

# Microseconds now: bash's own clock when it has one (no process to start), else date.
now() {
  if [[ -n ${EPOCHREALTIME:-} ]]; then
    local t=${EPOCHREALTIME/[.,]/}
    echo "$t"
  else
    echo $(($(date +%s%N) / 1000))
  fi
}

# Runs the command quietly and prints its wall time in microseconds.
timed() {
  local t0 t1
  t0=$(now)
  "$@" >/dev/null 2>"$work/err" || { echo "small_file: failed: $*" >&2; cat "$work/err" >&2; exit 1; }
  t1=$(now)
  echo $((t1 - t0))
}
ours() { "$cli" encrypt -a BFS --password-file "$work/password" "$work/data"; }
theirs() {
  openssl enc -bf-cbc -K 33333333333333333333333333333333 -iv 0000000000000000 -provider legacy \
    -provider default -in "$work/data" -out "$work/data.ossl" && sync -d "$work/data.ossl"
}
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }

ours >/dev/null 2>&1 || true  # a first run of each fills the page cache
theirs
v=() o=()
for ((r = 0; r < rounds; ++r)); do
  rm -f "$work/data.enc" "$work/data.ossl"
  v+=("$(timed ours)")
  o+=("$(timed theirs)")
done
a=$(median "${v[@]}") b=$(median "${o[@]}")
echo "$size-byte file, $rounds rounds, median wall time"
echo "vantrel-cli encrypt:        $a us"
echo "openssl enc + sync -d:      $b us"
awk -v a="$a" -v b="$b" 'BEGIN {printf "ratio (ours / openssl):     %.2f\n", a / b}'
