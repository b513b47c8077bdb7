#!/usr/bin/env bash
# What the desktop program adds for each file (the progress window, the tree snapshot, the
# worker's host): a folder of many small files encrypted through the encrypt wizard
# (wizard_encrypt, offscreen) beside `vantrel-cli encrypt --jobs 1` of the same folder, whole
# processes, in turns, on fresh copies; prints the medians, the ratio wizard / terminal and
# what the wizard adds a file.
#
#   bench/wizard/small_files.sh BUILD_DIR [COUNT=2000] [SIZE=4096] [ROUNDS=3]
set -euo pipefail
build="$(cd "${1:?usage: small_files.sh BUILD_DIR [COUNT] [SIZE] [ROUNDS]}" && pwd)"
count="${2:-2000}" size="${3:-4096}" rounds="${4:-3}"
bin="$build/bin"
work="$(mktemp -d "${VANTREL_BENCH_DIR:-/var/tmp}/vantrel-wizard-small.XXXXXX")"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
printf 'benchmark' >"$work/password"
mkdir -p "$work/base"
head -c $((count * size)) /dev/urandom | split -a 5 -d -b "$size" - "$work/base/f"

now() { local t=${EPOCHREALTIME/[.,]/}; echo "$t"; }
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }
timed() {
  rm -rf "$work/data"
  cp -r "$work/base" "$work/data"
  sync
  local t0 t1
  t0=$(now)
  "$@" >/dev/null 2>"$work/err" || { echo "small_files: failed: $*" >&2; cat "$work/err" >&2; exit 1; }
  t1=$(now)
  [[ $(find "$work/data" -name '*.enc' | wc -l) == "$count" ]] || { echo "small_files: not every file done by $*" >&2; exit 1; }
  echo $((t1 - t0))
}
c=() w=()
for ((r = 0; r < rounds; ++r)); do
  c+=("$(timed "$bin/vantrel-cli" encrypt -a 0 --jobs 1 --password-file "$work/password" "$work/data")")
  w+=("$(timed "$bin/wizard_encrypt" 0 "$work/password" "$work/data")")
done
a=$(median "${c[@]}") b=$(median "${w[@]}")
echo "$count files of $size bytes, $rounds rounds, median wall time"
echo "vantrel-cli encrypt --jobs 1:   $((a / 1000)) ms"
echo "encrypt wizard (offscreen):     $((b / 1000)) ms"
awk -v a="$a" -v b="$b" -v n="$count" 'BEGIN {printf "ratio (wizard / terminal):      %.2f\nthe wizard adds a file:         %.0f us\n", b / a, (b - a) / n}'
