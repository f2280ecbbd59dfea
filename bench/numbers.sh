#!/bin/bash
# Start-to-exit time of one nested arithmetic expression stored in a block
# file, against awk computing and printing the same value.
# Usage: bench/numbers.sh [path/to/morvik]   (BENCH_QUICK, BENCH_ROWS: bench/lib.sh)
set -eu
source "$(dirname "$0")/lib.sh"
morvik=$(realpath "${1:-build/morvik}")
bench_tmp numbers
truncate -s 4096 "$tmp/block"
export MORVIK_MASTER="$tmp/block"
hyperfine -N --warmup "$(pick 20 10)" --runs "$(pick 300 200)" --export-json "$tmp/r.json" \
  "$morvik X=div(add(mult(2.5,sqr(3)),pow(2,10)),neg(sub(1,and(255,not(0)))))" \
  "awk 'BEGIN{printf \"%g\\n\", (2.5*3*3+2^10)/-(1-255)}'" >&2
python3 - "$tmp/r.json" <<'PY'
import json, sys
from rows import row, slower
r = json.load(open(sys.argv[1]))["results"]
m, p = r[0]["mean"], r[1]["mean"]
print(f"morvik {m*1e3:.3f} ms, awk {p*1e3:.3f} ms, ratio morvik/awk {m/p:.2f}")
m, p = r[0]["median"], r[1]["median"]
row("numbers: X=div(...), 9 nested functions", m, "awk", p, slower(m, p))
PY
