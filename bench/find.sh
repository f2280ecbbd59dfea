#!/usr/bin/env bash
# A `*.*` search over a directory of 100,000 files (one record a call, as
# `matches` asks) against `find DIR -maxdepth 1 -type f -not -name '.*' | wc -l`,
# in one hyperfine run; then the same over 100,000 long names, which all get
# generated short names. Target: at most 2 times the time of find.
# Usage: bench/find.sh [path/to/morvik]   (the driver is built with
# -DMORVIK_BENCH=ON beside it, as bench/morvik_layer_bench, or named by
# BENCH_DRIVER; BENCH_QUICK, BENCH_ROWS: bench/lib.sh)
set -eu
source "$(dirname "$0")/lib.sh"
morvik=$(realpath "${1:-build/morvik}")
layer_driver
bench_tmp find
files=$(pick 100000 20000)
name_trees "$files"

export MORVIK_DRIVE_B=$tmp/short MORVIK_DRIVE_L=$tmp/long
[ "$("$driver" find 'B:\*.*')" = "$files" ] || { echo "wrong count" >&2; exit 1; }
[ "$("$driver" find 'L:\*.*')" = "$files" ] || { echo "wrong count (long names)" >&2; exit 1; }

hyperfine --warmup "$(pick 3 2)" --runs "$(pick 30 15)" --export-json "$tmp/r.json" \
  "$driver find 'B:\\*.*'" \
  "find $tmp/short -maxdepth 1 -type f -not -name '.*' | wc -l" \
  "$driver find 'L:\\*.*'" \
  "find $tmp/long -maxdepth 1 -type f -not -name '.*' | wc -l" >/dev/null 2>&1

python3 - "$tmp/r.json" "$files" <<'PY'
import json, sys
from rows import row, slower
r = [x["median"] for x in json.load(open(sys.argv[1]))["results"]]
n = f"{int(sys.argv[2]):,}"
print(f"*.* over {n} 8.3 names   {r[0]*1e3:7.1f} ms   find {r[1]*1e3:7.1f} ms   ratio {r[0]/r[1]:.2f} (target <= 2.0)")
print(f"*.* over {n} long names  {r[2]*1e3:7.1f} ms   find {r[3]*1e3:7.1f} ms   ratio {r[2]/r[3]:.2f}")
row(f"find: *.* over {n} 8.3 names", r[0], "find | wc -l", r[1], slower(r[0], r[1]), "<= 2.0")
row(f"find: *.* over {n} long names", r[2], "find | wc -l", r[3], slower(r[2], r[3]))
PY
