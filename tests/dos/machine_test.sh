#!/usr/bin/env bash
# What only the DOS edition does, in DOSBox: the conventional memory MORVIK
# keeps while exec runs a child; the test start's forced points with the
# whole program (no V86, no x87, no XMS where the image cannot fit in
# conventional memory, Ctrl-Break, a critical error on an open, a CPU
# exception, gp), each with its message and status 255, the machine
# (memory, XMS, A20, vectors, PICs) and COMMAND's block as before; help from
# the MORVIK.DOC beside MORVIK.EXE, as the Linux edition shows it; ver, rand,
# the date and time from DOS's clock; batch files of CR LF lines; level's
# status reaching IF ERRORLEVEL; the devices: the printer and serial ports
# as DOSBox's BIOS reports them, the colours' sequence, and delay and sound
# timed by DOS's clock (bench/dos/clock.asm); a Ctrl-Break during a tone, a
# delay, a line or a wait for a key (MORVIK_TEST_FAULT=waitbreak) leaves the
# speaker off with the rest of the machine as it was; /? and an unknown
# option. One DOSBox run.
#   machine_test.sh MORVIK.EXE DOSBOX NASM LINUX_MORVIK
# (MORVIKT.EXE, the test start's build, beside MORVIK.EXE.)
MORVIK_EXE=$(realpath "$1")
DOSBOX=$2
NASM=$3
LINUX_MORVIK=$(realpath "$4")
here=$(cd "$(dirname "$0")" && pwd)
doc=$here/../../MORVIK.DOC
. "$here/../lib.sh"
. "$here/run.sh"
root=$TMP/machine
c=$root/c
dos_drives "$root"
mkdir -p "$c/BIN" "$c/WORK"
cp "$MORVIK_EXE" "$c/BIN/MORVIK.EXE"
cp "$(dirname "$MORVIK_EXE")/MORVIKT.EXE" "$c/BIN/MORVIKT.EXE" || { fail "no MORVIKT.EXE beside $MORVIK_EXE"; finish; }
cp "$doc" "$c/BIN/MORVIK.DOC"
"$NASM" -f bin -o "$c/MEMSTATE.COM" "$here/memstate.asm" && "$NASM" -f bin -o "$c/RUN.COM" "$here/run.asm" &&
  "$NASM" -f bin -o "$c/CLOCK.COM" "$here/../../bench/dos/clock.asm" ||
  { fail "nasm could not assemble MEMSTATE.COM, RUN.COM and CLOCK.COM"; finish; }
printf 'BA=add(1,2)\r\n; a comment\r\n\r\nBB=mult(trans(BA),2)\r\nBL=len(trans(BA))\r\n' >"$c/WORK/SETUP.MVK"
printf 'BD=sub(5,1)\r\nBE=nosuch(1)\r\nBF=1\r\n' >"$c/WORK/BAD.MVK"
printf 'echo(waiting)\r\nX=delay(5)\r\n' >"$c/WORK/WAIT.MVK"

# The forced points: MORVIK_TEST_FAULT, what RUN runs, and what it writes.
faults=(
  'v86|X=add(1,2)|MORVIK needs the processor in real mode: it runs in virtual 8086 mode (a memory manager such as EMM386 is loaded), and MORVIK has no DPMI or VCPI support. Start DOS without the memory manager.'
  'no387|X=add(1,2)|MORVIK needs a maths coprocessor: a 387, or a 486DX or later.'
  'noxms|-300 C:\BIN\MORVIKT.EXE X=add(1,2)|MORVIK needs XMS memory (HIMEM.SYS), or N KB of free conventional memory.'
  # (time reads DOS's clock: a DOS call before anything is stored)
  'break|X=add(1,len(time(0H:0m)))|'
  'crit|X=read(A:\X.TXT,1)|read(A:\X.TXT,1): can'"'"'t open'
  'crit|X=read(C:\BIN\MORVIK.DOC)|read(C:\BIN\MORVIK.DOC): can'"'"'t open'
  'exception|X=add(1,2)|morvik: internal error: exception 00 at ADDRESS'
  # (DOS takes the break in the keyboard status call of the tone's wait)
  'waitbreak|X=sound(1000,440)|'
  'waitbreak|X=delay(5)|'
  # what the run wrote before the wait is out when the break ends it
  'waitbreak|batch(C:\WORK\WAIT.MVK)|waiting'
  # Ctrl-C during a line and during a wait for a key (no key typed: only
  # the break ends them)
  'waitbreak|X=string(,5)|'
  'waitbreak|X=char(,yn,20)|'
)

