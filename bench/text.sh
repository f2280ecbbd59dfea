#!/bin/bash
# Start-up plus one string function and a store in a block file, against
# expr computing the same substring; and a 4,000-character concat stored in a
# block file, against bash joining the same value into a variable.
# Usage: bench/text.sh [path/to/morvik]   (BENCH_QUICK, BENCH_ROWS: bench/lib.sh)
set -eu
source "$(dirname "$0")/lib.sh"
morvik=$(realpath "${1:-build/morvik}")
bench_tmp text
truncate -s 16384 "$tmp/block"
export MORVIK_MASTER="$tmp/block"
half=$(head -c 2000 /dev/zero | tr '\0' x)
hyperfine -N --warmup "$(pick 20 10)" --runs "$(pick 300 200)" --export-json "$tmp/r.json" \
  "$morvik X=mid(2,3,replace(a,bb,banana))" \
  "expr substr abcdef 2 3" >/dev/null 2>&1
hyperfine -N --warmup "$(pick 20 10)" --runs "$(pick 300 200)" --export-json "$tmp/c.json" \
  "$morvik X=concat($half,$half)" \
  "bash --norc -c 'a=\$1; X=\$a\$a' _ $half" >/dev/null 2>&1
python3 - "$tmp/r.json" "$tmp/c.json" <<'PY'
import json, sys
from rows import row, slower
r = json.load(open(sys.argv[1]))["results"]
m, p = r[0]["mean"], r[1]["mean"]
print(f"morvik {m*1e3:.3f} ms, expr {p*1e3:.3f} ms, ratio morvik/expr {m/p:.2f}")
m, p = r[0]["median"], r[1]["median"]
row("text: X=mid(2,3,replace(a,bb,banana))", m, "expr substr", p, slower(m, p))
c = json.load(open(sys.argv[2]))["results"]
m, p = c[0]["median"], c[1]["median"]
print(f"4,000-character concat: morvik {m*1e3:.3f} ms, bash {p*1e3:.3f} ms, ratio {m/p:.2f}")
row("text: X=concat of 4,000 characters", m, "bash X=$a$a", p, slower(m, p))
PY
