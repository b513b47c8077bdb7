#!/usr/bin/env bash
# Files on every core: `vantrel-cli encrypt --jobs N` beside `--jobs 1` of the same folder, in
# turns (one pair a round, the order alternating), and the median of the pairs' ratios printed
# as throughput (--jobs 1 time / --jobs N time: higher is better; N cores at most give N).
# Folders: 2000 files of 64 KiB and eight files of 64 MiB, both with 3DES, where the cipher's
# work dominates; the small files again with Blowfish, the fastest cipher, where the flushes
# that make each output durable dominate. How far N writers at once can go on this disk with
# such work is the last row: durable_small_files (bench/durable_small_files.cpp: read, write,
# fdatasync, rename, fsync of the folder; no cipher) on the same small files, one process on
# the whole folder beside N processes at once, each on every N-th file of it, as N lanes share
# it. Outputs are made durable as always; each run starts from a folder without outputs, on
# the disk; sources stay.
#   bench/jobs.sh [BUILD_DIR] [ROUNDS] [JOBS]
# Defaults: build, 5, 2. Work files go to $VANTREL_BENCH_DIR (default: a fresh folder under
# /var/tmp, on the disk, not in memory); they take about 1.2 GiB.
set -euo pipefail
build=${1:-build}
rounds=${2:-5}
jobs=${3:-2}

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
bench_setup "$build" jobs
reference=$(realpath "$build/bin/durable_small_files")

# run ours|reference N FOLDER [ENCRYPT OPTIONS...]: one run with N files at once.
run() {
  local kind=$1 n=$2 folder=$3
  shift 3
  if [[ $kind == ours ]]; then
    "$cli" encrypt --password-file "$work/password" --jobs "$n" "$@" "$folder"
    return
  fi
  local pids=() k status=0
  for ((k = 0; k < n; ++k)); do
    "$reference" --keep-sources --share "$k/$n" "$folder" &
    pids+=($!)
  done
  for k in "${pids[@]}"; do wait "$k" || status=1; done
  return $status
}

# Removes the outputs of the last run, then times one run; prints microseconds.
timed() {
  local folder=$3
  find "$folder" \( -name '*.enc' -o -name '.*.part' \) -delete
  sync
  local t0 t1
  t0=$(now)
  run "$@" >/dev/null 2>"$work/err" || { echo "jobs: failed: $*" >&2; cat "$work/err" >&2; exit 1; }
  t1=$(now)
  echo $((t1 - t0))
}

# bench NAME ours|reference FOLDER BYTES [ENCRYPT OPTIONS...]
bench() {
  local name=$1 kind=$2 folder=$3 bytes=$4
  shift 4
  local one=() many=() ratios=() a b
  timed "$kind" "$jobs" "$folder" "$@" >/dev/null  # a first run fills the page cache
  for ((r = 0; r < rounds; ++r)); do
    if ((r % 2 == 0)); then
      a=$(timed "$kind" 1 "$folder" "$@")
      b=$(timed "$kind" "$jobs" "$folder" "$@")
    else
      b=$(timed "$kind" "$jobs" "$folder" "$@")
      a=$(timed "$kind" 1 "$folder" "$@")
    fi
    one+=("$a") many+=("$b")
    ratios+=("$(awk -v a="$a" -v b="$b" 'BEGIN {printf "%.3f", a / b}')")
  done
  a=$(median "${one[@]}") b=$(median "${many[@]}")
  last_ratio=$(median "${ratios[@]}")
  local mib
  mib=$(awk -v n="$bytes" 'BEGIN {printf "%.0f", n / 1048576}')
  echo "| $name | $mib MiB | $((a / 1000)) | $((b / 1000)) | $(awk -v a="$a" -v n="$bytes" 'BEGIN {printf "%.0f", n / a}') |" \
    "$(awk -v b="$b" -v n="$bytes" 'BEGIN {printf "%.0f", n / b}') | $last_ratio |"
  results+=("throughput ratio ($jobs at once / one at a time), $name: $last_ratio")
}

echo "making the folders in $work ..." >&2
mkdir -p "$work/small" "$work/large"
head -c $((2000 * 65536)) /dev/urandom | split -a 4 -d -b 65536 - "$work/small/f"
for i in 1 2 3 4 5 6 7 8; do head -c $((64 << 20)) /dev/urandom >"$work/large/f$i"; done
sync

results=()
small=$((2000 * 65536)) large=$((8 * 64 << 20))
echo "$rounds rounds, medians; $(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg) at the start"
echo "| folder | data | one at a time ms | $jobs at once ms | one at a time MB/s | $jobs at once MB/s | median ratio of the pairs |"
echo "|---|---|---|---|---|---|---|"
bench "2000 files of 64 KiB, 3DES" ours "$work/small" $small -a 3DE
bench "8 files of 64 MiB, 3DES" ours "$work/large" $large -a 3DE
bench "2000 files of 64 KiB, Blowfish" ours "$work/small" $small -a BFS
blowfish=$last_ratio
bench "2000 files of 64 KiB, the disk alone (durable_small_files, $jobs processes)" reference "$work/small" $small
echo
printf '%s\n' "${results[@]}"
echo "Blowfish's ratio over the disk's own: $(ratio "$blowfish" "$last_ratio") (load $(cut -d' ' -f1 /proc/loadavg) at the end)"