# The devices DOS drives: the call, its errorlevel, what it writes, X after
# it, and the BIOS ticks it may take by DOS's clock (from the reading before
# MORVIK starts to the one after it ends). DOSBox's equipment word is D426h:
# three printer ports, two serial ports; LPT1 answers 00h, COM1 600Fh.
device_runs=(
  'prn()|0||0|0 2'
  'prn(3)|0||0|0 2'
  'prn(4)|255|prn(4): printer doesn'"'"'t exist|kept|0 2'
  'prn(0)|255|prn(0): printer doesn'"'"'t exist|kept|0 2'
  'comm(1)|0||24591|0 2'
  'comm(3)|255|comm(3): port doesn'"'"'t exist|kept|0 2'
  'color(31)x|0|'$'\e''[1;37;41m|x|0 2'
  'color(0)|255|color(0): invalid arguments|kept|0 2'
  # delay(1): 19 ticks, the first partial; 1 to 2 seconds
  'delay(1)x|0||x|19 36'
  'delay(0)x|0||x|0 2'
  # sound(100,440): 2 ticks of 440 Hz
  'sound(100,440)x|0||x|2 4'
  'sound(100,20)x|0||x|0 2'
)

{
  # 1: the largest free block a child finds when COMMAND starts it, and
  # when MORVIK's exec does.
  echo 'echo ::1::>> OUT.TXT'
  echo 'MEMSTATE >> OUT.TXT'
  echo 'C:\BIN\MORVIK R=exec(C:\MEMSTATE.COM) >> OUT.TXT'
  echo 'echo %R%>> OUT.TXT'
  # 2..: each forced point between two states of the machine and of the
  # block; X set before, and kept.
  echo 'set X=kept'
  i=2
  for entry in "${faults[@]}"; do
    IFS='|' read -r fault call _ <<<"$entry"
    [ "${call:0:1}" = - ] || call="C:\\BIN\\MORVIKT.EXE $call"
    echo "set MORVIK_TEST_FAULT=$fault"
    echo "echo ::$i::>> OUT.TXT"
    echo 'MEMSTATE >> OUT.TXT'
    echo "set > B$i.TXT"
    echo "RUN $call>> OUT.TXT"
    echo 'if errorlevel 255 echo status 255>> OUT.TXT'
    echo "set > A$i.TXT"
    echo 'MEMSTATE >> OUT.TXT'
    i=$((i + 1))
  done
  echo 'set MORVIK_TEST_FAULT=noxms'
  echo "echo ::$i::>> OUT.TXT"
  echo 'C:\BIN\MORVIKT.EXE X=add(1,2)'
  echo 'echo %X%>> OUT.TXT'
  echo 'set MORVIK_TEST_FAULT='
  echo 'set X='
  # The help, from C:\WORK, which holds no MORVIK.DOC.
  echo 'cd \WORK'
  echo "echo ::20::>> C:\\OUT.TXT"
  echo 'C:\RUN.COM C:\BIN\MORVIK.EXE help(add)>> C:\OUT.TXT'
  echo "echo ::21::>> C:\\OUT.TXT"
  echo 'C:\RUN.COM C:\BIN\MORVIK.EXE help()>> C:\OUT.TXT'
  echo "echo ::22::>> C:\\OUT.TXT"
  echo 'C:\RUN.COM C:\BIN\MORVIK.EXE help(nosuch)>> C:\OUT.TXT'
  echo 'cd \'
  # ver, rand, the clock.
  echo "echo ::23::>> OUT.TXT"
  echo 'C:\BIN\MORVIK echo(concat(ver(),/,ver(major),/,ver(minor),/,ver(both)))>> OUT.TXT'
  echo 'set MORVIK_DOSVER=3.30'
  echo 'C:\BIN\MORVIK echo(concat(ver(),/,ver(minor)))>> OUT.TXT'
  echo 'set MORVIK_DOSVER='
  echo "echo ::24::>> OUT.TXT"
  echo 'C:\BIN\MORVIK echo(rand(6) rand(6) rand(6) rand(6) rand(6) rand(6) rand(6) rand(6) rand(6) rand(6) rand(1))>> OUT.TXT'
  echo "echo ::25::>> OUT.TXT"
  echo 'C:\BIN\MORVIK echo(date(Y-0M-0d 0H:0m:0s))>> OUT.TXT'
  echo 'C:\BIN\MORVIK echo(date())>> OUT.TXT'
  echo 'C:\BIN\MORVIK echo(time(0H:0m))>> OUT.TXT'
  # batch: CR LF lines, and a line that fails.
  echo 'set CAPTURE_RUN=C:\BIN\MORVIK.EXE'
  echo 'set CAPTURE_VAR=BA BB BL BD BE BF'
  echo 'cd \WORK'
  echo "echo ::26::>> C:\\OUT.TXT"
  echo 'C:\CAPTURE.COM batch(SETUP.MVK)>> C:\OUT.TXT'
  echo "echo ::27::>> C:\\OUT.TXT"
  echo 'C:\CAPTURE.COM batch(BAD.MVK)>> C:\OUT.TXT'
  echo 'cd \'
  # level: the status, and IF ERRORLEVEL on the next line.
  echo 'set CAPTURE_VAR='
  echo "echo ::28::>> OUT.TXT"
  echo 'CAPTURE.COM level(300)>> OUT.TXT'
  echo "echo ::29::>> OUT.TXT"
  echo 'C:\BIN\MORVIK level(3)'
  echo 'if errorlevel 3 if not errorlevel 4 echo errorlevel 3>> OUT.TXT'
  echo 'if errorlevel 4 echo errorlevel 4 or more>> OUT.TXT'
  # The devices, each between two readings of DOS's clock.
  echo 'set CAPTURE_VAR=X'
  echo 'set X=kept'
  i=40
  for entry in "${device_runs[@]}"; do
    IFS='|' read -r call _ <<<"$entry"
    echo 'set X=kept'
    echo "echo ::$i::>> OUT.TXT"
    echo 'CLOCK >> OUT.TXT'
    echo "CAPTURE.COM X=$call>> OUT.TXT"
    echo 'CLOCK >> OUT.TXT'
    i=$((i + 1))
  done
  # 70, 71: /? and an unknown option.
  echo 'set CAPTURE_VAR='
  echo "echo ::70::>> OUT.TXT"
  echo 'CAPTURE.COM /?>> OUT.TXT'
  echo "echo ::71::>> OUT.TXT"
  echo 'CAPTURE.COM --helpp>> OUT.TXT'
} >"$root.lines"
dos_bat "$c/T.BAT" <"$root.lines"
before=$(date -u +%s)
dos_run "$root"
after=$(date -u +%s)
dos_sections
section() { printf '%s' "${dos_section[$1]%$'\n'}"; }

