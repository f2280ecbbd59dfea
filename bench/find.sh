#!/usr/bin/env bash
# A `*.*` search over a directory of 100,000 files (one record a call, as
# `matches` asks) against `find DIR -maxdepth 1 -type f -not -name '.*' | wc -l`,
# in one hyperfine run; then the same over 100,000 long names, which all get
# generated short names. Target: at most 2 times the time of find.
# Usage: bench/find.sh [path/to/morvik]   (the driver is built with
# -DMORVIK_BENCH=ON beside it, as bench/morvik_layer_bench)
set -eu
morvik=$(realpath "${1:-build/morvik}")
driver=$(dirname "$morvik")/bench/morvik_layer_bench
[ -x "$driver" ] || { echo "build with -DMORVIK_BENCH=ON first ($driver is missing)" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/short" "$tmp/long"
(cd "$tmp/short" && seq -f 'F%07g.TXT' 1 100000 | xargs touch)
(cd "$tmp/long" && seq -f 'report number %07g.text' 1 100000 | tr '\n' '\0' | xargs -0 touch)

export MORVIK_DRIVE_B=$tmp/short MORVIK_DRIVE_L=$tmp/long
[ "$("$driver" find 'B:\*.*')" = 100000 ] || { echo "wrong count" >&2; exit 1; }
[ "$("$driver" find 'L:\*.*')" = 100000 ] || { echo "wrong count (long names)" >&2; exit 1; }

hyperfine --warmup 3 --runs 30 --export-json "$tmp/r.json" \
  "$driver find 'B:\\*.*'" \
  "find $tmp/short -maxdepth 1 -type f -not -name '.*' | wc -l" \
  "$driver find 'L:\\*.*'" \
  "find $tmp/long -maxdepth 1 -type f -not -name '.*' | wc -l" >/dev/null 2>&1

python3 - "$tmp/r.json" <<'PY'
import json, sys
r = [x["median"] for x in json.load(open(sys.argv[1]))["results"]]
print(f"*.* over 100,000 8.3 names   {r[0]*1e3:7.1f} ms   find {r[1]*1e3:7.1f} ms   ratio {r[0]/r[1]:.2f} (target <= 2.0)")
print(f"*.* over 100,000 long names  {r[2]*1e3:7.1f} ms   find {r[3]*1e3:7.1f} ms   ratio {r[2]/r[3]:.2f}")
PY
