#!/bin/bash
# Start-up plus one string function and a store in a block file, against
# expr computing the same substring. Usage: bench/text.sh PATH-TO-MORVIK
set -eu
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
truncate -s 4096 "$tmp/block"
export MORVIK_MASTER="$tmp/block"
hyperfine -N --warmup 20 --runs 300 --export-json "$tmp/r.json" \
  "$1 X=mid(2,3,replace(a,bb,banana))" \
  "expr substr abcdef 2 3" >/dev/null
python3 - "$tmp/r.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
m, p = r[0]["mean"], r[1]["mean"]
print(f"morvik {m*1e3:.3f} ms, expr {p*1e3:.3f} ms, ratio morvik/expr {m/p:.2f}")
PY
