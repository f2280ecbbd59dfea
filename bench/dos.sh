#!/usr/bin/env bash
# The DOS edition in DOSBox, all in one run with a fixed number of cycles a
# millisecond (so that the machine's load does not move the figures), timed
# inside DOS by bench/dos/clock.asm (the BIOS ticks and the timer's count):
#  * start-up: 1,000 `MORVIK X=abc` in one batch file against 1,000
#    `FLOOR X=abc`, bench/dos/floor.asm, the least program that stores the
#    assignment of its tail in place (the same tail, so that COMMAND's work
#    on the two lines is the same); each cost is the batch's time less that
#    of a batch of 1,000 REM lines (target <= 6);
#  * 1,000 `MORVIK X=add(%X%,1)` lines against batch() of a file of the same
#    1,000 assignments (a figure: each line of the script pays for trans(N),
#    which COMMAND does for the calls as %N%);
#  * the length of `MORVIK delay(1)` by DOS's clock (designed: 19 ticks,
#    about 1.04 s, the first tick partial; a figure);
#  * a key read: 1,000 `MORVIK K=char(,yn)` against 1,000 of DOSBox's own
#    `CHOICE /C:yn /N`, the key put into the BIOS buffer before each by
#    tests/dos/stuff.asm; each cost is the batch's time less that of a batch
#    of the same STUFF lines, empty, and REM lines (a figure: DOSBox's
#    CHOICE is its shell's own, which costs next to nothing at fixed
#    cycles);
#  * the size of MORVIK.EXE.
# Usage: bench/dos.sh [path/to/MORVIK.EXE]   (BENCH_QUICK, BENCH_ROWS: bench/lib.sh)
# Needs dosbox and nasm.
set -eu
source "$(dirname "$0")/lib.sh"
exe=$(realpath "${1:-build-dos/MORVIK.EXE}")
bench_tmp dos
[ -z "${DOS_KEEP:-}" ] || trap "cp -r \"\$tmp\" \"\$DOS_KEEP\"; rm -rf \"\$tmp\"" EXIT
drive=$tmp/c
mkdir "$drive"
cp "$exe" "$drive/MORVIK.EXE"
nasm -f bin -o "$drive/FLOOR.COM" "$bench_dir/dos/floor.asm"
nasm -f bin -o "$drive/CLOCK.COM" "$bench_dir/dos/clock.asm"
nasm -f bin -o "$drive/STUFF.COM" "$bench_dir/../tests/dos/stuff.asm"
n=$(pick 1000 300)

# dos_batch NAME LINE...: NAME.BAT runs the LINEs n times between two
# readings of the clock, CR LF line ends.
dos_batch() {
  local name=$1
  shift
  {
    echo '@echo off'
    echo "CLOCK >> $name.TIM"
    for _ in $(seq "$n"); do printf '%s\n' "$@"; done
    echo "CLOCK >> $name.TIM"
  } | sed 's/$/\r/' >"$drive/$name.BAT"
}
dos_batch REMS 'REM x'
dos_batch FLOOR 'FLOOR X=abc'
dos_batch STORE 'MORVIK X=abc'
dos_batch KEYREMS 'STUFF' 'REM x'
dos_batch KEYCHAR 'STUFF y' 'MORVIK K=char(,yn)'
dos_batch KEYCHOOS 'STUFF y' 'CHOICE /C:yn /N'
dos_batch CALLS 'MORVIK N=add(%N%,1)'
for _ in $(seq "$n"); do echo 'N=add(trans(N),1)'; done | sed 's/$/\r/' >"$drive/LINES.TXT"
{
  echo '@echo off'
  echo 'CLOCK >> SCRIPT.TIM'
  echo 'MORVIK batch(LINES.TXT)'
  echo 'CLOCK >> SCRIPT.TIM'
} | sed 's/$/\r/' >"$drive/SCRIPT.BAT"
{
  echo '@echo off'
  echo 'CLOCK >> DELAY.TIM'
  echo 'MORVIK delay(1)'
  echo 'CLOCK >> DELAY.TIM'
} | sed 's/$/\r/' >"$drive/DELAY.BAT"
{
  echo '@echo off'
  echo 'CLOCK M'
  echo 'call REMS.BAT'
  echo 'set X=old'
  echo 'call FLOOR.BAT'
  echo 'echo %X% > FLOOR.X'
  echo 'call STORE.BAT'
  for b in KEYREMS KEYCHAR KEYCHOOS; do echo "call $b.BAT"; done
  echo 'echo %K% > KEYCHAR.K'
  echo 'set N=0'
  echo 'call CALLS.BAT'
  echo 'echo %N% > CALLS.N'
  echo 'set N=0'
  echo 'call SCRIPT.BAT'
  echo 'MORVIK' '> SCRIPT.N'
  echo 'call DELAY.BAT'
} | sed 's/$/\r/' >"$drive/ALL.BAT"
cat >"$tmp/dosbox.conf" <<CONF
[cpu]
core=normal
cputype=386
cycles=fixed 30000
[autoexec]
mount c "$drive"
c:
call ALL.BAT
exit
CONF
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 600 dosbox -conf "$tmp/dosbox.conf" -noconsole -exit >"$tmp/dosbox.log" 2>&1

