#!/usr/bin/env bash
# The DOS edition's master environment in DOSBox: stores that COMMAND.COM's
# %X%, SET and IF see on the next line, the listing, a store too large for
# the shell's 1,088-byte block refused with the block unchanged, COMMAND /C
# keeping its own copy, and exec of a DOS program and of MORVIK.EXE itself
# (the child edits COMMAND's block, and its parent sees the change). All of
# it twice: on DOSBox's default machine and on a 386 with the normal core.
#   master_test.sh MORVIK.EXE DOSBOX NASM
MORVIK_EXE=$(realpath "$1")
DOSBOX=$2
NASM=$3
. "$(dirname "$0")/../lib.sh"
. "$(dirname "$0")/run.sh"
root=$TMP/master
drive=$root/c
dos_drives "$root"
cp "$MORVIK_EXE" "$drive/MORVIK.EXE"

# Two test programs: EXIT3.COM ends with exit code 3; TAIL.COM writes its
# command tail between brackets and ends with 0.
cat >"$TMP/exit3.asm" <<'EOF'
org 100h
  mov ax, 4C03h
  int 21h
EOF
cat >"$TMP/tail.asm" <<'EOF'
org 100h
  mov ah, 40h
  mov bx, 1
  mov cx, 1
  mov dx, open
  int 21h
  mov ah, 40h
  mov bx, 1
  xor ch, ch
  mov cl, [80h]
  mov dx, 81h
  int 21h
  mov ah, 40h
  mov bx, 1
  mov cx, 3
  mov dx, close
  int 21h
  mov ax, 4C00h
  int 21h
open: db '['
close: db ']', 13, 10
EOF
"$NASM" -f bin -o "$drive/EXIT3.COM" "$TMP/exit3.asm" && "$NASM" -f bin -o "$drive/TAIL.COM" "$TMP/tail.asm" ||
  { fail "nasm could not assemble the test programs"; finish; }

hundred=$(printf 'v%.0s' {1..100})
{
  # A store, seen by %X%, SET and IF on the next lines.
  echo 'MORVIK X=add(len(abc),2)'
  echo 'echo errorlevel after store >> OUT.TXT'
  echo 'if errorlevel 1 echo failed >> OUT.TXT'
  echo 'echo X is %X% >> OUT.TXT'
  echo 'set > SET1.TXT'
  echo 'if "%X%"=="5" echo IF sees 5 >> OUT.TXT'
  echo 'MORVIK name=abc'
  echo 'echo NAME is %NAME% >> OUT.TXT'
  echo 'MORVIK NAME='
  echo 'echo NAME is [%NAME%] >> OUT.TXT'
  echo 'MORVIK T=tenv()'
  echo 'echo capacity %T% >> OUT.TXT'
  echo 'MORVIK T='
  # The listing: the block as SET shows it.
  echo 'set > SET2.TXT'
  echo 'MORVIK > LIST.TXT'
  # COMMAND /C edits its own copy, which ends with it.
  echo 'COMMAND /C MORVIK C1=inner'
  echo 'echo C1 is [%C1%] >> OUT.TXT'
  echo 'echo @echo off > INNER.BAT'
  echo 'echo MORVIK C2=add(1,2) >> INNER.BAT'
  echo 'echo echo inside C2 is %%C2%% >> INNER.BAT'
  echo 'COMMAND /C INNER.BAT >> OUT.TXT'
  echo 'echo C2 is [%C2%] >> OUT.TXT'
  # exec: a DOS program's exit code, as a value and as MORVIK's own status
  # through level, its tail, a batch file refused, and MORVIK.EXE itself,
  # whose store the parent sees at once.
  echo 'MORVIK R=exec(EXIT3.COM)'
  echo 'echo exit3 gives %R% >> OUT.TXT'
  echo 'MORVIK level(exec(EXIT3.COM))'
  echo 'if errorlevel 3 if not errorlevel 4 echo errorlevel 3 >> OUT.TXT'
  echo 'MORVIK R=exec(TAIL  a   b) >> OUT.TXT'
  echo 'echo tail gives %R% >> OUT.TXT'
  echo 'MORVIK R=exec(INNER.BAT)'
  echo 'if errorlevel 255 echo batch refused >> OUT.TXT'
  echo 'echo R is still %R% >> OUT.TXT'
  echo 'MORVIK R=if(exec(MORVIK.EXE K=add(3,4)),failed,trans(K))'
  echo 'if not errorlevel 1 echo exec of MORVIK: errorlevel 0 >> OUT.TXT'
  echo 'echo the parent sees %R% K is %K% >> OUT.TXT'
  echo 'MORVIK R='
  echo 'MORVIK K='
  # Fill the block to its last byte: each A entry takes 104 bytes, and the
  # last store takes what is left (an entry NAME=VALUE and its NUL). The
  # refused store is then run through CAPTURE, which reports Y.
  echo 'set CAPTURE_VAR=Y'
  for i in 1 2 3 4 5 6 7 8 9 10; do
    echo "MORVIK A$i=$hundred"
    echo "if errorlevel 1 goto full"
  done
  echo ':full'
  echo "MORVIK Z=left(sub(env(),3),$hundred)"
  echo 'if errorlevel 1 echo exact fit failed >> OUT.TXT'
  echo 'echo free after exact fit: >> OUT.TXT'
  echo 'MORVIK echo(env()) >> OUT.TXT'
  echo 'set > SET3.TXT'
  echo 'echo ::1::>> OUT.TXT'
  echo 'CAPTURE.COM Y=1>> OUT.TXT'
  echo 'echo ::2::>> OUT.TXT'
  echo 'if errorlevel 255 echo full block refused >> OUT.TXT'
  echo 'set > SET4.TXT'
  echo 'MORVIK Z=1'
  echo 'if errorlevel 1 echo Z replaced failed >> OUT.TXT'
  echo 'echo Z is %Z% >> OUT.TXT'
} >"$root.lines"

