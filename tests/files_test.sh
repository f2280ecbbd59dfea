#!/bin/bash
# Path, file-information and file-content functions end to end, on a small
# tree mounted as drives C and D.
MORVIK=$(realpath "$1")
. "$(dirname "$0")/lib.sh"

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
expect_values <<'TABLE'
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
expect_failures <<'TABLE'
read(notes.txt,7)|read(notes.txt,7): only 3 lines in file
read(notes.txt,0)|read(notes.txt,0): invalid arguments
size(missing)|size(missing): can't open
fdate(*.bat)|fdate(*.bat): can't open
diff(notes.txt)|diff(notes.txt): invalid arguments
diff(sub,sub)|diff(sub,sub): can't open sub
attr(missing)|attr(missing): path or file name not found
label(1)|label(1): invalid drive
lines(missing)|lines(missing): can't open
byte(4,data.bin)|byte(4,data.bin): can't read
word(-1,data.bin)|word(-1,data.bin): can't seek
line(17,notes.txt)|line(17,notes.txt): can't read
write(nodir\x,y)|write(nodir\x,y): can't open
expand(*.bat,0)|expand(*.bat,0): invalid arguments
TABLE
expect 'nothing stored after failures' "$(stored X)" '<unset>'
(cd "$TMP/c/$deep" && run 'X=full(notes.txt)' && printf '%s' "$(stored X)") >"$TMP/o"
expect 'full beyond 131 characters' "$(cat "$TMP/o")" "C:\\${deep//\//\\}\\notes.txt"
(cd "$TMP/c/$deep" && run 'X=dir()' && printf '%s' "$(stored X)") >"$TMP/o"
expect 'dir of a deep directory still fits' "$(cat "$TMP/o")" "C:\\${deep//\//\\}"

# A name ending in a separator names a directory: every file function treats
# it so, whichever separator, and nothing is read, written or created.
new_block 4096
sum_before=$(cksum <"$TMP/c/work/notes.txt")
ls_before=$(ls -A "$TMP/c/work")
table=$(cat <<'TABLE'
read(notes.txt@)|-read(notes.txt@): can't open
lines(notes.txt@)|-lines(notes.txt@): can't open
byte(0,notes.txt@)|-byte(0,notes.txt@): can't open
word(0,notes.txt@)|-word(0,notes.txt@): can't open
long(0,notes.txt@)|-long(0,notes.txt@): can't open
line(0,notes.txt@)|-line(0,notes.txt@): can't open
attr(notes.txt@)|-attr(notes.txt@): path or file name not found
size(notes.txt@)|-size(notes.txt@): can't open
fdate(notes.txt@)|-fdate(notes.txt@): can't open
batch(notes.txt@)|-batch(notes.txt@): can't open
exec(B.BAT@)|-exec(B.BAT@): bad command or filename
write(notes.txt@,more)|-write(notes.txt@,more): can't open
write(new.txt@,more)|-write(new.txt@,more): can't open
write(sub@new.txt@,more)|-write(sub@new.txt@,more): can't open
exist(notes.txt@)|0
diff(notes.txt@,notes.txt)|1
diff(notes.txt,notes.txt@)|2
exist(sub@)|1
attr(sub@)|16
lines(sub@)|-lines(sub@): can't open
TABLE
)
for sep in '\' '/'; do expect_calls <<<"${table//@/$sep}"; done
expect 'trailing separator: the file is unchanged' "$(cksum <"$TMP/c/work/notes.txt")" "$sum_before"
expect 'trailing separator: nothing created' "$(ls -A "$TMP/c/work")" "$ls_before"
expect 'trailing separator: nothing created below sub' "$(ls -A "$TMP/c/work/sub")" 'log.txt'

# Opening never waits. A FIFO without a writer reads as empty; one without a
# reader cannot be opened for writing. Each run is bounded by a time-out.
mkdir "$TMP/c/fifo"
mkfifo "$TMP/c/fifo/pipe"
cd "$TMP/c/fifo" || exit 1
new_block 4096
while IFS='|' read -r expr want; do
  start=$(date +%s%N)
  out=$(timeout 5 "$MORVIK" "X=$expr" 2>"$TMP/stderr"; echo "rc=$?")
  rc=${out##*rc=} err=$(cat "$TMP/stderr")
  ms=$(( ($(date +%s%N) - start) / 1000000 ))
  [ "$rc" != 124 ] && [ "$ms" -lt 3000 ] || fail "$expr on a FIFO without a writer waited ($ms ms, rc $rc)"
  case $want in
    -*) expect "$expr: status" "$rc" 255; expect "$expr: message" "$err" "${want#-}" ;;
    *) expect "$expr: status" "$rc" 0; expect "$expr: value" "$(stored X)" "$want" ;;
  esac
