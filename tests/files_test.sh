#!/bin/bash
# Path, file-information and file-content functions end to end, on a small
# tree mounted as drives C and D.
MORVIK=$(realpath "$1")
. "$(dirname "$0")/lib.sh"

fixture_files "$TMP"
export MORVIK_DRIVE_C=$TMP/c MORVIK_DRIVE_D=$TMP/d MORVIK_LABEL_C='work disk'
export TZ=UTC
cd "$TMP/c/work" || exit 1

new_block 4096
expect_table files_values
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
expect_table files_failures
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
expect_table files_separators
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
