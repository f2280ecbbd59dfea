#!/usr/bin/env bash
# One lookup of a name near the end of a FIDOUSER.LST of 1,000,000 records of
# 50 bytes, against `grep -m1 '^Smith, John'` on the same file and against the
# same lookup in a list of 100 records, in one hyperfine run.
# Targets: at least 30 times faster than grep; at most 1.2 times the lookup in
# the short list (the cost must not grow with the list).
# Usage: bench/lookup.sh [path/to/morvik]   (BENCH_QUICK, BENCH_ROWS: bench/lib.sh;
# the quick mode keeps the lists and makes fewer runs)
set -eu
source "$(dirname "$0")/lib.sh"
morvik=$(realpath "${1:-build/morvik}")
bench_tmp lookup
mkdir "$tmp/big" "$tmp/small"

# list COUNT: COUNT - 10 records S0000000.., then Smith, John, then 9 more.
list() {
  awk -v n="$1" 'function rec(name, addr) { printf "%-36s%-12s\r\n", name, addr }
    BEGIN {
      for (i = 0; i < n - 10; i++) rec(sprintf("S%07d, User", i), sprintf("2:%d/%d", int(i / 1000), i % 1000))
      rec("Smith, John", "1:2/3")
      for (i = 0; i < 9; i++) rec(sprintf("T%07d, User", i), "3:3/3")
    }'
}
list 1000000 >"$tmp/big/FIDOUSER.LST"
list 100 >"$tmp/small/FIDOUSER.LST"

# The program finds its lists through BBS; the one directory it names is
# pointed at either list before each run.
export MORVIK_DRIVE_C=$tmp BBS='C:\LIST'
unset MORVIK_MASTER
ln -sfn big "$tmp/list"
[ "$("$morvik" 'echo(lookup(john smith))')" = 1:2/3 ] || { echo "lookup failed" >&2; exit 1; }

hyperfine -N --warmup "$(pick 20 10)" --runs "$(pick 300 200)" --export-json "$tmp/r.json" \
  -n "lookup, 1,000,000 records" -n "lookup, 100 records" -n "grep, 1,000,000 records" -n "/bin/true" \
  --prepare "ln -sfn big $tmp/list" --prepare "ln -sfn small $tmp/list" --prepare "true" --prepare "true" \
  "$morvik lookup(john smith)" \
  "$morvik lookup(john smith)" \
  "grep -m1 '^Smith, John' $tmp/big/FIDOUSER.LST" \
  "/bin/true" >/dev/null

python3 - "$tmp/r.json" <<'PY'
import json, sys
from rows import row, slower, faster
r = json.load(open(sys.argv[1]))["results"]
big, small, grep, true = (x["median"] for x in r)
print(f"lookup in 1,000,000 records {big*1e3:.3f} ms, in 100 records {small*1e3:.3f} ms, grep {grep*1e3:.3f} ms (medians)")
print(f"grep / lookup {grep/big:.1f} (target >= 30); lookup 1,000,000 / lookup 100 {big/small:.2f} (target <= 1.2)")
print(f"bound set by process start-up: grep / /bin/true {grep/true:.1f} ({true*1e3:.3f} ms)")
row("lookup: 1,000,000 records", big, "grep -m1", grep, faster(big, grep), ">= 30x")
row("lookup: start-up bound (/bin/true as MORVIK)", true, "grep -m1", grep, faster(true, grep))
row("lookup: 1,000,000 records", big, "lookup, 100 records", small, slower(big, small), "<= 1.2")
PY
