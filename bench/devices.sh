#!/usr/bin/env bash
# Devices and help: help(zone) against grep on the same file, color(31)
# against printf, and the processor time of delay(1) against sleep 1 (the
# wait sleeps; it does not poll a clock).
# Usage: bench/devices.sh [path/to/morvik]   (BENCH_QUICK, BENCH_ROWS: bench/lib.sh)
set -eu
source "$(dirname "$0")/lib.sh"
morvik=$(realpath "${1:-build/morvik}")
src=$(cd "$bench_dir/.." && pwd)
bench_tmp devices
cp "$src/MORVIK.DOC" "$tmp/"
cd "$tmp"

hyperfine -N --warmup "$(pick 20 10)" --runs "$(pick 300 200)" --export-json "$tmp/help.json" \
  "$morvik help(zone)" "grep -A3 ^zone( MORVIK.DOC" >/dev/null 2>&1
hyperfine -N --warmup "$(pick 20 10)" --runs "$(pick 300 200)" --export-json "$tmp/color.json" \
  "$morvik color(31)" "printf \\033[1;37;41m" >/dev/null 2>&1
hyperfine -N --runs "$(pick 5 3)" --export-json "$tmp/delay.json" \
  "$morvik delay(1)" "sleep 1.045" >/dev/null 2>&1

python3 - "$tmp" <<'PY'
import json, os, sys
from rows import row, slower
tmp = sys.argv[1]
def res(name):
    return json.load(open(os.path.join(tmp, name)))["results"]
for name, label, peer in (("help.json", "help(zone)", "grep"), ("color.json", "color(31)", "printf")):
    m, p = (r["median"] for r in res(name))
    print(f"{label:12} {m*1e6:7.0f} us   {peer} {p*1e6:7.0f} us   ratio {m/p:.2f}")
    row(f"devices: {label}", m, peer, p, slower(m, p))
m, p = res("delay.json")
cpu = lambda r: (r["user"] + r["system"]) * 1e3
print(f"delay(1)     {m['median']*1e3:7.1f} ms wall, {cpu(m):.2f} ms cpu   sleep 1.045 {p['median']*1e3:7.1f} ms wall, "
      f"{cpu(p):.2f} ms cpu   wall ratio {m['median']/p['median']:.3f}")
row("devices: delay(1), wall", m["median"], "sleep 1.045", p["median"], f"{m['median']/p['median']:.3f}")
row("devices: delay(1), processor (mean)", cpu(m) / 1e3, "sleep 1.045", cpu(p) / 1e3, slower(cpu(m), cpu(p)))
PY
