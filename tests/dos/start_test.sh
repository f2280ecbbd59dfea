#!/usr/bin/env bash
# The DOS edition's start in DOSBox, headless: the image runs and writes
# through DOS, its status reaches IF ERRORLEVEL, its run-time reads numbers
# and divides as the Linux edition does (the bits of each, taken there), the BIOS clock keeps pace
# while the image computes, and every forced point of the test start
# (SMOKET.EXE: v86, no387, noxms, break, crit, exception, gp) gives its message
# and status 255 and leaves conventional memory, XMS, A20, the vectors and
# the PICs as they were (MEMSTATE.COM before and after each case). All of it
# twice: on DOSBox's default machine and on a 386 with the normal core.
# Usage: tests/dos/start_test.sh BUILD_DOS_DIR   (status 77: nothing to test)
set -u
build=${1:?usage: start_test.sh BUILD_DOS_DIR}
here=$(cd "$(dirname "$0")" && pwd)
for tool in dosbox nasm; do
  command -v "$tool" >/dev/null || { echo "start_test: no $tool: skipped"; exit 77; }
done
[ -f "$build/SMOKE.EXE" ] && [ -f "$build/SMOKET.EXE" ] || { echo "start_test: $build: no SMOKE.EXE: skipped"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
nasm -f bin -o "$work/MEMSTATE.COM" "$here/memstate.asm" || exit 1
nasm -f bin -o "$work/RUN.COM" "$here/run.asm" || exit 1
cp "$build/SMOKE.EXE" "$build/SMOKET.EXE" "$work/"

# Each case between two MEMSTATE lines, with the same environment at both
# (a child's copy of the environment takes conventional memory).
cat >"$work/T.BAT" <<'BAT'
@echo off
MEMSTATE >> OUT.TXT
SMOKE >> OUT.TXT
SMOKE args one  two >> OUT.TXT
SMOKE exit 7
if errorlevel 7 if not errorlevel 8 echo status 7 >> OUT.TXT
SMOKE exit 0
if not errorlevel 1 echo status 0 >> OUT.TXT
SMOKE ticks >> OUT.TXT
SMOKE open SMOKE.EXE >> OUT.TXT
SMOKE numbers >> OUT.TXT
SMOKE exec MEMSTATE.COM >> OUT.TXT
if not errorlevel 1 echo status 0 >> OUT.TXT
RUN SMOKE.EXE new max >> OUT.TXT
if errorlevel 255 echo status 255 >> OUT.TXT
RUN SMOKE.EXE new large >> OUT.TXT
if errorlevel 255 echo status 255 >> OUT.TXT
SMOKE ticks >> OUT.TXT
MEMSTATE >> OUT.TXT
set MORVIK_TEST_FAULT=v86
MEMSTATE >> OUT.TXT
RUN SMOKET.EXE >> OUT.TXT
if errorlevel 255 echo status 255 >> OUT.TXT
MEMSTATE >> OUT.TXT
set MORVIK_TEST_FAULT=no387
MEMSTATE >> OUT.TXT
RUN SMOKET.EXE >> OUT.TXT
if errorlevel 255 echo status 255 >> OUT.TXT
MEMSTATE >> OUT.TXT
set MORVIK_TEST_FAULT=noxms
MEMSTATE >> OUT.TXT
RUN SMOKET.EXE exit 3
if errorlevel 3 if not errorlevel 4 echo status 3 >> OUT.TXT
RUN SMOKET.EXE ticks >> OUT.TXT
RUN -200 SMOKET.EXE >> OUT.TXT
if errorlevel 255 echo status 255 >> OUT.TXT
MEMSTATE >> OUT.TXT
set MORVIK_TEST_FAULT=break
MEMSTATE >> OUT.TXT
RUN SMOKET.EXE >> OUT.TXT
if errorlevel 255 echo status 255 >> OUT.TXT
MEMSTATE >> OUT.TXT
set MORVIK_TEST_FAULT=crit
MEMSTATE >> OUT.TXT
RUN SMOKET.EXE open SMOKE.EXE >> OUT.TXT
if errorlevel 255 echo status 255 >> OUT.TXT
MEMSTATE >> OUT.TXT
set MORVIK_TEST_FAULT=exception
MEMSTATE >> OUT.TXT
RUN SMOKET.EXE >> OUT.TXT
if errorlevel 255 echo status 255 >> OUT.TXT
MEMSTATE >> OUT.TXT
set MORVIK_TEST_FAULT=gp
MEMSTATE >> OUT.TXT
RUN SMOKET.EXE >> OUT.TXT
if errorlevel 255 echo status 255 >> OUT.TXT
MEMSTATE >> OUT.TXT
set MORVIK_TEST_FAULT=
SMOKET open SMOKE.EXE >> OUT.TXT
BAT
sed -i 's/$/\r/' "$work/T.BAT"

expected='state
smoke: running
argc 2 [C:\SMOKE.EXE] [args one  two]
PATH=Z:\
COMSPEC=Z:\COMMAND.COM
BLASTER=A220 I7 D1 H5 T6
status 7
status 0
ticks in pace
opened
9007199254740993 4340000000000000
2.2250738585072011e-308 000fffffffffffff
0.1 3fb999999999999a
1.7976931348623158e308 7fefffffffffffff
1e309 0000000000000000
out of range
4.9406564584124654e-324 0000000000000001
pow 4090000000000000
pow 40094c583ada5b53
pow 3fb0624dd2f1a9fc
pow 3ffe9b5dba58189e
pow 4480f0cf064dd592
pow 43e517168a4523fd
pow 0000000000000001
pow 3ee4f8b588e368f1
pow 3fe6a09e667f3bcd
fmod 3ff8000000000000
trunc c000000000000000
div 000548fd367c6dfe 5250 ee2839ab4d5adb6e
exec
state during a child
status 0
morvik: out of memory
status 255
morvik: out of memory
status 255
ticks in pace
state
state
MORVIK needs the processor in real mode: it runs in virtual 8086 mode (a memory manager such as EMM386 is loaded), and MORVIK has no DPMI or VCPI support. Start DOS without the memory manager.
status 255
state
state
MORVIK needs a maths coprocessor: a 387, or a 486DX or later.
status 255
state
state
status 3
ticks in pace
MORVIK needs XMS memory (HIMEM.SYS), or N KB of free conventional memory.
status 255
state
state
status 255
state
state
SMOKE.EXE: can'"'"'t open
status 255
state
state
morvik: internal error: exception 00 at ADDRESS
status 255
state
state
morvik: internal error: exception 0D at ADDRESS
status 255
state
opened'

# Runs T.BAT under the [cpu] settings given; prints OUT.TXT with each pair of
# MEMSTATE lines checked equal (and the one a child of SMOKE writes against
# the state before SMOKE) and written "state", the ticks of three
# seconds (54.6 at 18.2 a second) "in pace" when 50 to 60, the address of
# an exception "ADDRESS", the size of the image's block "N".
run() {
  rm -f "$work/OUT.TXT"
  printf '[cpu]\n%s\n[autoexec]\nmount c "%s"\nc:\ncall T.BAT\nexit\n' "$1" "$work" >"$work/dosbox.conf"
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 300 dosbox -conf "$work/dosbox.conf" -noconsole -exit >/dev/null 2>&1
  [ -f "$work/OUT.TXT" ] || { echo "(no output)"; return; }
  tr -d '\r' <"$work/OUT.TXT" | awk '
    function hex(s,   v, i) {
      for (i = 1; i <= length(s); i++) v = v * 16 + index("0123456789ABCDEF", substr(s, i, 1)) - 1
      return v
    }
    # The state while SMOKE runs a child: the vectors and the PICs as before
    # it; of the conventional memory SMOKE keeps at most 16 KB (400h
    # paragraphs); its XMS block stays, and A20 with it.
    /^conv / && child {
      child = 0
      rest = $0; sub(/^conv [0-9A-F]+ xms [^ ]+ a20 [^ ]+ /, "", rest)
      was = before; sub(/^conv [0-9A-F]+ xms [^ ]+ a20 [^ ]+ /, "", was)
      kept = hex(substr(before, 6, 4)) - hex($2)
      if (rest == was && kept >= 0 && kept <= 1024) print "state during a child"
      else print "state during a child: " $0 " (kept " kept " paragraphs)"
      next
    }
    /^exec$/ { child = 1; print; next }
    /^conv / {
      if (before == "") { before = $0; print "state"; next }
      if ($0 != before) print "state changed:\n  " before "\n  " $0; else print "state"
      if ($NF != "ticks") print "clock stuck"
      before = ""; next
    }
    /^ticks [0-9]+$/ { print ($2 >= 50 && $2 <= 60) ? "ticks in pace" : "ticks out of pace: " $2; next }
    { sub(/, or [0-9]+ KB of/, ", or N KB of")
      sub(/exception ([0-9A-F][0-9A-F]) at [0-9A-F]+h$/, "exception " substr($0, index($0, "exception ") + 10, 2) " at ADDRESS"); print }'
}

status=0
for cpu in 'core=auto' 'cputype=386
core=normal'; do
  got=$(run "$cpu")
  if [ "$got" != "$expected" ]; then
    echo "start_test: under [cpu] $(echo $cpu): the output differs (expected, got):"
    diff <(printf '%s\n' "$expected") <(printf '%s\n' "$got")
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "start_test: as expected"
exit "$status"
