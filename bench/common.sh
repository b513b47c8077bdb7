# Sourced by the benches that run vantrel-cli on work files: the program of BUILD_DIR, a fresh
# work folder removed at the end (under $VANTREL_BENCH_DIR, default /var/tmp: on the disk, not
# in memory), a settings folder of its own, a password file, and the clock and figures.
#   bench_setup BUILD_DIR NAME
bench_setup() {
  cli=$(realpath "$1/bin/vantrel-cli")
  work=$(mktemp -d "${VANTREL_BENCH_DIR:-/var/tmp}/vantrel-$2.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  export XDG_CONFIG_HOME="$work/config"
  printf 'benchmark\n' >"$work/password"
}

now() { local t=${EPOCHREALTIME/[.,]/}; echo "$t"; } # microseconds
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
