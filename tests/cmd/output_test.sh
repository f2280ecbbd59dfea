#!/usr/bin/env bash
# Lost output on Windows: a batch file run by cmd.exe starts morvik.exe
# through the tests' helper with a standard stream it cannot write (a file
# opened for reading only, a pipe whose reader has gone). The status is 255,
# that of level() too; the message is on the error stream while that one can
# be written; what the run stored stays.
#   output_test.sh MORVIK_EXE WINE ENVTOOL_EXE
# ENVTOOL_EXE is the tests' helper (doslayer/win32/envtool_test.cpp).
MORVIK_EXE=$1
WINE=$2
ENVTOOL_EXE=$3
. "$(dirname "$0")/lib.sh"
cd "$TMP" || exit 1
cp "$MORVIK_EXE" morvik.exe
cp "$ENVTOOL_EXE" envtool.exe
truncate -s 4096 block
printf 'echo(one)\r\nlevel(3)\r\n' >level.txt
write_cmd t_output.cmd <<'EOF'
set MORVIK_MASTER=block
envtool unwritable out morvik.exe X=echo(hi)
echo echo: %errorlevel%
envtool unwritable out morvik.exe
echo listing: %errorlevel%
envtool unwritable out morvik.exe batch(level.txt)
echo level: %errorlevel%
envtool unwritable pipe morvik.exe Y=echo(hi)
echo pipe: %errorlevel%
envtool unwritable err morvik.exe foo()
echo message lost: %errorlevel%
envtool unwritable err morvik.exe Z=echo(hi)
echo nothing for the error stream: %errorlevel%
morvik.exe
EOF
run_cmd t_output.cmd
expect "the statuses and the block" "$out" "echo: 255
listing: 255
level: 255
pipe: 255
message lost: 255
hi
nothing for the error stream: 0
X=hi
Y=hi
Z=hi"
# One message for each lost standard output, none for the lost error stream.
lost='morvik: the standard output could not be written ([^()]*)'
expect "the messages" "$(grep -cx "$lost" <<<"$err")" 4
expect "nothing else on the error stream" "$(grep -vx "$lost" <<<"$err")" ""
finish
