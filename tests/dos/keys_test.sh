#!/usr/bin/env bash
# char and string on DOS, in DOSBox: keys put into the BIOS keyboard buffer
# (STUFF.COM) before each call, as if typed, and files on the standard input
# (< FILE). What the call wrote on both streams (CAPTURE.COM; string's echo
# is DOS's own, on the standard output), its status and the value stored.
# One DOSBox run.
#   keys_test.sh MORVIK.EXE DOSBOX NASM
MORVIK_EXE=$(realpath "$1")
DOSBOX=$2
NASM=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../lib.sh"
. "$here/run.sh"
root=$TMP/keys
c=$root/c
dos_drives "$root"
cp "$MORVIK_EXE" "$c/MORVIK.EXE"
"$NASM" -f bin -o "$c/STUFF.COM" "$here/stuff.asm" || { fail "nasm could not assemble stuff.asm"; finish; }
printf 'A=char(,yn)\r\nB=string(,9)\r\nC=char()\r\nK=concat(trans(A),/,trans(B),/,trans(C),/,char())\r\n' >"$c/KEYS.MVK"
printf 'echo(Type:)\r\nK=string(,5)\r\n' >"$c/ECHO.MVK"

# KEYS (STUFF's notation) | the standard input: the console, or "<" and the
# bytes of a file (printf's notation) | the call | what it wrote (printf's
# %b) | K afterwards (empty: not set). Each case takes all the keys it is
# given, so that the next starts with an empty buffer.
cases=(
  'y||K=char(Go?,yn)|Go? y|y'
  # a key not in the set, one of the wrong case, F1, Tab: each a bell
  'xY\f\tn||K=char(,yn)|\a\a\a\an|n'
  '?||K=char()|?|?'
  # Ctrl-C, Enter and Esc end it with nothing taken
  '\c||K=char()| |'
  '\n||K=char(,yn)| |'
  '\e||K=char(Go?)|Go?  |'
  # the count-down, shown for each second left, and the time-out
  '||K=char(,,2)|2\b1\b |'
  'n||K=char(,yn,5)|5\bn|n'
  # DOS's buffered input: its echo and a backspace, then the new line
  'abc\n||K=string(Name,5)|Name abc|abc'
  'abx\bc\n||K=string(,5)|abx\b \bc|abc'
  '\n||K=string(Name)|Name |'
  # what the run wrote before, ahead of DOS's echo on the same stream
  'abc\n||batch(ECHO.MVK)|Type:\nabc|abc'
  # a file's bytes are the keys
  '|<xy|K=char(,yn)|\ay|y'
  '|<hello world\r\n|K=string(Name,5)|Name hello\a\a\a\a\a\a|hello'
  '|<|K=char(,yn)| |'
  # each read takes no more than its key or its line: CR LF is one Enter
  '|<yabc\r\nz|batch(KEYS.MVK)|y\nabc\nz\n |y/abc/z/'
)

{
  echo 'set CAPTURE_VAR=K'
  i=1
  for entry in "${cases[@]}"; do
    IFS='|' read -r keys input call _ <<<"$entry"
    redirect=
    if [ -n "$input" ]; then
      printf "${input#<}" >"$c/IN$i.TXT"
      redirect=" < IN$i.TXT"
    fi
    echo "echo ::$i::>> OUT.TXT"
    echo 'set K='
    [ -n "$keys" ] && echo "STUFF $keys>> OUT.TXT"
    echo "CAPTURE $call$redirect >> OUT.TXT"
    i=$((i + 1))
  done
} >"$root.lines"
dos_bat "$c/T.BAT" <"$root.lines"
dos_run "$root"
dos_sections

i=1
for entry in "${cases[@]}"; do
  IFS='|' read -r keys input call written value <<<"$entry"
  what="$call${input:+ <file}${keys:+ after $keys}"
  dos_report $i
  expect "$what: errorlevel" "$dos_rc" 0
  expect "$what: written" "$dos_text" "$(printf '%b' "$written")"
  expect "$what: K" "${dos_var[K]-}" "${value:-<unset>}"
  i=$((i + 1))
done
# DOS's buffered input echoes the CR that ends the line (the new line after
# it is string's, CR LF in DOS's text mode); a line edited key by key would
# not.
grep -qx $'Name abc\r\r' "$c/OUT.TXT" || fail "string(Name,5) on the console: no CR echoed, not DOS's buffered input"
finish
