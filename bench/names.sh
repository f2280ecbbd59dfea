#!/usr/bin/env bash
# What short names cost a listing: a directory of 100,000 long names, all of
# one basis (each gets a generated "~N" name, the worst case for the tables
# that hand them out), against one of 100,000 8.3 names; each listing read
# afresh 10 times in one process (`morvik_layer_bench names`), so that the
# processor time in user mode, where the names are made, outweighs the
# process start. No target: the row shows the price of the short names.
# Usage: bench/names.sh [path/to/morvik]   (needs -DMORVIK_BENCH=ON, or the
# driver named by BENCH_DRIVER; BENCH_QUICK, BENCH_ROWS: bench/lib.sh)
set -eu
source "$(dirname "$0")/lib.sh"
morvik=$(realpath "${1:-build/morvik}")
layer_driver
bench_tmp names
files=$(pick 100000 20000)
rounds=10
name_trees "$files"

export MORVIK_DRIVE_B=$tmp/short MORVIK_DRIVE_L=$tmp/long
# Every long name got a short name (a name left without one is not listed).
[ "$("$driver" names 'L:\*.*' 2)" = "$files" ] || { echo "wrong count (long names)" >&2; exit 1; }
[ "$("$driver" names 'B:\*.*' 2)" = "$files" ] || { echo "wrong count" >&2; exit 1; }

hyperfine -N --warmup 1 --runs "$(pick 10 5)" --export-json "$tmp/r.json" \
  "$driver names L:\\*.* $rounds" "$driver names B:\\*.* $rounds" >/dev/null 2>&1

python3 - "$tmp/r.json" "$files" "$rounds" <<'PY'
import json, sys
from rows import row, slower
runs = json.load(open(sys.argv[1]))["results"]
rounds = int(sys.argv[3])
user = [x["user"] / rounds for x in runs]  # hyperfine gives the mean
wall = [x["median"] / rounds for x in runs]
n = f"{int(sys.argv[2]):,}"
print(f"a listing of {n} long names: user {user[0]*1e3:6.1f} ms, wall {wall[0]*1e3:6.1f} ms")
print(f"a listing of {n} 8.3 names:  user {user[1]*1e3:6.1f} ms, wall {wall[1]*1e3:6.1f} ms")
print(f"short names: {(user[0] - user[1])*1e3:.1f} ms of user time a listing, ratio {user[0]/user[1]:.2f}")
row(f"names: listing of {n} long names, user time", user[0], "8.3 names", user[1], slower(user[0], user[1]))
PY