done <<'TABLE'
lines(pipe)|0
read(pipe)|-read(pipe): only 0 lines in file
byte(0,pipe)|-byte(0,pipe): can't read
word(0,pipe)|-word(0,pipe): can't read
long(0,pipe)|-long(0,pipe): can't read
line(0,pipe)|-line(0,pipe): can't read
byte(1,pipe)|-byte(1,pipe): can't seek
write(pipe,x)|-write(pipe,x): can't open
diff(pipe,pipe)|0
attr(pipe)|4
TABLE
timeout 5 "$MORVIK" 'batch(pipe)'; expect 'batch of a FIFO without a writer' "$?" 0
new_block 4096
mkfifo "$TMP/c/fifo/MORVIK.DOC"
timeout 5 "$MORVIK" 'X=help(add)' 2>/dev/null
expect 'help from a FIFO without a writer: ends' "$([ $? -ne 124 ] && echo ended)" ended
mkdir "$TMP/c/fifo/bbs" && mkfifo "$TMP/c/fifo/bbs/USERLIST.DOG"
BBS='C:\fifo\bbs' timeout 5 "$MORVIK" 'X=lookup(jo smith)' 2>/dev/null
expect 'lookup in a FIFO without a writer: ends' "$([ $? -ne 124 ] && echo ended)" ended
rm "$TMP/c/fifo/MORVIK.DOC"

# A FIFO with a reader takes the line; a pipe with a writer is read to its
# end, waiting for the data as wc -l does.
# The reader is the shell's own descriptor, open (read and write, which never
# waits) before the program runs, so the program always meets a reader.
exec 6<>pipe
timeout 5 "$MORVIK" 'X=write(pipe,hello)'
expect 'write to a FIFO with a reader: status' "$?" 0
timeout 5 head -c 7 <&6 >"$TMP/fifo.out"
exec 6<&-
expect 'write to a FIFO with a reader: the line' "$(od -An -c "$TMP/fifo.out" | tr -s ' ')" ' h e l l o \r \n'
new_block 4096
{ sleep 0.3; printf 'a\nb\nc\n'; sleep 0.3; printf 'd\n'; } | MORVIK_DRIVE_Z=/dev timeout 5 "$MORVIK" 'X=lines(z:\stdin)'
expect 'lines of a live pipe' "$(stored X)" 4
printf '\x34\x12' | MORVIK_DRIVE_Z=/dev timeout 5 "$MORVIK" 'X=word(0,z:\stdin)'
expect 'word at offset 0 of a pipe' "$(stored X)" 4660
printf 'Y=abc\n' | MORVIK_DRIVE_Z=/dev timeout 5 "$MORVIK" 'batch(z:\stdin)'
expect 'batch from a pipe' "$(stored Y)" abc
cd "$TMP/c/work" || exit 1

# Appending: a file that shows read-only (attribute 1) is refused whoever
# runs the program (the tests run as root too), and a Ctrl-Z that ends the
# file is removed first, so the new line can be read.
new_block 4096
printf 'one\r\n' >ro.txt && chmod 444 ro.txt
run 'X=attr(ro.txt)'; expect 'read-only attribute' "$(stored X)" 33
run 'X=write(ro.txt,more)'
expect 'append to a read-only file: status' "$rc" 255
expect 'append to a read-only file: message' "$err" "write(ro.txt,more): can't open"
expect 'append to a read-only file: unchanged' "$(od -An -c ro.txt | tr -s ' ')" ' o n e \r \n'
rm -f ro.txt
printf 'one\r\n\x1a' >z.txt
run 'X=write(z.txt,two)'
expect 'Ctrl-Z removed on append' "$(od -An -c z.txt | tr -s ' ')" ' o n e \r \n t w o \r \n'
run 'X=concat(lines(z.txt),/,read(z.txt,2),/,line(5,z.txt))'
expect 'the appended line can be read' "$(stored X)" '2/two/two'
rm -f z.txt

finish
