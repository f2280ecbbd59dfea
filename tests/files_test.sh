#!/bin/bash
# Path, file-information and file-content functions end to end, on a small
# tree mounted as drives C and D.
MORVIK=$(realpath "$1")
. "$(dirname "$0")/lib.sh"

stored() {
  local e
  e=$(block_entries | grep -a "^$1=") || { echo '<unset>'; return; }
  printf '%s' "${e#*=}"
}

mkdir -p "$TMP/c/work/sub" "$TMP/c/Program Files" "$TMP/d"
printf 'one\r\ntwo\r\nthree\r\n' >"$TMP/c/work/notes.txt"
printf 'echo a\n' >"$TMP/c/work/B.BAT"
printf 'echo b\n' >"$TMP/c/work/a.bat"
: >"$TMP/c/work/.hidden.bat"
printf '\x34\x12\x78\x56' >"$TMP/c/work/data.bin"
cp "$TMP/c/work/data.bin" "$TMP/d/copy.bin"
TZ=UTC touch -d '2001-02-03 04:05:07' "$TMP/c/work/notes.txt"
export MORVIK_DRIVE_C=$TMP/c MORVIK_DRIVE_D=$TMP/d MORVIK_LABEL_C='work disk'
export TZ=UTC
cd "$TMP/c/work" || exit 1

new_block 4096
while IFS='|' read -r expr value; do
  run "X=$expr"
  expect "$expr: status" "$rc" 0
  expect "$expr: message" "$err" ''
  expect "$expr: value" "$(stored X)" "$value"
done <<'TABLE'
full(notes.txt)|C:\WORK\notes.txt
concat(drive(full(x)),path(full(x)),name(full(x)),ext(full(x.y)))|C:\WORK\x.y
dir(d)|D:\
dir()|C:\WORK
expand(*.bat)|C:\WORK\A.BAT
expand(*.bat,2)|C:\WORK\B.BAT
expand(*.bat,3)|<unset>
matches(*.*)|4
matches(sub\*.*)|0
exist(..)|1
exist(c:\)|1
exist(.hidden.bat)|1
exist(*.bat)|0
exist(..\progra~1)|1
size(notes.txt)|17
fdate(notes.txt)|2001-02-03 04:05:06
fdate(d:\)|1980-01-01 00:00:00
diff(data.bin,d:copy.bin)|0
diff(data.bin,notes.txt)|3
diff(nothing,data.bin)|1
attr(notes.txt)|32
attr(sub)|16
label()|WORK DISK
label(d)|<unset>
lines(notes.txt)|3
read(notes.txt,2)|two
read(notes.txt,lines(notes.txt))|three
long(0,data.bin)|1450709556
word(0,d:\copy.bin)|4660
word(2,d:\copy.bin)|22136
line(5,notes.txt)|two
write(sub\log.txt,a, b)|a, b
write(sub\log.txt)|<unset>
read(sub\log.txt)|a, b
TABLE
expect 'write ends lines with CR LF' "$(od -An -c "$TMP/c/work/sub/log.txt" | tr -s ' ')" ' a , b \r \n \r \n'
expect 'the hidden file was not touched' "$(stat -c %s "$TMP/c/work/.hidden.bat")" 0

# The host's local time: fdate follows TZ.
TZ=Asia/Tokyo run 'X=fdate(notes.txt)'
if [ -e /usr/share/zoneinfo/Asia/Tokyo ]; then
  expect 'fdate in local time' "$(stored X)" '2001-02-03 13:05:06'
fi

new_block 4096
deep=$(printf 'DIRNAMEX/%.0s' {1..14}); deep=${deep%/}  # 125 characters below the root
mkdir -p "$TMP/c/$deep"
while IFS='|' read -r where expr message; do
  (cd "$TMP/c/$where" && run "X=$expr" && printf '%s\n%s\n' "$rc" "$err") >"$TMP/o"
  expect "$expr: status" "$(sed -n 1p "$TMP/o")" 255
  expect "$expr: message" "$(sed -n 2p "$TMP/o")" "$message"
done <<TABLE
work|read(notes.txt,7)|read(notes.txt,7): only 3 lines in file
work|read(notes.txt,0)|read(notes.txt,0): invalid arguments
work|size(missing)|size(missing): can't open
work|fdate(*.bat)|fdate(*.bat): can't open
work|diff(notes.txt)|diff(notes.txt): invalid arguments
work|diff(sub,sub)|diff(sub,sub): can't open sub
work|attr(missing)|attr(missing): path or file name not found
work|label(1)|label(1): invalid drive
work|lines(missing)|lines(missing): can't open
work|byte(4,data.bin)|byte(4,data.bin): can't read
work|word(-1,data.bin)|word(-1,data.bin): can't seek
work|line(17,notes.txt)|line(17,notes.txt): can't read
work|write(nodir\x,y)|write(nodir\x,y): can't open
work|expand(*.bat,0)|expand(*.bat,0): invalid arguments
TABLE
expect 'nothing stored after failures' "$(stored X)" '<unset>'
(cd "$TMP/c/$deep" && run 'X=full(notes.txt)' && printf '%s' "$(stored X)") >"$TMP/o"
expect 'full beyond 131 characters' "$(cat "$TMP/o")" "C:\\${deep//\//\\}\\notes.txt"
(cd "$TMP/c/$deep" && run 'X=dir()' && printf '%s' "$(stored X)") >"$TMP/o"
expect 'dir of a deep directory still fits' "$(cat "$TMP/o")" "C:\\${deep//\//\\}"

finish
