#!/usr/bin/env bash
# Drives and DOS names as a user meets them: script files named through
# drive letters, any case, "..", short names of long host names; DOS text
# files (CR LF, Ctrl-Z); disk space of a drive by letter.
MORVIK=$1
. "$(dirname "$0")/lib.sh"
mkdir -p "$TMP/d/Scripts/Deep" "$TMP/e"
printf 'A=1\r\nB=add(trans(A),1)\r\n\x1aC=never\r\n' > "$TMP/d/Scripts/long script name.txt"
printf 'X=lower\r\n' > "$TMP/d/Scripts/twin.txt"
printf 'X=upper\r\n' > "$TMP/d/Scripts/TWIN.TXT"
export MORVIK_DRIVE_D=$TMP/d MORVIK_DRIVE_E=$TMP/e
cd "$TMP/d/Scripts/Deep"

for name in '..\LONGSC~1.TXT' 'D:\SCRIPTS\long script name.txt' 'd:/scripts/LONG SCRIPT NAME.TXT' \
            'D:..\..\..\SCRIPTS\LONGSC~1.TXT' '\..\Scripts\.\Deep\..\longsc~1.txt'; do
  new_block 4096
  run "batch($name)"
  expect "rc $name" "$rc" 0
  expect "entries $name" "$(block_entries | tr '\n' ' ')" "A=1 B=2 "  # CR dropped, Ctrl-Z ends the file
done

# Case twins: the exact host name, or the generated short names (in byte
# order of the host names: TWIN.TXT before twin.txt).
new_block 4096
run 'batch(..\twin.txt)';      expect "exact twin" "$(stored X)" lower
run 'batch(..\TWIN~1.TXT)';    expect "first short twin" "$(stored X)" upper
run 'batch(..\TWIN~2.TXT)';    expect "second short twin" "$(stored X)" lower

expect_failures '' '' <<'CASES'
batch(E:..\..\LONGSC~1.TXT)|batch(E:..\..\LONGSC~1.TXT): can't open
batch(Q:\X.TXT)|batch(Q:\X.TXT): can't open
batch(..\NOSUCH\X.TXT)|batch(..\NOSUCH\X.TXT): can't open
batch(..)|batch(..): can't open
X=total(q)|total(q): invalid arguments
CASES

new_block 4096
run 'T=total(e:)'
expect "total rc" "$rc" 0
case "$(stored T)" in ''|*[!0-9]*) fail "total(e:) gave [$(stored T)]" ;; esac

finish
