#!/usr/bin/env bash
# The ported batch file of docs/porting.md, run as printed: no log, an empty
# log, and a log kept or not as the answer says.
MORVIK=$1
. "$(dirname "$0")/lib.sh"
SRC=$(cd "$(dirname "$0")/.." && pwd)
cd "$TMP"
# The first sh block after the heading "## The port".
awk '/^## The port/ { on = 1; next } on && /^```sh$/ { inside = 1; next } inside && /^```$/ { exit } inside' \
  "$SRC/docs/porting.md" >nightly.sh
expect "the script is found" "$(head -1 nightly.sh)" "#!/bin/bash"
mkdir -p home/dos/logs
export HOME=$TMP/home PATH=$(dirname "$MORVIK"):$PATH
unset MORVIK_MASTER
logs=$HOME/dos/logs

# nightly ANSWERS: runs the script with ANSWERS as its keyboard; sets $out,
# $err and $rc.
nightly() {
  out=$(printf '%s' "$1" | bash nightly.sh 2>"$TMP/stderr"; echo "rc=$?")
  rc=${out##*rc=}
  out=${out%rc=*}
  out=${out%$'\n'}
  err=$(cat "$TMP/stderr")
}

nightly ""
expect "no log" "$rc:$out:$err" "0:No log today.:"
: >"$logs/today.log"
nightly ""
expect "an empty log" "$rc:$out" "0:The log is empty."
printf 'one\ntwo\nthree\n' >"$logs/today.log"
today=$(date +%Y%m%d)
nightly N
expect "answer N" "$rc:$(ls "$logs")" "0:today.log"
expect "the prompt" "$err" "Keep 3 lines as $today.LOG? N"
nightly Y
expect "answer Y" "$rc:$(cmp "$logs/today.log" "$logs/$today.log" && echo copied)" "0:copied"
expect "the list" "$(od -An -c "$logs/KEPT.TXT" | tr -s ' ')" " $(printf '%s' "$today" | sed 's/./& /g')3 \r \n"
finish
