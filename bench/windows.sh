#!/usr/bin/env bash
# The Windows edition under Wine, all in one run of one wineserver:
#  * start-up: a batch file that runs `morvik X=abc` N times against one that
#    runs a static no-op .exe (bench/noop.c cross-built) N times (target <= 1.2);
#  * a goto loop of 1,000 rounds of `morvik X=add(%X%,1)` against the same
#    loop with `set /a X+=1`, and a batch() script of the same 1,000 lines
#    against the set /a loop (target: faster);
#  * a key read from a pipe: `echo y| morvik K=char()` N times against
#    `echo y| set /p K=` N times;
#  * delay(1): its wall time against 19 ticks (1045 ms) plus the start-up of
#    `morvik X=abc`, and its processor time against that of `morvik X=abc`
#    (the wait sleeps on a timer; Wine has no timeout.exe to compare with).
# Usage: bench/windows.sh [path/to/morvik.exe]   (BENCH_QUICK, BENCH_ROWS: bench/lib.sh)
# Wine's loader is /usr/lib/wine/wine64 unless WINE names another; the prefix
# is a fresh one in the temporary directory.
set -eu
source "$(dirname "$0")/lib.sh"
exe=$(realpath "${1:-build-win/bin/morvik.exe}")
wine=${WINE:-/usr/lib/wine/wine64}
bench_tmp windows
export WINEPREFIX=$tmp/prefix WINEDEBUG=-all
trap '"${wine%/*}/wineserver" -k >/dev/null 2>&1 || true; rm -rf "$tmp"' EXIT
mkdir "$WINEPREFIX"
"${wine%/*}/wineserver" -p
"$wine" cmd /c exit >/dev/null 2>&1 </dev/null  # sets the prefix up

cp "$exe" "$tmp/morvik.exe"
x86_64-w64-mingw32-gcc-posix -O2 -static -o "$tmp/noop.exe" "$bench_dir/noop.c"
rounds=$(pick 200 50)
loop=$(pick 1000 200)
room=$(head -c 4000 /dev/zero | tr '\0' r)

# batch NAME: standard input as NAME.cmd, CR LF line ends, ending with
# status 0.
batch() { { cat; echo 'exit /b 0'; } | sed 's/$/\r/' >"$tmp/$1.cmd"; }
for prog in "morvik X=abc" "noop"; do
  batch "each-${prog%% *}" <<CMD
@echo off
set MORVIK_ROOM=$room
set N=0
:again
$prog
set /a N+=1
if %N% lss $rounds goto again
CMD
done
batch loop-morvik <<CMD
@echo off
set MORVIK_ROOM=$room
set X=0
:again
morvik X=add(%X%,1)
if %X% lss $loop goto again
CMD
batch loop-set <<CMD
@echo off
set X=0
:again
set /a X+=1
if %X% lss $loop goto again
CMD
for ((i = 0; i < loop; i++)); do echo 'X=add(trans(X),1)'; done > "$tmp/script.txt"
keys=$(pick 100 30)
for reader in "morvik K=char()" "set /p K="; do
  batch "key-${reader%% *}" <<CMD
@echo off
set MORVIK_ROOM=$room
set N=0
:again
echo y| $reader
set /a N+=1
if %N% lss $keys goto again
CMD
done
batch loop-batch <<CMD
@echo off
set MORVIK_ROOM=$room
set X=0
morvik batch(script.txt)
CMD
for call in "delay(1)" "abc"; do
  batch "once-${call%%(*}" <<CMD
@echo off
set MORVIK_ROOM=$room
morvik X=$call
CMD
done

