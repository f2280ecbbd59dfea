#!/usr/bin/env bash
# The DOS edition's file, path, drive and search functions in DOSBox,
# headless, on a small tree mounted as drives C and D: each case's value
# (or its failure on the error stream, through CAPTURE.COM) against what the
# Linux edition gives on the same tree (tests/files_test.sh), and the tree
# afterwards. One DOSBox run for all cases; CAPTURE.COM (capture.asm) gives
# each run's status, both its streams and the value stored.
# Usage: tests/dos/fs_check.sh MORVIK.EXE   (status 77: nothing to test)
set -u
exe=${1:?usage: fs_check.sh MORVIK.EXE}
here=$(cd "$(dirname "$0")" && pwd)
for tool in dosbox nasm; do
  command -v "$tool" >/dev/null || { echo "fs_check: no $tool: skipped"; exit 77; }
done
[ -f "$exe" ] || { echo "fs_check: no $exe: skipped"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
c=$work/c d=$work/d
deep=A1234567/B1234567/C1234567/D1234567/E1234567/F1234567/G1234567  # 62 characters
mkdir -p "$c/work/sub" "$c/bin" "$c/$deep" "$c/bin/FOLDER.COM" "$d/inner"
nasm -f bin -o "$c/CAPTURE.COM" "$here/capture.asm" || exit 1
cp "$exe" "$c/MORVIK.EXE"
printf '\xb8\x03\x4c\xcd\x21' >"$c/bin/EXIT3.COM"  # mov ax,4C03h; int 21h
printf '\xb8\x04\x4c\xcd\x21' >"$c/bin/EXIT3.EXT"
printf '\xb8\x05\x4c\xcd\x21' >"$c/work/EXIT3.COM"
printf 'deep\r\n' >"$c/$deep/deep.txt"
printf 'inner\r\n' >"$d/inner/in.txt"
printf 'one\r\ntwo\r\nthree\r\n' >"$c/work/notes.txt"
printf 'echo a\r\n' >"$c/work/B.BAT"
printf 'echo b\r\n' >"$c/work/a.bat"
printf '\x34\x12\x78\x56' >"$c/work/data.bin"
printf 'old\r\n\x1a' >"$c/work/ctrlz.txt"
cp "$c/work/data.bin" "$d/copy.bin"
TZ=UTC touch -d '2001-02-03 04:05:07' "$c/work/notes.txt"

# The cases: EXPRESSION|VALUE (empty: nothing stored), EXPRESSION|# (a
# number), or EXPRESSION|-MESSAGE for a failure (status 255, nothing stored).
# No '%', '<', '>' or '|' in the expressions.
cases=$(cat <<'TABLE'
full(notes.txt)|C:\WORK\notes.txt
concat(drive(full(x)),path(full(x)),name(full(x)),ext(full(x.y)))|C:\WORK\x.y
dir()|C:\WORK
dir(c:sub)|C:\WORK
dir(d)|D:\INNER
expand(*.bat)|C:\WORK\A.BAT
expand(*.bat,2)|C:\WORK\B.BAT
expand(*.bat,3)|
expand(..\*.*)|C:..\CAPTURE.COM
expand(c:\bin\*.*)|c:\bin\EXIT3.COM
expand(c:\bin\*.*,3)|
expand(d:*.*)|d:\INNER\IN.TXT
read(d:in.txt)|inner
word(0,d:..\copy.bin)|4660
read(c:\a1234567\b1234567\c1234567\d1234567\e1234567\f1234567\g1234567\deep.txt)|deep
exist(c:\a1234567\b1234567\c1234567\d1234567\e1234567\f1234567\g1234567\deep.txt)|1
exec(exit3)|5
exec(exit3.ext)|-exec(exit3.ext): can't execute
exec(c:\bin\exit3)|3
exec(c:/bin/exit3.com)|3
exec(..\bin\exit3)|3
exec(nosuch)|-exec(nosuch): bad command or filename
exec(c:\bin\nosuch)|-exec(c:\bin\nosuch): bad command or filename
exec(folder)|-exec(folder): bad command or filename
exec(c:\bin\folder.com)|-exec(c:\bin\folder.com): bad command or filename
total(c:)|#
free(c:)|#
label(d)|INNER DISK
matches(*.*)|6
matches(sub\*.*)|0
matches(c:\*.com)|1
exist(..)|1
exist(c:\)|1
exist(d:\)|1
exist(*.bat)|0
exist(NOTES.TXT)|1
exist(notes.txt\)|0
exist(sub\)|1
exist(sub/)|1
exist(e:\x)|0
size(notes.txt)|17
size(..\MORVIK.EXE)|@SIZE
fdate(notes.txt)|2001-02-03 04:05:06
fdate(d:\)|1980-01-01 00:00:00
fdate(d:)|-fdate(d:): can't open
exist(d:)|0
attr(d:)|16
diff(data.bin,d:\copy.bin)|0
diff(data.bin,d:copy.bin)|2
diff(data.bin,notes.txt)|3
diff(nothing,data.bin)|1
diff(notes.txt\,notes.txt)|1
attr(notes.txt)|32
attr(sub)|16
attr(sub\)|16
attr(c:\)|16
label()|C_DRIVE
lines(notes.txt)|3
read(notes.txt,2)|two
read(notes.txt,lines(notes.txt))|three
long(0,data.bin)|1450709556
word(0,d:\copy.bin)|4660
word(2,d:\copy.bin)|22136
line(5,notes.txt)|two
write(sub\log.txt,a, b)|a, b
write(sub\log.txt)|
read(sub\log.txt)|a, b
lines(sub\log.txt)|2
write(ctrlz.txt,new)|new
lines(ctrlz.txt)|2
read(ctrlz.txt,2)|new
write(d:\new.txt,x)|x
read(d:\new.txt)|x
read(notes.txt,7)|-read(notes.txt,7): only 3 lines in file
size(missing)|-size(missing): can't open
fdate(*.bat)|-fdate(*.bat): can't open
diff(sub,sub)|-diff(sub,sub): can't open sub
attr(missing)|-attr(missing): path or file name not found
attr(notes.txt\)|-attr(notes.txt\): path or file name not found
lines(missing)|-lines(missing): can't open
lines(sub)|-lines(sub): can't open
lines(sub\)|-lines(sub\): can't open
byte(4,data.bin)|-byte(4,data.bin): can't read
line(17,notes.txt)|-line(17,notes.txt): can't read
read(notes.txt\)|-read(notes.txt\): can't open
write(nodir\x,y)|-write(nodir\x,y): can't open
write(new.txt\,more)|-write(new.txt\,more): can't open
write(sub,more)|-write(sub,more): can't open
read(q:\x.txt)|-read(q:\x.txt): can't open
TABLE
)

{
  printf '@echo off\r\ncd \\work\r\ncd d:\\inner\r\nset PATH=Z:\\;C:\\BIN\r\n'
  printf 'set CAPTURE_RUN=C:\\MORVIK.EXE\r\nset CAPTURE_VAR=X\r\n'
  n=0
  while IFS= read -r row; do
    n=$((n + 1))
    printf 'echo #%d >> \\OUT.TXT\r\nset X=\r\n..\\CAPTURE X=%s >> \\OUT.TXT\r\n' "$n" "${row%%|*}"
  done <<<"$cases"
  printf 'cd \\\r\nset PATH=Z:\\\r\n'
} >"$c/T.BAT"

cat >"$work/dosbox.conf" <<EOF
[cpu]
cycles=max
[autoexec]
mount c "$c"
mount d "$d" -label "INNER DISK"
c:
call T.BAT
exit
EOF
TZ=UTC SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 dosbox -conf "$work/dosbox.conf" -noconsole -exit >"$work/dosbox.log" 2>&1
[ -f "$c/OUT.TXT" ] || { echo "fs_check: DOSBox wrote nothing"; cat "$work/dosbox.log"; exit 1; }

fails=0
n=0
size=$(stat -c %s "$exe")
while IFS= read -r row; do
  n=$((n + 1))
  expr=${row%%|*} want=${row#*|}
  want=${want//@SIZE/$size}
  got=$(awk -v n="$n" '$0 == "#" n "\r" {on = 1; next} /^#[0-9]+\r$/ {on = 0} on' "$c/OUT.TXT" | tr -d '\r' | grep -v '^$')
  case $want in
    -*) expected="${want#-}"$'\n'"@rc=255"$'\n'"@X" ;;
    '#') [[ $got =~ ^@rc=0$'\n'@X=[0-9]+$ ]] && expected=$got || expected=$'@rc=0\n@X=a number' ;;
    '') expected=$'@rc=0\n@X' ;;
    *) expected=$'@rc=0\n@X='"$want" ;;
  esac
  if [ "$got" != "$expected" ]; then
    printf 'FAIL %s\n  want: %s\n  got:  %s\n' "$expr" "${expected//$'\n'/ / }" "${got//$'\n'/ / }"
    fails=$((fails + 1))
  fi
done <<<"$cases"

# The tree afterwards: CR LF written, the Ctrl-Z gone before the new line,
# nothing made through a name that ends in a separator.
check() {
  if [ "$2" != "$3" ]; then
    printf 'FAIL %s\n  want: %s\n  got:  %s\n' "$1" "$3" "$2"
    fails=$((fails + 1))
  fi
}
check 'write ends lines with CR LF' "$(od -An -c "$c/work/sub/LOG.TXT" | tr -s ' ')" ' a , b \r \n \r \n'
check 'the Ctrl-Z removed before appending' "$(od -An -c "$c/work/ctrlz.txt" | tr -s ' ')" ' o l d \r \n n e w \r \n'
check 'nothing created through a trailing separator' "$(LC_ALL=C ls "$c/work" | tr '\n' ' ')" 'B.BAT EXIT3.COM a.bat ctrlz.txt data.bin notes.txt sub '
echo "fs_check: $n cases, $fails failures"
[ "$fails" -eq 0 ]
