#!/usr/bin/env bash
# Many small files near the disk's limit: `vantrel-cli encrypt --delete-source` of a folder of
# COUNT files of SIZE bytes beside durable_small_files (bench/durable_small_files.cpp), which
# does only what any durable encryption must: read each file, write as many bytes as our
# output holds under a temporary name, flush them, rename, flush the folder, delete the source.
# Both run one file after the other on the same disk, in turns, on fresh copies of one folder;
# the median of the rounds is printed with the ratio ours / reference (lower is better), for
# ours one file at a time (--jobs 1) and with the default (one file per core). Then ours once
# under strace -c, when strace is there, for the system calls a file costs, and its peak
# resident size.
#   bench/small_files.sh [BUILD_DIR] [ROUNDS] [SIZE_BYTES] [COUNTS...]
# Defaults: build, 3, 4096, 2000 10000. Work files go to $VANTREL_BENCH_DIR (default: a fresh
# folder under /var/tmp, on the disk, not in memory).
set -euo pipefail
build=${1:-build}
rounds=${2:-3}
size=${3:-4096}
shift $(($# < 3 ? $# : 3))
counts=("$@")
((${#counts[@]})) || counts=(2000 10000)

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
bench_setup "$build" small-files
reference=$(realpath "$build/bin/durable_small_files")

# A fresh copy of the folder, on the disk before the clock starts.
fresh() { rm -rf "$work/run"; cp -r "$work/base" "$work/run"; sync; }
# Runs the command on a fresh copy and prints its wall time in microseconds.
timed() {
  fresh
  local t0 t1
  t0=$(now)
  "$@" >/dev/null 2>"$work/err" || { echo "small_files: failed: $*" >&2; cat "$work/err" >&2; exit 1; }
  t1=$(now)
  [[ -z $(find "$work/run" -type f ! -name '*.enc' -print -quit) ]] || { echo "small_files: sources left by $*" >&2; exit 1; }
  echo $((t1 - t0))
}
ours() { "$cli" encrypt -a BFS --delete-source --password-file "$work/password" "$@" "$work/run"; }

for count in "${counts[@]}"; do
  rm -rf "$work/base"
  mkdir -p "$work/base"
  echo "making $count files of $size bytes in $work ..." >&2
  head -c $((count * size)) /dev/urandom | split -a 5 -d -b "$size" - "$work/base/f"
  r=() o1=() on=()
  for ((k = 0; k < rounds; ++k)); do
    r+=("$(timed "$reference" "$work/run")")
    o1+=("$(timed ours --jobs 1)")
    on+=("$(timed ours)")
  done
  a=$(median "${r[@]}") b=$(median "${o1[@]}") c=$(median "${on[@]}")
  echo
  echo "$count files of $size bytes, $rounds rounds, median wall time ($(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg))"
  echo "| run | ms | us a file | ratio to the reference |"
  echo "|---|---|---|---|"
  echo "| reference (durable_small_files) | $((a / 1000)) | $((a / count)) | 1.00 |"
  echo "| vantrel-cli encrypt --delete-source --jobs 1 | $((b / 1000)) | $((b / count)) | $(ratio "$b" "$a") |"
  echo "| vantrel-cli encrypt --delete-source (one job per core) | $((c / 1000)) | $((c / count)) | $(ratio "$c" "$a") |"
  echo "ratio (ours --jobs 1 / reference), $count files: $(ratio "$b" "$a")"
  echo "ratio (ours, one job per core / reference), $count files: $(ratio "$c" "$a")"
done

count=${counts[-1]}
if command -v strace >/dev/null; then
  echo
  echo "system calls a file, $count files, --jobs 1 (strace -c -f):"
  fresh
  strace -c -f -o "$work/strace" "$cli" encrypt -a BFS --delete-source --password-file "$work/password" --jobs 1 \
    "$work/run" >/dev/null 2>&1
  awk -v n="$count" '/^ *[0-9.]+ +[0-9.]+ +[0-9]+ +[0-9]+/ && $NF != "total" { printf "  %-16s %6.2f\n", $NF, $4 / n }' \
    "$work/strace" |
    sort -k2 -nr | head -20
fi
fresh
peak=$(/usr/bin/time -f %M "$cli" encrypt -a BFS --delete-source --password-file "$work/password" "$work/run" 2>&1 >/dev/null | tail -1)
echo
echo "peak resident size, $count files of $size bytes: $peak KiB"
