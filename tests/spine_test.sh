#!/usr/bin/env bash
# The command line, the evaluator and the block-file master environment,
# through the built program.
MORVIK=$1
. "$(dirname "$0")/lib.sh"
cd "$TMP"

# --- storing, listing, removing -------------------------------------------
new_block 4096
run 'name=abc';            expect "store rc" "$rc" 0; expect "store out" "$out" ""
run 'FOO = 1';             expect "blank name rc" "$rc" 0
run 'Y=trans(name)-trans(FOO)'
expect "entries" "$(block_entries)" $'NAME=abc\nFOO = 1\nY=abc-'
run;                       expect "list" "$out" $'NAME=abc\nFOO = 1\nY=abc-'; expect "list rc" "$rc" 0
for tail in '   ' '=' ';comment=x' '  ;X=1'; do
  run "$tail"; expect "list [$tail]" "$out" $'NAME=abc\nFOO = 1\nY=abc-'
done
run 'NAME=';               expect "remove" "$(block_entries)" $'FOO = 1\nY=abc-'
run 'Y=trans(UNSET)';      expect "remove by empty result" "$(block_entries)" 'FOO = 1'
run 'A==B';                expect "A==B" "$(block_entries | tail -1)" 'A==B'
run 'E=env()';             expect "env" "$(block_entries | tail -1)" "E=$((4096 - 8 - 5 - 1))"
run 'T=tenv(x)';           expect "tenv" "$(block_entries | tail -1)" 'T=4096'
run W=a  b;                expect "words joined by one blank" "$(block_entries | tail -1)" 'W=a b'

# --- failures: message on stderr, nothing on stdout, exit 255, nothing stored
new_block 4096
expect_table spine_failures
expect "nothing stored" "$(block_entries)" ""
run 'foo(1)'; expect "bare expression failure" "$rc" 255

new_block 70000
n32k=$(head -c 32768 /dev/zero | tr '\0' N)
e32k=$(head -c 32768 /dev/zero | tr '\0' e)
run "$n32k=1";  expect "long name" "$rc" 255
expect "long name message" "$err" "morvik: the name is longer than 32767 characters; nothing was stored"
run "X=$e32k"; expect "long expression" "$rc" 255
expect "long expression message" "$err" "morvik: the expression is longer than 32767 characters; nothing was evaluated"
run "X=${e32k:1}"; expect "32767 characters" "$rc" 0
expect "only the last stored" "$(block_entries | cut -c1-5)" "X=eee"
expect "stored whole" "$(block_entries | wc -c)" 32770
# The command tail has no limit of its own: leading blanks and a comment of
# any length are taken apart as on a short line.
blanks=$(head -c 60000 /dev/zero | tr '\0' ' ')
run "${blanks}Y=1"; expect "60,000 leading blanks" "$(block_entries | tail -1)" "Y=1"
run "$blanks;${e32k}${e32k}"; expect "a long comment line" "$rc" 0
run "Z=1" "${e32k:1}"; expect "a long second word" "$rc" 255
new_block 4096

# --- a full block --------------------------------------------------------
new_block 16
run 'A=1234567890';  expect "fits exactly" "$rc" 0        # 12 + NUL + closing NUL = 14 < 16
run 'B=1';           expect "full" "$rc" 255; expect "full msg" "$err" "Not enough environment space"
run 'A=12345678901234'; expect "too big a change" "$rc" 255
expect "old value kept" "$(block_entries)" 'A=1234567890'
run 'A=123456789012'; expect "change that fits" "$rc" 0   # the old entry's room counts

# --- block files that are refused, and left as they were -------------------
check_refused() {  # LABEL FILE
  local before after
  before=$(cksum < "$2")
  MORVIK_MASTER=$2 run 'X=1'
  expect "$1 rc" "$rc" 255
  [ -n "$err" ] || fail "$1: no message"
  MORVIK_MASTER=$2 run
  expect "$1 list rc" "$rc" 255
  after=$(cksum < "$2")
  expect "$1 unchanged" "$after" "$before"
}
printf 'X=1' > bad1;                        check_refused "no closing NUL" bad1
printf 'X=1\0Y=2' > bad2;                   check_refused "unterminated entry" bad2
: > empty;                                  check_refused "empty file" empty
truncate -s $((1024 * 1024 + 1)) huge;      check_refused "over 1 MiB" huge
MORVIK_MASTER=$TMP/missing run 'X=1'; expect "missing rc" "$rc" 255
[ -e "$TMP/missing" ] && fail "missing file was created"
truncate -s $((1024 * 1024)) exact; MORVIK_MASTER=$TMP/exact run 'X=1'; expect "1 MiB accepted" "$rc" 0

# --- no master environment -----------------------------------------------
unset MORVIK_MASTER
run 'X=1'; expect "plain store rc" "$rc" 255
case $err in *--init*MORVIK_MASTER*) ;; *) fail "plain store message: $err";; esac
HOME=/home/test run 'trans(HOME)'; expect "plain expression" "$rc" 0
FOO=bar run; case $out in *FOO=bar*) ;; *) fail "plain list";; esac
FOO=bar run 'X='; expect "plain remove rc" "$rc" 255

# --- a writer killed between its journal and the file ----------------------
# (a change that spans two pages of the file goes through the journal)
new_block 8192
pad=$(printf 'p%.0s' $(seq 120))
for i in $(seq 40); do run "P$i=$pad"; done        # 40 x 125 bytes: past the first page
run 'A=old'
run_faulty after-journal 'P1=changed'; expect "killed writer" "$rc" 137
expect "not yet in place" "$(block_entries | head -1 | cut -c1-3)" "P1="
run 'B=trans(P1)'; expect "journal replayed" "$(block_entries | tail -2)" $'P1=changed\nB=changed'
run 'C=1'; expect "journal spent" "$(block_entries | tail -3)" $'P1=changed\nB=changed\nC=1'
# The shipped program has no fault points: what the test build reads changes
# nothing (a store of P2 moves every entry: a journaled edit).
MORVIK_TEST_FAULT=after-journal MORVIK_FAULT=after-journal run 'P2=moved'; expect "no fault points" "$rc" 0
expect "stored whole" "$(block_entries | tail -1)" "P2=moved"

# --- host options -----------------------------------------------------------
run --version; expect "version" "$out" "morvik V2.5"
run --help;    case $out in Usage:*MORVIK_MASTER*) ;; *) fail "help";; esac
run --init tcsh; expect "init unknown shell" "$rc" 255

finish
