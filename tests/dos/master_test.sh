#!/usr/bin/env bash
# The DOS edition's master environment in DOSBox: stores that COMMAND.COM's
# %X%, SET and IF see on the next line, the listing, a store too large for
# the shell's 1,088-byte block refused with the block unchanged, COMMAND /C
# keeping its own copy, and exec of a DOS program and of MORVIK.EXE itself
# (the child edits COMMAND's block, and its parent sees the change).
# Usage: tests/dos/master_test.sh MORVIK.EXE   (needs dosbox and nasm)
set -u
exe=${1:?usage: master_test.sh MORVIK.EXE}
for tool in dosbox nasm; do
  command -v "$tool" >/dev/null || { echo "master_test: $tool not found" >&2; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
drive=$work/c
mkdir -p "$drive"
cp "$exe" "$drive/MORVIK.EXE"

# Two test programs: EXIT3.COM ends with exit code 3; TAIL.COM writes its
# command tail between brackets and ends with 0.
cat >"$work/exit3.asm" <<'EOF'
org 100h
  mov ax, 4C03h
  int 21h
EOF
cat >"$work/tail.asm" <<'EOF'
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
nasm -f bin -o "$drive/EXIT3.COM" "$work/exit3.asm" && nasm -f bin -o "$drive/TAIL.COM" "$work/tail.asm" || exit 1

hundred=$(printf 'v%.0s' {1..100})
{
  echo '@echo off'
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
  # exec: a DOS program's exit code, its tail, a batch file refused, and
  # MORVIK.EXE itself, whose store the parent sees at once.
  echo 'MORVIK R=exec(EXIT3.COM)'
  echo 'echo exit3 gives %R% >> OUT.TXT'
  echo 'MORVIK R=exec(TAIL  a   b) >> OUT.TXT'
  echo 'echo tail gives %R% >> OUT.TXT'
  echo 'MORVIK R=exec(INNER.BAT)'
  echo 'if errorlevel 255 echo batch refused >> OUT.TXT'
  echo 'echo R is still %R% >> OUT.TXT'
  echo 'MORVIK R=if(exec(MORVIK.EXE K=add(3,4)),failed,trans(K))'
  echo 'echo the parent sees %R% K is %K% >> OUT.TXT'
  echo 'MORVIK R='
  echo 'MORVIK K='
  # Fill the block to its last byte: each A entry takes 104 bytes.
  for i in 1 2 3 4 5 6 7 8 9; do
    echo "MORVIK A$i=$hundred"
    echo "if errorlevel 1 goto full"
  done
  echo ':full'
  echo "MORVIK Z=left($hundred,sub(env(),3))"
  echo 'if errorlevel 1 echo exact fit failed >> OUT.TXT'
  echo 'echo free after exact fit: >> OUT.TXT'
  echo 'MORVIK echo(env()) >> OUT.TXT'
  echo 'set > SET3.TXT'
  echo 'MORVIK Y=1'
  echo 'if errorlevel 255 echo full block refused >> OUT.TXT'
  echo 'set > SET4.TXT'
  echo 'MORVIK Z=1'
  echo 'if errorlevel 1 echo Z replaced failed >> OUT.TXT'
  echo 'echo Z is %Z% >> OUT.TXT'
} | sed 's/$/\r/' >"$drive/T.BAT"

cat >"$work/dosbox.conf" <<EOF
[cpu]
core=normal
cycles=max
[autoexec]
mount c "$drive"
c:
call T.BAT
exit
EOF
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 dosbox -conf "$work/dosbox.conf" -noconsole -exit >/dev/null 2>&1

fails=0
fail() {
  echo "master_test: $*" >&2
  fails=$((fails + 1))
}
dos_text() { tr -d '\r' <"$drive/$1" 2>/dev/null; }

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
[ a b]
tail gives 0
batch refused
R is still 0
the parent sees 7 K is 7
free after exact fit:
0
full block refused
Z is 1'
actual=$(dos_text OUT.TXT)
[ "$actual" = "$expected" ] || fail "the batch file's lines:
$(diff <(echo "$expected") <(echo "$actual"))"

grep -qx 'X=5' <(dos_text SET1.TXT) || fail "SET does not show X=5"
[ "$(dos_text LIST.TXT)" = "$(dos_text SET2.TXT)" ] || fail "the listing differs from SET's:
$(diff <(dos_text SET2.TXT) <(dos_text LIST.TXT))"
grep -q '^Z=' <(dos_text SET3.TXT) || fail "the exact fit was not stored"
cmp -s "$drive/SET3.TXT" "$drive/SET4.TXT" || fail "the refused store changed the block:
$(diff <(dos_text SET3.TXT) <(dos_text SET4.TXT))"

[ "$fails" -eq 0 ] || exit 1
echo "master_test: all passed"