# A MEMSTATE line's largest free block, in paragraphs.
conv() { [[ $1 =~ ^conv\ ([0-9A-F]{4}) ]] && echo $((16#${BASH_REMATCH[1]})); }

# 1: a child of exec finds all but what MORVIK keeps below 1 MB (its PSP,
# its start and the transfer buffer, its environment): at most 16 KB.
mapfile -t lines <<<"$(section 1)"
by_command=$(conv "${lines[0]-}")
by_exec=$(conv "${lines[1]-}")
if [ -n "$by_command" ] && [ -n "$by_exec" ]; then
  kept=$(((by_command - by_exec) * 16))
  echo "MORVIK keeps $kept bytes of conventional memory while exec runs a child"
  [ "$kept" -gt 0 ] && [ "$kept" -le 16384 ] || fail "exec: MORVIK keeps $kept bytes below 1 MB, over 16 KB"
  expect "exec: the child's status" "${lines[2]-}" 0
else
  fail "exec: no states of memory: $(section 1)"
fi

# 2..: the forced points.
i=2
for entry in "${faults[@]}"; do
  IFS='|' read -r fault call message <<<"$entry"
  mapfile -t lines <<<"$(section $i)"
  what="MORVIK_TEST_FAULT=$fault $call"
  n=${#lines[@]}
  got=$(printf '%s\n' "${lines[@]:1:n-2}" | sed -e 's/, or [0-9]* KB of/, or N KB of/' \
    -e 's/exception \([0-9A-F][0-9A-F]\) at [0-9A-F]*h$/exception \1 at ADDRESS/')
  expect "$what: written" "$got" "${message:+$message$'\n'}status 255"
  [[ ${lines[0]-} == conv* ]] || fail "$what: no state of the machine before"
  expect "$what: the machine after" "${lines[n - 1]-}" "${lines[0]-}"
  [[ ${lines[0]-} == *' ticks ' ]] || fail "$what: the clock stands still: ${lines[0]-}"
  expect "$what: COMMAND's block after" "$(tr -d '\r' <"$c/A$i.TXT")" "$(tr -d '\r' <"$c/B$i.TXT")"
  grep -qx 'X=kept' <(tr -d '\r' <"$c/A$i.TXT") || fail "$what: X not kept"
  i=$((i + 1))
done
expect "noxms where the image fits: the value" "$(section $i)" 3

# 20..22: the help as the Linux edition shows it from the same MORVIK.DOC.
linux_help() { (cd "$TMP" && MORVIK_DOC=$doc "$LINUX_MORVIK" "$1" 2>&1); }
expect "help(add)" "$(section 20)" "$(linux_help 'help(add)')"
expect "help()" "$(section 21)" "$(linux_help 'help()')"
expect "help(nosuch)" "$(section 22)" "$(linux_help 'help(nosuch)')"

# 23: DOSBox's DOS is 5.0; MORVIK_DOSVER stands for it.
expect "ver" "$(section 23)" '5.0/5/0/5.0
3.30/30'

# 24: ten throws of a die, and rand(1).
read -ra throws <<<"$(section 24)"
expect "rand: how many" "${#throws[@]}" 11
distinct=$(printf '%s\n' "${throws[@]:0:10}" | sort -u | wc -l)
for t in "${throws[@]:0:10}"; do [[ $t =~ ^[0-5]$ ]] || fail "rand(6) gave $t"; done
[ "$distinct" -gt 1 ] || fail "rand(6) gave ten times ${throws[0]-}"
expect "rand(1)" "${throws[10]-}" 0

# 25: DOS's clock (DOSBox's is the host's, in UTC here) against this one's.
mapfile -t lines <<<"$(section 25)"
stamp=$(date -u -d "${lines[0]-}" +%s 2>/dev/null)
if [ -z "$stamp" ] || [ "$stamp" -lt $((before - 2)) ] || [ "$stamp" -gt $((after + 2)) ]; then
  fail "date(Y-0M-0d 0H:0m:0s) gave [${lines[0]-}], not between $(date -u -d @"$before" '+%F %T') and $(date -u -d @"$after" '+%F %T')"
fi
expect "date()" "${lines[1]-}" "$(LC_ALL=C date -u -d @"$stamp" '+%A, %B %-d, %Y')"
expect "time(0H:0m)" "${lines[2]-}" "$(date -u -d @"$stamp" +%H:%M)"

# 26, 27: batch files of CR LF lines; the failing one stops at its line
# and keeps what the lines before it stored.
dos_report 26
expect "batch(SETUP.MVK): errorlevel" "$dos_rc" 0
expect "batch(SETUP.MVK): written" "$dos_text" ''
expect "batch(SETUP.MVK): values" "${dos_var[BA]-}/${dos_var[BB]-}/${dos_var[BL]-}" 3/6/1
dos_report 27
expect "batch(BAD.MVK): errorlevel" "$dos_rc" 255
expect "batch(BAD.MVK): written" "$dos_text" 'nosuch(1): unknown function
batch file aborted at line 2'
expect "batch(BAD.MVK): values" "${dos_var[BD]-}/${dos_var[BE]-}/${dos_var[BF]-}" '4/<unset>/<unset>'

# 28, 29: level.
dos_report 28
expect "level(300): errorlevel" "$dos_rc" 44
expect "level(300): written" "$dos_text" ''
expect "level(3) and IF ERRORLEVEL" "$(section 29)" 'errorlevel 3'

# 40..: the devices DOS drives. A section: CLOCK's line, CAPTURE's report,
# CLOCK's line.
i=40
for entry in "${device_runs[@]}"; do
  IFS='|' read -r call rc written value ticks <<<"$entry"
  read -r least most <<<"$ticks"
  mapfile -t lines <<<"$(section $i)"
  n=${#lines[@]}
  read -r t0 _ <<<"${lines[0]-}"
  read -r t1 _ <<<"${lines[n - 1]-}"
  dos_section[i]=$(printf '%s\n' "${lines[@]:1:n-2}")
  dos_report $i
  expect "$call: errorlevel" "$dos_rc" "$rc"
  expect "$call: written" "$dos_text" "$written"
  expect "$call: X" "${dos_var[X]-}" "$value"
  if [[ $t0 =~ ^[0-9]+$ && $t1 =~ ^[0-9]+$ ]]; then
    took=$((t1 - t0))
    [ "$took" -ge "$least" ] && [ "$took" -le "$most" ] || fail "$call: $took ticks by DOS's clock, not $least to $most"
  else
    fail "$call: no readings of DOS's clock: ${lines[*]}"
  fi
  i=$((i + 1))
done

# 70, 71: /? is the usage text, status 0; an unknown option the same after
# its message, status 255.
dos_report 70
expect "/?: errorlevel" "$dos_rc" 0
expect "/?: the first line" "${dos_text%%$'\n'*}" "Usage: morvik NAME=expression     store the value of the expression"
[[ $dos_text == *'MORVIK X=add(%X%,1)'* ]] || fail "/?: not the DOS usage text: $dos_text"
dos_report 71
expect "--helpp: errorlevel" "$dos_rc" 255
expect "--helpp: the first lines" "$(printf '%s\n' "$dos_text" | head -2)" "morvik: unknown option --helpp
Usage: morvik NAME=expression     store the value of the expression"
finish