cd "$tmp"
hyperfine -N ${BENCH_SHOW:+--show-output} --warmup 1 --runs "$(pick 5 3)" --export-json "$tmp/win.json" \
  "$wine cmd /c each-morvik.cmd" "$wine cmd /c each-noop.cmd" \
  "$wine cmd /c loop-morvik.cmd" "$wine cmd /c loop-set.cmd" "$wine cmd /c loop-batch.cmd" \
  "$wine cmd /c key-morvik.cmd" "$wine cmd /c key-set.cmd" >"$tmp/hyperfine.log" 2>&1 || { cat "$tmp/hyperfine.log" >&2; exit 1; }
hyperfine -N ${BENCH_SHOW:+--show-output} --warmup 1 --runs "$(pick 10 5)" --export-json "$tmp/delay.json" \
  "$wine cmd /c once-delay.cmd" "$wine cmd /c once-abc.cmd" >>"$tmp/hyperfine.log" 2>&1 || { cat "$tmp/hyperfine.log" >&2; exit 1; }
# The key reads did their work.
printf 'set MORVIK_ROOM=%s\r\nmorvik K=char()\r\nset K\r\n' "$room" >key-check.cmd
echo y | "$wine" cmd /c key-check.cmd 2>/dev/null | tr -d '\r' | grep -qx "K=y" || echo "note: char() did not read the key" >&2
# The loops did their work.
for l in morvik batch; do
  sed -i 's/^exit \/b 0/set X/' "loop-$l.cmd"
  "$wine" cmd /c "loop-$l.cmd" | tr -d '\r' | grep -qx "X=$loop" || echo "note: the $l loop did not reach X=$loop" >&2
done

python3 - "$tmp" "$rounds" "$loop" "$keys" <<'PY'
import json, os, sys
from rows import row, slower
tmp, rounds, loop, keys = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
start, noop, lm, ls, lb, km, ks = [r["median"] for r in json.load(open(os.path.join(tmp, "win.json")))["results"]]
delay, plain = json.load(open(os.path.join(tmp, "delay.json")))["results"]
print(f"Wine: morvik X=abc x{rounds}   {start:6.2f} s   static no-op .exe x{rounds} {noop:6.2f} s   ratio {start/noop:.2f} (target <= 1.2)")
row(f"Wine start-up: morvik X=abc x{rounds} in cmd.exe", start, "static no-op .exe", noop, slower(start, noop), "<= 1.2")
print(f"Wine: goto loop x{loop}, morvik X=add(%X%,1) {lm:6.2f} s   set /a X+=1 {ls:6.2f} s   ratio {lm/ls:.1f}")
row(f"Wine: goto loop x{loop} of morvik X=add(%X%,1)", lm, "set /a X+=1", ls, slower(lm, ls))
print(f"Wine: batch() of {loop} lines {lb:6.2f} s   set /a loop {ls:6.2f} s   ratio {lb/ls:.2f} (target < 1)")
row(f"Wine: batch() of {loop} lines", lb, "set /a loop", ls, slower(lb, ls), "< 1")
print(f"Wine: echo y| morvik K=char() x{keys} {km:6.2f} s   echo y| set /p K= x{keys} {ks:6.2f} s   ratio {km/ks:.2f}")
row(f"Wine: key read from a pipe x{keys}, echo y| morvik K=char()", km, "echo y| set /p K=", ks, slower(km, ks))
ideal = 1.045 + plain["median"]
print(f"Wine: delay(1) {delay['median']:6.3f} s wall   1045 ms + start-up {ideal:6.3f} s   ratio {delay['median']/ideal:.3f}")
row("Wine: delay(1), wall", delay["median"], "1045 ms + start-up of X=abc", ideal, f"{delay['median']/ideal:.3f}", "<= 1.05")
cpu = lambda r: r["user"] + r["system"]
print(f"Wine: delay(1) {cpu(delay)*1e3:6.1f} ms processor   morvik X=abc {cpu(plain)*1e3:6.1f} ms   ratio {cpu(delay)/cpu(plain):.2f}")
row("Wine: delay(1), processor (mean)", cpu(delay), "morvik X=abc", cpu(plain), slower(cpu(delay), cpu(plain)), "<= 1.5")
PY
