#!/usr/bin/env bash
# Memory stays flat: the peak resident size (/usr/bin/time's %M, KiB) of `vantrel-cli encrypt`
# and `decrypt` of one file of 16 MiB and one of 1 GiB, and of a folder of many small files,
# one at a time and with one job per core. It must not grow with the file, nor with the count.
#   bench/peak_memory.sh [BUILD_DIR] [SMALL_FILES]
# Defaults: build, 10000 (of 4 KiB). Work files go to $VANTREL_BENCH_DIR (default: a fresh
# folder under /var/tmp).
set -euo pipefail
build=${1:-build}
count=${2:-10000}

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
bench_setup "$build" peak
# The peak resident size of one vantrel-cli run with the password file; the run must succeed.
peak() {
  /usr/bin/time -f %M -o "$work/peak" "$cli" "$1" --password-file "$work/password" "${@:2}" >/dev/null 2>"$work/err" ||
    { echo "peak_memory: failed: $*" >&2; cat "$work/err" >&2; exit 1; }
  tail -1 "$work/peak"
}

echo "| what | peak resident KiB, encrypt | peak resident KiB, decrypt |"
echo "|---|---|---|"
for mib in 16 1024; do
  rm -rf "$work/f"
  mkdir -p "$work/f"
  head -c $((mib << 20)) /dev/urandom >"$work/f/m"
  e=$(peak encrypt --delete-source "$work/f/m")
  d=$(peak decrypt --delete-source "$work/f/m.enc")
  echo "| one file of $mib MiB | $e | $d |"
done
for jobs in 1 "$(nproc)"; do
  rm -rf "$work/f"
  mkdir -p "$work/f"
  head -c $((count * 4096)) /dev/urandom | split -a 5 -d -b 4096 - "$work/f/s"
  e=$(peak encrypt --delete-source --jobs "$jobs" "$work/f")
  d=$(peak decrypt --delete-source --jobs "$jobs" "$work/f")
  echo "| $count files of 4 KiB, --jobs $jobs | $e | $d |"
done
