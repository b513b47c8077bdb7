#!/usr/bin/env bash
# Files on every core: `vantrel-cli encrypt --jobs N` beside `--jobs 1` of the same folder, in
# turns (one pair a round, the order alternating), and the median of the pairs' ratios printed
# as throughput (--jobs 1 time / --jobs N time: higher is better; N cores at most give N).
# Two folders: many files of 64 KiB (Blowfish), and a few large files with 3DES, where the
# cipher's work dominates. Outputs are made durable as always; each run starts from a folder
# without outputs, on the disk.
#   bench/jobs.sh [BUILD_DIR] [ROUNDS] [JOBS]
# Defaults: build, 5, 2. Work files go to $VANTREL_BENCH_DIR (default: a fresh folder under
# /var/tmp, on the disk, not in memory); they take about 1.2 GiB.
set -euo pipefail
build=${1:-build}
rounds=${2:-5}
jobs=${3:-2}

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
bench_setup "$build" jobs

# Removes the outputs of the last run, then times one run; prints microseconds.
timed() {
  local folder=$1
  shift
  find "$folder" -name '*.enc' -delete
  sync
  local t0 t1
  t0=$(now)
  "$cli" encrypt --password-file "$work/password" "$@" "$folder" >/dev/null 2>"$work/err" ||
    { echo "jobs: failed: encrypt $* $folder" >&2; cat "$work/err" >&2; exit 1; }
  t1=$(now)
  echo $((t1 - t0))
}

# bench NAME FOLDER BYTES [ENCRYPT OPTIONS...]
bench() {
  local name=$1 folder=$2 bytes=$3
  shift 3
  local one=() many=() ratios=() a b
  timed "$folder" --jobs "$jobs" "$@" >/dev/null  # a first run fills the page cache
  for ((r = 0; r < rounds; ++r)); do
    if ((r % 2 == 0)); then
      a=$(timed "$folder" --jobs 1 "$@")
      b=$(timed "$folder" --jobs "$jobs" "$@")
    else
      b=$(timed "$folder" --jobs "$jobs" "$@")
      a=$(timed "$folder" --jobs 1 "$@")
    fi
    one+=("$a") many+=("$b")
    ratios+=("$(awk -v a="$a" -v b="$b" 'BEGIN {printf "%.3f", a / b}')")
  done
  a=$(median "${one[@]}") b=$(median "${many[@]}")
  local mib
  mib=$(awk -v n="$bytes" 'BEGIN {printf "%.0f", n / 1048576}')
  echo "| $name | $mib MiB | $((a / 1000)) | $((b / 1000)) | $(awk -v a="$a" -v n="$bytes" 'BEGIN {printf "%.0f", n / a}') |" \
    "$(awk -v b="$b" -v n="$bytes" 'BEGIN {printf "%.0f", n / b}') | $(median "${ratios[@]}") |"
  results+=("throughput ratio (--jobs $jobs / --jobs 1), $name: $(median "${ratios[@]}")")
}

echo "making the folders in $work ..." >&2
mkdir -p "$work/small" "$work/large"
head -c $((2000 * 65536)) /dev/urandom | split -a 4 -d -b 65536 - "$work/small/f"
for i in 1 2 3 4 5 6 7 8; do head -c $((64 << 20)) /dev/urandom >"$work/large/f$i"; done
sync

results=()
echo "$rounds rounds, medians; $(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg) at the start"
echo "| folder | data | --jobs 1 ms | --jobs $jobs ms | --jobs 1 MB/s | --jobs $jobs MB/s | median ratio of the pairs |"
echo "|---|---|---|---|---|---|---|"
bench "2000 files of 64 KiB, Blowfish" "$work/small" $((2000 * 65536)) -a BFS
bench "8 files of 64 MiB, 3DES" "$work/large" $((8 * 64 << 20)) -a 3DE
echo
printf '%s\n' "${results[@]}"
