#!/usr/bin/env bash
# Counting the lines of a 1 GiB text file with the layer's 132-byte line
# reader (one call a line, as `lines` reads) and with its line counter,
# against `wc -l`, in one hyperfine run.
# Usage: bench/lines.sh [path/to/morvik]   (needs -DMORVIK_BENCH=ON, or the
# driver named by BENCH_DRIVER; BENCH_QUICK, BENCH_ROWS: bench/lib.sh)
set -eu
source "$(dirname "$0")/lib.sh"
morvik=$(realpath "${1:-build/morvik}")
layer_driver
bench_tmp lines
mib=$(pick 1024 256)
# $mib MiB (and the rest of the last block) of CR LF lines of 20 to 100 characters.
python3 - "$tmp/big.txt" "$mib" <<'PY'
import random, sys
random.seed(1)
block = "".join("x" * random.randint(20, 100) + "\r\n" for _ in range(20000)).encode()
with open(sys.argv[1], "wb") as f:
    written = 0
    while written < int(sys.argv[2]) << 20:
        f.write(block)
        written += len(block)
PY
export MORVIK_DRIVE_B=$tmp
[ "$("$driver" lines 'B:\BIG.TXT')" = "$(wc -l <"$tmp/big.txt")" ] || { echo "line counts differ" >&2; exit 1; }
hyperfine -N --warmup 1 --runs "$(pick 5 3)" --export-json "$tmp/r.json" \
  "$driver lines B:\\BIG.TXT" "$driver count B:\\BIG.TXT" "wc -l $tmp/big.txt" >/dev/null 2>&1
python3 - "$tmp/r.json" "$mib" <<'PY'
import json, sys
from rows import row, slower
r = [x["median"] for x in json.load(open(sys.argv[1]))["results"]]
size = "1 GiB" if sys.argv[2] == "1024" else f"{sys.argv[2]} MiB"
print(f"{size}: line reader {r[0]*1e3:7.1f} ms   line counter {r[1]*1e3:7.1f} ms   wc -l {r[2]*1e3:7.1f} ms   ratios {r[0]/r[2]:.2f} {r[1]/r[2]:.2f}")
row(f"layer: line reader, {size}", r[0], "wc -l", r[2], slower(r[0], r[2]))
row(f"layer: line counter, {size}", r[1], "wc -l", r[2], slower(r[1], r[2]))
PY
