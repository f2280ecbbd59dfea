#!/usr/bin/env bash
# Start-up cost: one assignment in block-file mode against a static no-op
# program (the limit: bench/noop.c), /bin/true and `expr 1 + 2` (1,000 runs
# each, one hyperfine run), peak memory of each, and one assignment through
# the bash integration against X=$(expr 1 + 2).
# Usage: bench/startup.sh [path/to/morvik]   (BENCH_QUICK, BENCH_ROWS: bench/lib.sh)
set -eu
source "$(dirname "$0")/lib.sh"
morvik=$(realpath "${1:-build/morvik}")
bench_tmp startup
truncate -s 4096 "$tmp/block"
export MORVIK_MASTER=$tmp/block

g++ -O2 -static -o "$tmp/peak_rss" "$bench_dir/peak_rss.cpp"
gcc -O2 -static -o "$tmp/noop" "$bench_dir/noop.c"

hyperfine -N --warmup "$(pick 50 20)" --runs "$(pick 1000 500)" --export-json "$tmp/start.json" \
  "$morvik X=abc" "$tmp/noop" "/bin/true" "expr 1 + 2" >/dev/null 2>&1

unset MORVIK_MASTER
loop=$(pick 1000 200)
hyperfine --warmup "$(pick 2 1)" --runs "$(pick 10 5)" --export-json "$tmp/shell.json" \
  "bash -c 'eval \"\$($morvik --init bash)\"; for i in \$(seq $loop); do morvik X=abc; done'" \
  "bash -c 'for i in \$(seq $loop); do X=\$(expr 1 + 2); done'" >/dev/null 2>&1

python3 - "$tmp" "$morvik" "$loop" <<'PY'
import json, os, resource, subprocess, sys
from rows import row, slower
tmp, morvik, loop = sys.argv[1], sys.argv[2], int(sys.argv[3])
def medians(name):
    return [r["median"] for r in json.load(open(os.path.join(tmp, name)))["results"]]
m, noop, true, expr = medians("start.json")
print(f"morvik X=abc (block file)   {m*1e6:8.0f} us   static no-op {noop*1e6:6.0f} us   ratio {m/noop:.2f} (target <= 1.1)")
print(f"                                          /bin/true {true*1e6:6.0f} us   ratio {m/true:.2f} (target <= 1.0)")
row("start-up: X=abc, block file", m, "static no-op (bench/noop.c)", noop, slower(m, noop), "<= 1.1")
print(f"                                          expr 1 + 2 {expr*1e6:6.0f} us   ratio {m/expr:.2f}")
row("start-up: X=abc, block file", m, "/bin/true", true, slower(m, true), "<= 1.0")
row("start-up: X=abc, block file", m, "expr 1 + 2", expr, slower(m, expr))
def peak(cmd, env):
    # peak resident set of one run, in KiB, measured by a tiny static parent
    return int(subprocess.run([os.path.join(tmp, "peak_rss")] + cmd, env=env, capture_output=True, text=True).stdout)
env = dict(os.environ, MORVIK_MASTER=os.path.join(tmp, "block"))
pm = max(peak([morvik, "X=abc"], env) for _ in range(5))
pt = max(peak(["/bin/true"], env) for _ in range(5))
print(f"peak memory: morvik {pm} KiB, /bin/true {pt} KiB, ratio {pm/pt:.2f} (target <= 1.0)")
row("peak memory: X=abc", pm, "/bin/true", pt, slower(pm, pt), "<= 1.0", "KiB")
s, e = medians("shell.json")
print(f"bash integration, per assignment {s/loop*1e6:6.0f} us   X=$(expr 1 + 2) {e/loop*1e6:6.0f} us   ratio {s/e:.2f} (target <= 1.5)")
row("bash integration: one X=abc", s / loop, "X=$(expr 1 + 2)", e / loop, slower(s, e), "<= 1.5")
PY
