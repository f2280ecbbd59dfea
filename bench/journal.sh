#!/usr/bin/env bash
# What the block file's journal and its lock cost. A store whose change spans two pages
# of the block (journal written and synced, its directory synced, the block
# written and synced, the journal removed and the directory synced) against a
# store within one page (one write); per run and per line of a batch script.
# Twenty writers side by side, each a script of 50 increments (every run
# holds the block's lock for its whole run), against the same 1000
# increments in one script.
# Usage: bench/journal.sh [path/to/morvik]   (BENCH_QUICK, BENCH_ROWS: bench/lib.sh)
set -eu
source "$(dirname "$0")/lib.sh"
morvik=$(realpath "${1:-build/morvik}")
bench_tmp journal
cd "$tmp"
pad=$(printf 'p%.0s' $(seq 120))
# 40 entries of 125 bytes: a store of P1 removes the first entry and moves
# every other one, across the page boundary at 4096.
for i in $(seq 40); do echo "P$i=$pad"; done > fill.txt
truncate -s 8192 pages
MORVIK_MASTER=$tmp/pages "$morvik" 'batch(fill.txt)'
truncate -s 4096 page
lines=$(pick 500 100)
for i in $(seq "$lines"); do echo "P1=v$i"; done > journal.txt
for i in $(seq "$lines"); do echo "X=v$i"; done > page.txt

hyperfine -N --warmup 5 --runs "$(pick 300 100)" --export-json run.json \
  "env MORVIK_MASTER=$tmp/pages $morvik P1=abc" "env MORVIK_MASTER=$tmp/page $morvik X=abc" >/dev/null 2>&1
hyperfine -N --warmup 1 --runs "$(pick 10 5)" --export-json batch.json \
  "env MORVIK_MASTER=$tmp/pages $morvik batch(journal.txt)" "env MORVIK_MASTER=$tmp/page $morvik batch(page.txt)" >/dev/null 2>&1
[ ! -e pages.journal ] || { echo "a journal was left behind" >&2; exit 1; }

for i in $(seq 50); do echo 'N=add(trans(N),1)'; done > inc.txt
for i in $(seq 1000); do echo 'N=add(trans(N),1)'; done > inc1000.txt
truncate -s 4096 counter
cat > writers.sh <<EOF
#!/bin/sh
export MORVIK_MASTER=$tmp/counter
"$morvik" N=0
for p in \$(seq 20); do "$morvik" 'batch($tmp/inc.txt)' & done
wait
EOF
cat > serial.sh <<EOF
#!/bin/sh
export MORVIK_MASTER=$tmp/counter
"$morvik" N=0
"$morvik" 'batch($tmp/inc1000.txt)'
EOF
chmod +x writers.sh serial.sh
hyperfine -N --warmup 2 --runs "$(pick 30 10)" --export-json writers.json "$tmp/writers.sh" "$tmp/serial.sh" >/dev/null 2>&1
[ "$(MORVIK_MASTER=$tmp/counter "$morvik" 'echo(trans(N))')" = 1000 ] || { echo "an increment was lost" >&2; exit 1; }

python3 - "$tmp" "$lines" <<'PY'
import json, os, sys
from rows import row, slower
tmp, lines = sys.argv[1], int(sys.argv[2])
def medians(name):
    return [r["median"] for r in json.load(open(os.path.join(tmp, name)))["results"]]
j, p = medians("run.json")
print(f"store through the journal {j*1e6:8.0f} us   within one page {p*1e6:6.0f} us   ratio {j/p:.2f}")
row("block file: store through the journal", j, "store within one page", p, slower(j, p))
bj, bp = medians("batch.json")
print(f"batch line through the journal {bj/lines*1e6:8.0f} us   within one page {bp/lines*1e6:6.0f} us   ratio {bj/bp:.2f}")
row("block file: batch line through the journal", bj / lines, "batch line within one page", bp / lines, slower(bj, bp))
w, one = medians("writers.json")
print(f"20 writers x 50 increments {w*1e3:8.1f} ms   one script of 1000 {one*1e3:6.1f} ms   ratio {w/one:.2f}")
row("block file: 20 writers x 50 increments", w, "1000 increments in one script", one, slower(w, one))
PY
