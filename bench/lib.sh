# Sourced by every bench/<name>.sh.
#
# BENCH_QUICK=1  a quick mode: fewer runs and smaller data (bench/run uses it)
# BENCH_ROWS=F   append one result row a measured work to F:
#                work TAB morvik TAB peer TAB peer's value TAB ratio TAB target [TAB unit]
#                (medians in seconds unless the unit says otherwise; see bench/rows.py)
bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export PYTHONPATH=$bench_dir${PYTHONPATH:+:$PYTHONPATH}

# pick FULL QUICK: the value for the mode in force.
pick() {
  if [ "${BENCH_QUICK:-0}" = 1 ]; then echo "$2"; else echo "$1"; fi
}

# bench_tmp NAME: makes $tmp (under $TMPDIR, /tmp by default) and removes it
# on every exit, interrupts and terminations included.
bench_tmp() {
  tmp=$(mktemp -d "${TMPDIR:-/tmp}/morvik-$1-bench.XXXXXX")
  trap 'rm -rf "$tmp"' EXIT
  trap 'exit 129' HUP
  trap 'exit 130' INT
  trap 'exit 143' TERM
}

# layer_driver: sets $driver to the layer's benchmark driver (built with
# -DMORVIK_BENCH=ON in the build tree of $morvik, which sits in its bin/, or
# named by BENCH_DRIVER), or stops.
layer_driver() {
  driver=${BENCH_DRIVER:-$(dirname "$(dirname "$morvik")")/bench/morvik_layer_bench}
  [ -x "$driver" ] || { echo "build with -DMORVIK_BENCH=ON first ($driver is missing)" >&2; exit 1; }
}

# name_trees COUNT: $tmp/short with COUNT 8.3 names, $tmp/long with COUNT long
# names of one basis (each gets a generated short name).
name_trees() {
  mkdir "$tmp/short" "$tmp/long"
  (cd "$tmp/short" && seq -f 'F%07g.TXT' 1 "$1" | xargs touch)
  (cd "$tmp/long" && seq -f 'report number %07g.text' 1 "$1" | tr '\n' '\0' | xargs -0 touch)
}
