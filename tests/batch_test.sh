#!/usr/bin/env bash
# batch(file): scripts of assignment lines, one behaviour a fixture.
MORVIK=$1
. "$(dirname "$0")/lib.sh"
cd "$TMP"

new_block 4096
printf 'A=one\nB=trans(A)-two\nC=nosuch(1)\nD=never\n' > fails3.txt
run 'X=batch(fails3.txt)'
expect "abort rc" "$rc" 255
expect "abort messages" "$err" $'nosuch(1): unknown function\nbatch file aborted at line 3'
expect "lines 1 and 2 kept" "$(block_entries)" $'A=one\nB=one-two'

new_block 4096
printf '; a comment\nA=nosuch()\n' > comment.txt
run 'batch(comment.txt)'; expect "comment lines count" "$err" $'nosuch(): unknown function\nbatch file aborted at line 2'

new_block 4096
printf 'A=1\n\n   \n=\nX=batch(other)\nB=2\n' > nest.txt
run 'batch(nest.txt)'
expect "nesting" "$err" $'batch(other): nesting not allowed\nbatch file aborted at line 5'
expect "nesting rc" "$rc" 255
expect "before nesting" "$(block_entries)" 'A=1'

new_block 4096
printf 'A=%s' "$(printf 'a%.0s' $(seq 129))" > long.txt       # 131 characters ...
printf 'B=%s\n' "$(printf 'b%.0s' $(seq 67))" >> long.txt       # ... then 69 more and LF
run 'X=batch(long.txt)'
expect "long line rc" "$rc" 0
expect "pieces" "$(block_entries | cut -c1-4)" $'A=aa\nB=bb'
expect "piece sizes" "$(block_entries | awk '{ print length($0) }')" $'131\n69'

new_block 4096
: > empty.txt
run 'X=batch(empty.txt)'; expect "empty rc" "$rc" 0; expect "empty stores nothing" "$(block_entries)" ""

run 'X=batch(missing.txt)'; expect "missing rc" "$rc" 255; expect "missing msg" "$err" 'batch(missing.txt): can'"'"'t open'

new_block 4096
printf 'A=1\r\nB=trans(a)2\r\necho(shown)\r\nC=last' > crlf.txt
run 'X=batch(CRLF.TXT)'   # any case, as DOS names go
expect "crlf rc" "$rc" 0
expect "crlf entries" "$(block_entries)" $'A=1\nB=12\nC=last'
expect "crlf echo" "$out" "shown"

new_block 4096
printf 'A=1\nA=\nB=x\n' > remove.txt
run 'X=batch(remove.txt)'; expect "NAME= removes" "$(block_entries)" 'B=x'

# Through the bash integration: the lines before a failure reach the shell.
unset MORVIK_MASTER
got=$(bash -c 'eval "$("$1" --init bash)"; morvik "batch(fails3.txt)" 2>/dev/null; echo "rc=$? A=$A B=$B C=${C-unset}"' _ "$MORVIK")
expect "shell keeps earlier lines" "$got" "rc=255 A=one B=one-two C=unset"

finish