expected='errorlevel after store
X is 5
IF sees 5
NAME is abc
NAME is []
capacity 1088
C1 is []
inside C2 is 3
C2 is []
exit3 gives 3
errorlevel 3
[ a b]
tail gives 0
batch refused
R is still 0
exec of MORVIK: errorlevel 0
the parent sees 7 K is 7
free after exact fit:
0'

dos_file() { tr -d '\r' <"$drive/$1" 2>/dev/null; }

for cpu in 'core=auto' $'cputype=386\ncore=normal'; do
  machine="[cpu] ${cpu//$'\n'/ }"
  rm -f "$drive"/*.TXT
  dos_bat "$drive/T.BAT" <"$root.lines"
  DOS_CPU=$cpu dos_run "$root"
  dos_sections
  expect "$machine: the batch file's lines" "${dos_section[0]%$'\n'}" "$expected"
  dos_report 1
  expect "$machine: the store into a full block: errorlevel" "$dos_rc" 255
  expect "$machine: the store into a full block: written" "$dos_text" 'Not enough environment space'
  expect "$machine: the store into a full block: Y" "${dos_var[Y]-<no report>}" '<unset>'
  expect "$machine: after the refusal" "${dos_section[2]%$'\n'}" 'full block refused
Z is 1'

  grep -qx 'X=5' <(dos_file SET1.TXT) || fail "$machine: SET does not show X=5"
  expect "$machine: the listing against SET's" "$(dos_file LIST.TXT)" "$(dos_file SET2.TXT)"
  # Byte for byte: DOS's text mode ends each line with CR LF, as SET does.
  cmp -s "$drive/LIST.TXT" "$drive/SET2.TXT" || fail "$machine: the listing's bytes differ from SET's: $(od -c "$drive/LIST.TXT" | head -3)"
  grep -q '^Z=v' <(dos_file SET3.TXT) || fail "$machine: the exact fit was not stored"
  expect "$machine: the block after the refused store" "$(dos_file SET4.TXT)" "$(dos_file SET3.TXT)"
done
finish