# seconds NAME: the time between the two readings of NAME.TIM.
seconds() {
  tr -d '\r' <"$drive/$1.TIM" | awk 'NR == 1 { t0 = $1; c0 = $2 } NR == 2 { printf "%.6f\n", ((($1 - t0) * 65536) + $2 - c0) / 1193182 }'
}
grep -qx abc <(tr -d '\r ' <"$drive/FLOOR.X") || { echo "the floor left X=$(cat "$drive/FLOOR.X")" >&2; exit 1; }
grep -qx y <(tr -d '\r ' <"$drive/KEYCHAR.K") || { echo "the key batch left K=$(cat "$drive/KEYCHAR.K")" >&2; exit 1; }
grep -qx "$n" <(tr -d '\r ' <"$drive/CALLS.N") || { echo "the calls batch left N=$(cat "$drive/CALLS.N")" >&2; exit 1; }
grep -q "^N=$n" <(tr -d '\r' <"$drive/SCRIPT.N") || { echo "batch() left $(cat "$drive/SCRIPT.N")" >&2; exit 1; }
rem=$(seconds REMS)
python3 - "$rem" "$(seconds FLOOR)" "$(seconds STORE)" "$(seconds CALLS)" "$(seconds SCRIPT)" "$n" "$(stat -c %s "$exe")" \
  "$(seconds DELAY)" "$(seconds KEYREMS)" "$(seconds KEYCHAR)" "$(seconds KEYCHOOS)" <<'PY'
import os, sys
rem, floor, store, calls, script, n, size, delay, keyrem, keychar, choice = map(float, sys.argv[1:])
rows = os.environ.get("BENCH_ROWS")
out = open(rows, "a") if rows else sys.stdout
each_floor = (floor - rem) / n
each_store = (store - rem) / n
print(f"DOS start-up: MORVIK X=abc\t{each_store:.6f}\tfloor.com X=abc\t{each_floor:.6f}\t{each_store / each_floor:.2f}\t<= 6", file=out)
print(f"DOS {int(n)} calls in a batch file vs batch()\t{script:.6f}\tMORVIK calls\t{calls - rem:.6f}\t{(calls - rem) / script:.2f}x\t-", file=out)
print(f"DOS delay(1) by DOS's clock\t{delay:.6f}\t19 ticks\t{19 * 65536 / 1193182:.6f}\t{delay / (19 * 65536 / 1193182):.2f}\ts", file=out)
each_char = (keychar - keyrem) / n
each_choice = (choice - keyrem) / n
ratio = f"{each_char / each_choice:.2f}" if each_choice > 0 else "-"
print(f"DOS key read: MORVIK K=char(,yn)\t{each_char:.6f}\tCHOICE /C:yn /N\t{each_choice:.6f}\t{ratio}\t-", file=out)
print(f"DOS MORVIK.EXE size\t{size / 1024:.1f}\t-\t-\t-\t-\tKiB", file=out)
PY
