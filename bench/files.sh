#!/bin/bash
# File contents on a 1 GiB text file made here (256 MiB in the quick mode):
# lines against wc -l, read against sed -n 'Np;Nq', diff of two equal copies
# against cmp; and the peak memory of each call (no function holds a whole
# file).
#
# read takes a 16-bit line number, so line 65535 is the farthest it can
# reach: it is read from the 1 GiB file, and from a file of exactly 65535
# lines, where it is the last line.
# Usage: bench/files.sh [path/to/morvik]   (BENCH_QUICK, BENCH_ROWS: bench/lib.sh)
set -eu
source "$(dirname "$0")/lib.sh"
morvik=$(realpath "${1:-build/morvik}")
bench_tmp files
mib=$(pick 1024 256)

need=$(((2 * mib + 250) * 1024 * 1024))
avail=$(df --output=avail -B1 "$tmp" | tail -1)
if [ "$avail" -lt "$need" ]; then
  echo "files.sh: needs $((need / 1024 / 1024)) MiB free under $(dirname "$tmp"), has $((avail / 1024 / 1024)) MiB" >&2
  exit 1
fi

python3 - "$tmp" "$mib" <<'PY'
import random, sys
tmp = sys.argv[1]
random.seed(7)
words = "the quick brown fox jumps over a lazy dog batch file drive directory label volume line text".split()
lines, size, i = [], 0, 0
while size < 1 << 20:  # one MiB of lines of 10 to 130 characters, repeated
    l = "%06d %s\r\n" % (i, " ".join(random.choice(words) for _ in range(random.randint(1, 12))))
    lines.append(l)
    size += len(l)
    i += 1
block = "".join(lines).encode()
with open(tmp + "/big.txt", "wb") as f:
    for _ in range(int(sys.argv[2])):
        f.write(block)
with open(tmp + "/last.txt", "wb") as f:  # 65535 lines of 100 characters
    for n in range(1, 65536):
        f.write(b"%05d %s\r\n" % (n, b"x" * 94))
PY
cp "$tmp/big.txt" "$tmp/copy.txt"
g++ -O2 -static -o "$tmp/peak_rss" "$bench_dir/peak_rss.cpp"

truncate -s 4096 "$tmp/block"
export MORVIK_MASTER=$tmp/block MORVIK_DRIVE_C=$tmp
cd "$tmp"

hyperfine -N --warmup 2 --runs "$(pick 10 5)" --export-json "$tmp/lines.json" \
  "$morvik X=lines(big.txt)" "wc -l big.txt" >&2
hyperfine -N --warmup "$(pick 20 10)" --runs "$(pick 100 50)" --export-json "$tmp/read.json" \
  "$morvik X=read(big.txt,65535)" "sed -n 65535p;65535q big.txt" >&2
hyperfine -N --warmup 5 --runs "$(pick 30 15)" --export-json "$tmp/last.json" \
  "$morvik X=read(last.txt,-1)" "sed -n 65535p;65535q last.txt" >&2
hyperfine -N --warmup 1 --runs "$(pick 5 3)" --export-json "$tmp/diff.json" \
  "$morvik X=diff(big.txt,copy.txt)" "cmp big.txt copy.txt" >&2

# The values, checked against the peers.
"$morvik" 'X=lines(big.txt)'
"$morvik" 'Y=read(last.txt,-1)'
"$morvik" 'Z=diff(big.txt,copy.txt)'
values=$(perl -0777 -ne 'print "$1\n" while /\G([^\0]+)\0/gc' "$tmp/block")
[ "$(grep '^X=' <<<"$values")" = "X=$(wc -l <big.txt)" ] || { echo "lines gives a wrong count" >&2; exit 1; }
[ "$(grep '^Y=' <<<"$values")" = "Y=$(sed -n '65535{s/\r$//;p;q}' last.txt)" ] || { echo "read gives a wrong line" >&2; exit 1; }
[ "$(grep '^Z=' <<<"$values")" = "Z=0" ] || { echo "diff finds a difference" >&2; exit 1; }

peak() { "$tmp/peak_rss" "$morvik" "$1"; }
rss_lines=$(peak 'X=lines(big.txt)')
rss_read=$(peak 'X=read(big.txt,65535)')
rss_diff=$(peak 'X=diff(big.txt,copy.txt)')

python3 - "$tmp" "$mib" "$rss_lines" "$rss_read" "$rss_diff" <<'PY'
import json, sys
from rows import row, slower
tmp = sys.argv[1]
size = "1 GiB" if sys.argv[2] == "1024" else f"{sys.argv[2]} MiB"
rss = [int(x) for x in sys.argv[3:6]]
def pair(name, stat):
    r = json.load(open(f"{tmp}/{name}.json"))["results"]
    return r[0][stat], r[1][stat]
for name, label, peer in [("lines", f"lines({size})", "wc -l"), ("read", f"read({size},65535)", "sed"),
                          ("last", "read(65535 lines,-1)", "sed"), ("diff", f"diff({size},{size})", "cmp")]:
    m, p = pair(name, "mean")
    print(f"{label:22} {m*1e3:9.2f} ms   {peer:6} {p*1e3:9.2f} ms   ratio {m/p:5.2f} (target <= 1.5)")
    m, p = pair(name, "median")
    row(f"files: {label}", m, peer, p, slower(m, p), "<= 1.5")
print(f"peak memory: lines {rss[0]} KiB, read {rss[1]} KiB, diff {rss[2]} KiB (target < 4096)")
for label, kib in zip((f"lines({size})", f"read({size},65535)", f"diff({size},{size})"), rss):
    row(f"peak memory: {label}", kib, target="< 4096 KiB", unit="KiB")
PY
