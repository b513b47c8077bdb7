#!/usr/bin/env bash
# What reading the output back costs before a source is deleted: `vantrel-cli encrypt` of one
# file (output flushed and named, source kept, nothing read back) beside `vantrel-cli encrypt
# --delete-source` of the same file (output flushed, dropped from the page cache, read back
# from the disk and checked against the digest taken while writing, then the source's name
# removed), in turns, and the medians and their ratio printed (with / without: the cost of
# the check, plus one unlink). The source is a second hard link to a kept copy, so deleting
# it costs no rewrite between rounds.
#   bench/verify_cost.sh [BUILD_DIR] [SIZE_MIB] [ROUNDS] [TAG]
# Defaults: build, 256, 7, BFS. Work files go to $VANTREL_BENCH_DIR (default: a fresh folder
# under /var/tmp, on the disk, not in memory: on tmpfs there is no disk to read back from).
set -euo pipefail
build=${1:-build}
size=${2:-256}
rounds=${3:-7}
tag=${4:-BFS}

cli=$(realpath "$build/bin/vantrel-cli")
work=$(mktemp -d "${VANTREL_BENCH_DIR:-/var/tmp}/vantrel-verify-cost.XXXXXX")
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"
printf 'benchmark\n' >"$work/password"

# Runs the command quietly; prints its wall time and its processor time, in milliseconds.
timed() {
  /usr/bin/time -f '%e %U %S' -o "$work/time" "$@" >/dev/null 2>"$work/err" ||
    { echo "verify_cost: failed: $*" >&2; cat "$work/err" >&2; exit 1; }
  awk '{printf "%d %d\n", $1 * 1000, ($2 + $3) * 1000}' "$work/time"
}
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }

echo "making a $size MiB file in $work ..." >&2
head -c $((size << 20)) /dev/urandom >"$work/keep"
plain=() plainc=() checked=() checkedc=()
for ((r = 0; r < rounds; ++r)); do
  rm -f "$work/data" "$work/data.enc"
  ln "$work/keep" "$work/data"
  read -r w c < <(timed "$cli" encrypt -a "$tag" --password-file "$work/password" "$work/data")
  plain+=("$w") plainc+=("$c")
  rm -f "$work/data.enc"
  read -r w c < <(timed "$cli" encrypt -a "$tag" --delete-source --password-file "$work/password" "$work/data")
  [[ ! -e $work/data && -e $work/data.enc ]] || { echo "verify_cost: the source was not deleted" >&2; exit 1; }
  checked+=("$w") checkedc+=("$c")
done
a=$(median "${plain[@]}") b=$(median "${checked[@]}")
echo "| $size MiB, $tag, $rounds rounds | ms without the check | ms with it | ratio | cpu ratio |"
echo "|---|---|---|---|---|"
echo "| encrypt vs encrypt --delete-source | $a | $b | $(ratio "$b" "$a") |" \
  "$(ratio "$(median "${checkedc[@]}")" "$(median "${plainc[@]}")") |"
