#!/usr/bin/env bash
# The evaluator's two settings end to end: MORVIK_LITERAL=1 (results are
# data) and MORVIK_TRACE=1 (a line for every call), read from the program's
# own environment at start.
MORVIK=$(realpath "$1")
. "$(dirname "$0")/lib.sh"

fixture_literal "$TMP"
fixture_trace "$TMP"
export MORVIK_DRIVE_C=$TMP/c
cd "$TMP/c" || exit 1

new_block 4096
expect_table literal_calls
expect_table rescan_calls
expect_table trace_results

# A value from the master environment is data too: the Windows PATH.
path='C:\Program Files (x86)\Tools;C:\Windows'
new_block 4096
printf 'P=%s\0' "$path" | dd of="$MORVIK_MASTER" conv=notrunc status=none
run 'X=trans(P)'
expect "trans of a PATH: status" "$rc" 255
expect "trans of a PATH: message" "$err" '(x86): unknown function'
for value in 0 yes ' 1' '1 ' ''; do
  MORVIK_LITERAL=$value run 'X=trans(P)'
  expect "MORVIK_LITERAL=[$value] is no setting" "$err" '(x86): unknown function'
done
MORVIK_LITERAL=1 run 'X=trans(P)'
expect "literal trans of a PATH: status" "$rc" 0
expect "literal trans of a PATH" "$(stored X)" "$path"
MORVIK_LITERAL=1 run "Y=$path"
expect "a typed PATH stored as it is" "$(stored Y)" "$path"
MORVIK_TRACE=0 run 'X=add(1,2)'
expect "MORVIK_TRACE=0 writes nothing" "$err" ''

# The shell function hands the settings on as any other variable.
unset MORVIK_MASTER
got=$(MORVIK_LITERAL=1 MORVIK_TRACE=1 bash -c 'eval "$("$1" --init bash)"; morvik "X=len(read(app.cfg,2)) chr(44)" 2>&1; echo "rc=$? X=$X"' _ "$MORVIK")
expect "through the bash function" "$got" $'read(app.cfg,2) -> title=Report (draft)\nlen(title=Report (draft)) -> 20\nchr(44) -> ,\nrc=0 X=20 ,'

finish
