#!/usr/bin/env bash
# Runs one of the Windows edition's batch-file tests under Wine's cmd.exe:
#   cmd_test.sh MORVIK_EXE WINE TEST.cmd
# The batch file runs in an empty directory of its own, with morvik.exe first
# in PATH and room in MORVIK_ROOM (lib.sh's write_cmd). It checks itself: a
# line that begins with FAIL is a failed check, and its last line is done.
# When TEST.err stands beside it, the standard error stream must be that.
MORVIK_EXE=$1
WINE=$2
test_file=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
. "$(dirname "$0")/lib.sh"
cd "$TMP" || exit 1
# cmd.exe takes a file name that begins with the name of one of its own
# commands (help.cmd, start.cmd) for that command: the copy is t_NAME.cmd.
write_cmd "t_${test_file##*/}" <"$test_file"
run_cmd_test "t_${test_file##*/}"
expected=${test_file%.cmd}.err
if [ -f "$expected" ]; then
  expect "${test_file##*/}: the standard error stream" "$err" "$(tr -d '\r' <"$expected")"
fi
finish
