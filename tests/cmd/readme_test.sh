#!/usr/bin/env bash
# The batch file that README.txt shows Windows users, run as printed by
# Wine's cmd.exe: it stores and prints the first round and today's date.
#   readme_test.sh MORVIK_EXE WINE
MORVIK_EXE=$1
WINE=$2
. "$(dirname "$0")/lib.sh"
readme=$(dirname "$MORVIK_EXE")/README.txt
[ -f "$readme" ] || { fail "no README.txt beside $MORVIK_EXE"; finish; }
cd "$TMP" || exit 1
# The first indented block of the Windows section, its indent taken off.
tr -d '\r' <"$readme" | awk '/^## / { on = ($0 == "## Windows"); next }
  on && /^    / { inside = 1; print substr($0, 5); next } inside { exit }' >example.txt
[ -s example.txt ] || fail "README.txt's Windows section shows no batch file"
write_cmd example.cmd <example.txt
run_cmd example.cmd
expect "the example's status" "$rc" 0
expect "the example's messages" "$err" ""
[[ $out =~ ^round\ 1\ on\ [0-9]{4}-[0-9]{1,2}-[0-9]{1,2}$ ]] || fail "the example prints [$out]"
finish
