#!/usr/bin/env bash
# char and string on a real console: Wine gives a program started from a
# terminal a console of its own on that terminal, so the test runs Wine on a
# pseudo-terminal and types on its other side.
#   console_test.sh MORVIK_EXE WINE CONSOLERUN_EXE
# CONSOLERUN_EXE is the tests' helper (doslayer/win32/console_run_test.cpp): it
# outlives the Ctrl-C that ends the program and reports the console's input
# mode before and after it.
absolute() { printf '%s/%s' "$(cd "$(dirname "$1")" && pwd)" "$(basename "$1")"; }
MORVIK_EXE=$(absolute "$1")
WINE=$2
CONSOLERUN_EXE=$(absolute "$3")
. "$(dirname "$0")/lib.sh"
cd "$TMP" || exit 1
command -v python3 >/dev/null || { echo "python3 is missing: the console test is left out"; exit 0; }

# type_into LIMIT PROMPT KEYS [PROMPT KEYS]... -- PROGRAM ARGS...: runs the
# program on a pseudo-terminal; each time PROMPT shows, types KEYS (Python
# escapes, such as \x03). Sets $out (the screen, Wine's cursor sequences
# removed) and $rc.
type_into() {
  out=$(python3 - "$@" <<'PY'
import os, pty, re, select, sys, time
limit = float(sys.argv[1]); args = sys.argv[2:]
cut = args.index('--')
steps = [(args[i].encode(), args[i + 1].encode().decode('unicode_escape').encode('latin-1'))
         for i in range(0, cut, 2)]
argv = args[cut + 1:]
# What the screen shows: Wine's console draws a blank as a move of the
# cursor; its other sequences are left out.
def shown(screen):
    screen = re.sub(rb'\x1b\[([0-9]*)C', lambda m: b' ' * int(m.group(1) or b'1'), screen)
    return re.sub(rb'\x1b\[[0-9;?]*[A-Za-z]', b'', screen).replace(b'\r', b'')
pid, fd = pty.fork()
if pid == 0:
    os.execvp(argv[0], argv)
screen, seen, step, end = b'', 0, 0, time.time() + limit
while time.time() < end:
    if select.select([fd], [], [], 0.05)[0]:
        try:
            data = os.read(fd, 4096)
        except OSError:
            break
        if not data:
            break
        screen += data
    if step < len(steps):
        at = shown(screen).find(steps[step][0], seen)
        if at >= 0:
            seen = at + len(steps[step][0])
            time.sleep(0.3)
            os.write(fd, steps[step][1])
            step += 1
else:
    os.kill(pid, 9)
    screen += b'[timed out]'
os.waitpid(pid, 0)
sys.stdout.write(shown(screen).decode('latin-1'))
PY
)
  rc=$?
}

export WINEDEBUG=-all
: "${WINEPREFIX:=${TMPDIR:-/tmp}/morvik-wine-$(id -u)}"
export WINEPREFIX
cp "$MORVIK_EXE" morvik.exe
cp "$CONSOLERUN_EXE" consolerun.exe

# Keys typed into char and string in a batch file: a refused key rings the
# bell, Backspace takes a character back. (Ctrl-C cannot be typed as a key
# here: Wine's console leaves the terminal's interrupt key to the terminal,
# whose signal Wine makes the console's Ctrl-C event whatever the mode.)
printf '%s\r\n' '@echo off' 'set MORVIK_ROOM=rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr' \
  'morvik A=char(Pick,xyz)' 'morvik B=string(Name)' 'morvik K=char(Soon,,9)' \
  'echo values [%A%] [%B%] [%K%]' >typed.cmd
type_into 30 Pick 'qy' Name 'ab\x7fcd\r' Soon k -- "$WINE" cmd /c typed.cmd
case $out in
  *"values [y] [acd] [k]"*) ;;
  *) fail "keys typed into char and string: [$out]" ;;
esac
# The refused key is not shown (Wine's console sounds the bell, it does not
# pass it on to the terminal).
case $out in
  *q*) fail "the refused key was shown: [$out]" ;;
  *"Pick y"*) ;;
  *) fail "the key taken after a refused one: [$out]" ;;
esac

# With no key, char waits for its time-out on the console, and the mode is
# as it was afterwards.
new_block 4096
started=$(date +%s%N)
MORVIK_MASTER=$(win_path "$TMP/block") type_into 30 -- "$WINE" consolerun.exe morvik.exe 'W=char(Wait,,2)'
ms=$((($(date +%s%N) - started) / 1000000))
[ "$ms" -ge 1000 ] && [ "$ms" -lt 10000 ] || fail "char(Wait,,2) on the console took $ms ms"
if [[ $out =~ mode\ ([0-9a-f]+)\ ([0-9a-f]+)\ exit\ ([0-9a-f]+) ]]; then
  expect "the console's mode after the time-out" "${BASH_REMATCH[2]}" "${BASH_REMATCH[1]}"
  expect "the exit code after the time-out" "${BASH_REMATCH[3]}" 0
else
  fail "char's time-out on the console: [$out]"
fi
expect "stored after the time-out" "$(block_entries)" ""

# Ctrl-C during string ends the program as Ctrl-C ends a console program,
# the console's mode as it was, nothing stored. (Windows's exit code is
# 0xC000013A; Wine's own handler of the event exits with 0.)
new_block 4096
MORVIK_MASTER=$(win_path "$TMP/block") type_into 30 Name 'ab' ab '\x03' -- "$WINE" consolerun.exe morvik.exe 'B=string(Name)'
if [[ $out =~ mode\ ([0-9a-f]+)\ ([0-9a-f]+)\ exit\ ([0-9a-f]+) ]]; then
  expect "the console's mode after Ctrl-C" "${BASH_REMATCH[2]}" "${BASH_REMATCH[1]}"
  case ${BASH_REMATCH[3]} in 0 | c000013a) ;; *) fail "the exit code after Ctrl-C: ${BASH_REMATCH[3]}" ;; esac
else
  fail "Ctrl-C during string: [$out]"
fi
expect "stored after Ctrl-C" "$(block_entries)" ""
finish
