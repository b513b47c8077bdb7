#!/usr/bin/env bash
# Our own ciphers' CBC throughput in two builds side by side, to show what a change did to
# speed: the bench groups of the two builds run in turns (before, after, after, before, ...),
# each with REPS repetitions, and for each cipher the median of all its repetitions is
# printed per build with the ratio after / before (above 1 is faster).
#   bench/before_after.sh BEFORE_BUILD AFTER_BUILD [ROUNDS] [REPS] [FILTER]
# Defaults: 3 rounds, 10 repetitions, every cipher. FILTER is a regular expression on the
# whole cipher names as the groups print them (Rijndael, Ice2, Cast128, ...), e.g. 'Ice2|Tea'.
# Both builds need the bench groups: -DCMAKE_BUILD_TYPE=Release -DVANTREL_BENCH=ON.
set -euo pipefail
(($# >= 2)) || { sed -n '2,9p' "$0" >&2; exit 2; }
before=$1
after=$2
rounds=${3:-3}
reps=${4:-10}
filter=${5:-.*}
groups=(rijndael_bench blowfish_bench des_cast_bench idea_rc_bench mars_serpent_twofish_bench ice_misty_tea_bench)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Appends "cipher bytes-per-second" for each repetition of our benchmarks in the group.
run() {
  local build=$1 group=$2 out=$3
  rm -f "$work/csv"
  "$build/bin/$group" --benchmark_filter="^($filter)/ours\$" --benchmark_repetitions="$reps" \
    --benchmark_min_time=0.2 --benchmark_out="$work/csv" --benchmark_out_format=csv >/dev/null 2>&1
  awk -F, '$1 ~ /^"[^"]*\/ours"$/ { name = $1; gsub(/"/, "", name); sub(/\/.*/, "", name); print name, $6 }' \
    "$work/csv" >>"$out" 2>/dev/null || true
}

# A group that one of the builds lacks is left out, so a build of a few groups will do.
present=()
for g in "${groups[@]}"; do
  if [[ -x $before/bin/$g && -x $after/bin/$g ]]; then present+=("$g"); else echo "before_after: leaving out $g" >&2; fi
done
groups=("${present[@]}")
for ((i = 0; i < rounds; ++i)); do
  echo "round $((i + 1)) of $rounds ..." >&2
  for g in "${groups[@]}"; do
    # The order turns every round, so a machine that slows down or speeds up hits both alike.
    if ((i % 2 == 0)); then
      run "$before" "$g" "$work/before"
      run "$after" "$g" "$work/after"
    else
      run "$after" "$g" "$work/after"
      run "$before" "$g" "$work/before"
    fi
  done
done

[[ -s $work/before && -s $work/after ]] || { echo "before_after: no cipher matches '$filter'" >&2; exit 1; }
echo "| cipher | before MB/s | after MB/s | after / before | repetitions each |"
echo "|---|---|---|---|---|"
awk '
  FNR == 1 { side = (FILENAME ~ /before$/) ? "b" : "a" }
  { v[side, $1, ++n[side, $1]] = $2; names[$1] }
  function median(side, name,   k, m, i, j, t, a) {
    m = n[side, name]
    for (i = 1; i <= m; ++i) a[i] = v[side, name, i]
    for (i = 2; i <= m; ++i) for (j = i; j > 1 && a[j - 1] > a[j]; --j) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
    return m % 2 ? a[(m + 1) / 2] : (a[m / 2] + a[m / 2 + 1]) / 2
  }
  END {
    for (name in names) {
      b = median("b", name); a = median("a", name)
      printf "| %s | %.1f | %.1f | %.3f | %d |\n", name, b / 1e6, a / 1e6, a / b, n["a", name]
    }
  }' "$work/before" "$work/after" | sort
