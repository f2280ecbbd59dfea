#!/usr/bin/env bash
# A script of 10,000 assignment lines doing arithmetic and string work, run
# by batch() in block-file mode and through the bash integration, against a
# bash script making the same 10,000 assignments with X=$(expr ...).
# Usage: bench/batch.sh [path/to/morvik]   (BENCH_QUICK, BENCH_ROWS: bench/lib.sh)
set -eu
source "$(dirname "$0")/lib.sh"
morvik=$(realpath "${1:-build/morvik}")
bench_tmp batch
cd "$tmp"
lines=$(pick 10000 2000)
{
  echo 'N=0'
  echo 'S=abc'
  for i in $(seq $(( lines / 4 - 1 ))); do
    echo 'N=add(trans(N),3)'
    echo 'S=left(8,concat(trans(S),x))'
    echo 'L=len(trans(S))'
    echo 'M=mod(mult(trans(N),7),1000)'
  done
  echo 'N=add(trans(N),3)'
  echo 'S=left(8,concat(trans(S),x))'
} > script.txt
{
  echo 'N=0'
  echo 'S=abc'
  for i in $(seq $(( lines / 4 - 1 ))); do
    echo 'N=$(expr $N + 3)'
    echo 'S=$(expr substr "${S}x" 1 8)'
    echo 'L=$(expr length "$S")'
    echo 'M=$(expr $N \* 7 % 1000)'
  done
  echo 'N=$(expr $N + 3)'
  echo 'S=$(expr substr "${S}x" 1 8)'
} > script.sh
wc -l < script.txt | grep -qx "$lines" || { echo "script has $(wc -l < script.txt) lines" >&2; exit 1; }
truncate -s 4096 block

hyperfine --warmup 1 --runs "$(pick 5 3)" --export-json r.json \
  "MORVIK_MASTER=$tmp/block $morvik 'batch(script.txt)'" \
  "bash -c 'eval \"\$($morvik --init bash)\"; morvik \"batch(script.txt)\"'" \
  "bash script.sh" >/dev/null 2>&1

python3 - "$lines" <<'PY'
import json, sys
from rows import row, faster
lines = int(sys.argv[1])
r = [x["median"] for x in json.load(open("r.json"))["results"]]
names = ["batch, block file", "batch, bash integration", "bash with $(expr)"]
for n, t in zip(names, r):
    print(f"{n:26s} {t:8.3f} s  {lines / t:10.0f} lines/s")
for n, t in zip(names[:2], r):
    row(f"{n}: {lines:,} lines", t, "bash + expr", r[2], faster(t, r[2]), ">= 50x")
print(f"ratio bash/batch: block file {r[2] / r[0]:.0f}x, bash integration {r[2] / r[1]:.0f}x (target >= 50)")
PY
