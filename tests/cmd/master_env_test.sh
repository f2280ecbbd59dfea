#!/usr/bin/env bash
# The interpreter's own environment, edited in place, and the block file:
# batch files run by Wine's cmd.exe, each checked by what it wrote into
# files and on its streams.
#   master_env_test.sh MORVIK_EXE WINE ENVTOOL_EXE
# ENVTOOL_EXE is the tests' helper (doslayer/win32/envtool_test.cpp).
MORVIK_EXE=$1
WINE=$2
ENVTOOL_EXE=$3
. "$(dirname "$0")/lib.sh"
W=$TMP/w
mkdir -p "$W"
cp "$MORVIK_EXE" "$W/morvik.exe"
cp "$ENVTOOL_EXE" "$W/envtool.exe"
cd "$W" || exit 2

# batch NAME: writes standard input as NAME.cmd with CR LF line ends, as it
# is (each batch file sets its own MORVIK_ROOM, where it wants one).
batch() { sed 's/$/\r/' >"$1.cmd"; }

# run_batch NAME [ENTRY...]: runs NAME.cmd in cmd.exe, started by the helper with
# the extra entries when there are any; sets $out, $err and $rc.
run_batch() {
  local name=$1
  shift
  if [ $# -gt 0 ]; then
    run_cmd_line envtool.exe launch "$@" -- cmd /c "$name.cmd"
  else
    run_cmd "$name.cmd"
  fi
}

# run_cmd_line PROGRAM ARGS...: runs a program under Wine; sets $out, $err
# and $rc.
run_cmd_line() {
  LANG=C.UTF-8 /bin/sh "$WINE_RUN" "$WINE" "$@" </dev/null >"$TMP/cmd.out" 2>"$TMP/cmd.err"
  rc=$?
  out=$(tr -d '\r' <"$TMP/cmd.out")
  err=$(tr -d '\r' <"$TMP/cmd.err")
}

# A prefix made on this first start says so on the error stream.
run_cmd_line cmd /c exit

# file NAME: a file the batch file wrote, line ends made LF.
file() { tr -d '\r' <"$1"; }

# The room a batch file sets aside for the program under Wine, where the
# block cannot grow beyond the room the interpreter gave it.
room=$(printf 'r%.0s' $(seq 1 3000))

# ---- a store is seen on the next line ----
batch store <<EOF
@echo off
set MORVIK_ROOM=$room
morvik X=add(1,2)
echo X=[%X%] %errorlevel%
morvik name=abc
echo NAME=[%NAME%]
morvik NAME=
if defined NAME echo still there
echo done
EOF
run_batch store
expect "store: output" "$out" $'X=[3] 0\nNAME=[abc]\ndone'
expect "store: messages" "$err" ''

# ---- cmd's own set after a store that grew the block ----
big=$(printf 'g%.0s' $(seq 1 1500))
batch own_set <<EOF
@echo off
set MORVIK_ROOM=$room
morvik BIG=$big
set ADDED=after
set GROWN=$room$room
set BIG=
set ADDED>set.txt
set GROWN>>set.txt
if defined BIG echo BIG still there
morvik Y=trans(ADDED)
echo Y=[%Y%]
echo done
EOF
run_batch own_set
expect "own set: output" "$out" $'Y=[after]\ndone'
expect "own set: messages" "$err" ''
expect "own set: values" "$(file set.txt)" "ADDED=after"$'\n'"GROWN=$room$room"

# ---- Path and PATH are one variable; names are stored upper case ----
batch names <<EOF
@echo off
set MORVIK_ROOM=$room
set Mixed=old
morvik mixed=new
set mixed>set.txt
morvik M=trans(mIxEd)
echo M=[%M%]
EOF
run_batch names
expect "path: output" "$out" 'M=[new]'
expect "path: one variable, upper case" "$(file set.txt)" 'MIXED=new'

# ---- the drive entries are kept and invisible ----
batch drives <<EOF
@echo off
set MORVIK_ROOM=$room
morvik X=1
morvik C=trans(=C:)
echo C=[%C%]
morvik > list.txt
envtool dump env.txt
EOF
run_batch drives '=C:=C:\WORK' '=D:=D:\\u00e9t\u00e9'
expect "drives: output" "$out" 'C=[]'
grep -q '^=C:=C:\\WORK$' env.txt || fail "drives: =C: entry lost: $(file env.txt | grep '^=' | head -3)"
grep -q '^=D:=D:\\été$' env.txt || fail "drives: =D: entry changed"
grep -q '^X=1$' env.txt || fail "drives: X not stored"
grep -q '^=' list.txt && fail "drives: the listing shows a drive entry"
grep -q '^MORVIK_ROOM=' list.txt && fail "drives: the listing shows the room"

# ---- exec: a child MORVIK edits the same environment ----
batch exec <<EOF
@echo off
set MORVIK_ROOM=$room
morvik R=exec(morvik.exe CHILD=add(2,3))
echo R=[%R%] CHILD=[%CHILD%]
morvik S=add(%CHILD%,1)
echo S=[%S%]
EOF
run_batch exec
expect "exec: output" "$out" $'R=[0] CHILD=[5]\nS=[6]'
expect "exec: messages" "$err" ''

# ---- a full environment: DOS's message and how to give room (each run
# says it once), and nothing changed ----
batch full <<EOF
@echo off
set KEEP=1
set > before.txt
morvik NEW=abcdef
echo %errorlevel% > rc.txt
morvik KEEP=22
echo %errorlevel% >> rc.txt
set > after.txt
EOF
run_batch full
full=$'Not enough environment space\nmorvik: make room on an earlier line: set MORVIK_ROOM= and as many characters as the values need'
expect "full: messages" "$err" "$full"$'\n'"$full"
expect "full: exit statuses" "$(file rc.txt | tr -d ' ')" $'255\n255'
cmp -s before.txt after.txt || fail "full: the environment changed"

# ---- MORVIK_ROOM is shortened by what a store needs, then removed ----
xs=$(printf 'x%.0s' $(seq 1 200))
batch room <<EOF
@echo off
set MORVIK_ROOM=0123456789
morvik A=xyz
set MORVIK_ROOM>room.txt
morvik V=left(sub(env(),3),$xs)
echo status %errorlevel% >rc.txt
if defined MORVIK_ROOM echo the room is still there
if not defined V echo V is not there
EOF
run_batch room
# A=xyz takes 6 units; the interpreter's heap block may have had one to spare.
case $(file room.txt) in MORVIK_ROOM=0123 | MORVIK_ROOM=01234) ;; *) fail "room: shortened to [$(file room.txt)]" ;; esac
expect "room: an exact fit takes it whole" "$out" ''
expect "room: status" "$(file rc.txt)" "status 0 "
expect "room: messages" "$err" ''

# ---- MORVIK_ENVSIZE caps the view, not beyond what the block can give ----
batch envsize <<EOF
@echo off
set MORVIK_ROOM=$room
set MORVIK_ENVSIZE=40000
morvik T=tenv()
echo T=[%T%]
EOF
run_batch envsize
case $out in T=\[[0-9]*\]) t=${out#T=[}; t=${t%]}; [ "$t" -lt 40000 ] || fail "envsize: tenv $t beyond the block's room" ;; *) fail "envsize: output [$out]" ;; esac

# ---- values that cmd would parse are stored byte for byte ----
# The batch file escapes them for cmd (%% for %, ^ before ^ & | < >); the
# program's tail then holds them as typed.
batch values <<EOF
@echo off
set MORVIK_ROOM=$room
morvik X=a%%b!c^^d^&e^|f^<g^>h"i"j
echo %errorlevel% > rc.txt
morvik Q="quoted value"
echo %errorlevel% >> rc.txt
morvik A B=blank name
echo %errorlevel% >> rc.txt
morvik =X=no name
echo %errorlevel% >> rc.txt
set X>x.txt
set Q>q.txt
set A B>ab.txt
EOF
run_batch values
expect "values: statuses" "$(file rc.txt | tr -d ' ')" $'0\n0\n0\n0'
expect "values: specials" "$(file x.txt)" 'X=a%b!c^d&e|f<g>h"i"j'
expect "values: quotes" "$(file q.txt)" 'Q="quoted value"'
expect "values: a blank in the name" "$(file ab.txt)" 'A B=blank name'
expect "values: messages" "$err" ''

# ---- a character outside the code page: read as ?, kept where unchanged ----
batch codepage <<EOF
@echo off
set MORVIK_ROOM=$room
morvik COPY=trans(WIDE)
set COPY>copy.txt
envtool dump env.txt
EOF
run_batch codepage 'WIDE=\u4e2d\u6587'
expect "codepage: read as ?" "$(file copy.txt)" 'COPY=??'
grep -q '^WIDE=中文$' env.txt || fail "codepage: the entry was not kept as it was"

# ---- a parent that is no interpreter is refused, naming it ----
run_cmd_line envtool.exe launch -- morvik.exe X=1
expect "not an interpreter: status" "$rc" 255
case $err in *envtool.exe*"not a command interpreter"*) ;; *) fail "not an interpreter: message [$err]" ;; esac
# Reading still works, on the program's own environment.
run_cmd_line envtool.exe launch 'SEEN=yes' -- morvik.exe 'echo(trans(SEEN))'
expect "not an interpreter: reading" "$out" 'yes'

# ---- a program named cmd.exe elsewhere is not the interpreter ----
# The helper, copied into a folder of the test's as cmd.exe, runs a MORVIK
# that stores, then one that reads its environment (which the first would
# have edited, given room): the first is refused, naming the program by its
# path, and stores nothing. (A copy of Wine's own cmd.exe is no test of it: Wine
# loads its built-in interpreter for it, and reports the copy as
# C:\windows\system32\cmd.exe while another cmd.exe runs.)
mkdir -p fake
cp envtool.exe fake/cmd.exe
MORVIK_ROOM=$room run_cmd_line fake/cmd.exe in-turn 'morvik.exe X=add(1,2)' 'morvik.exe echo([trans(X)])'
expect "fake interpreter: status" "$rc" 255
expect "fake interpreter: nothing stored" "$out" '[]'
expect "fake interpreter: message" "$err" "morvik: the program was started by $(win_path "$W/fake/cmd.exe"), which is not\
 a command interpreter (the system's own cmd.exe, powershell.exe or pwsh.exe); nothing was changed"

# ---- a parent that has ended is not the interpreter ----
# Wine's `start` is a program of its own that ends once it has started the
# command: the MORVIK it started finds no running interpreter above it.
batch started <<EOF
@echo off
set MORVIK_ROOM=$room
start /b morvik.exe LOST=1
set /a n=0
:wait
set /a n+=1
if %n% lss 3000 goto wait
if defined LOST echo LOST was stored
EOF
run_batch started
expect "ended parent: output" "$out" ''
case $err in *"its parent has ended"* | *"start.exe, which is not a command interpreter"*) ;; *) fail "ended parent: message [$err]" ;; esac

# ---- MORVIKs side by side: the lock loses no update ----
# Wine's `start` is a program of its own, which ends at once: a MORVIK it
# starts has no interpreter left above it. The helper, named morvik.exe,
# starts them side by side as a MORVIK's programs.
mkdir -p par
cp envtool.exe par/morvik.exe
names="ONE TWO THREE FOUR FIVE SIX SEVEN EIGHT"
{
  echo '@echo off'
  echo "set MORVIK_ROOM=$room"
  printf '%s' 'par\morvik.exe together'
  for n in $names; do printf ' "%%CD%%\morvik.exe %s=add(%s,1)"' "$n" "${#n}"; done
  echo
  echo 'echo status %errorlevel% >rc.txt'
  for n in $names; do echo "set $n>>got.txt"; done
} | batch together
run_batch together
expect "side by side: statuses" "$(file rc.txt)" "status 0 "
expected=
for n in $names; do expected+="$n=$((${#n} + 1))"$'\n'; done
expect "side by side: values" "$(file got.txt)" "${expected%$'\n'}"
expect "side by side: messages" "$err" ''

# ---- a MORVIK ended from outside at any instant leaves the old block ----
# Each round stores a long value that only that round has, in a MORVIK
# ended after 15 to 44 ms (under Wine a store is made some 20 to 30 ms after
# the start): the value is then the old or the new one, whole, and the
# interpreter's own set goes on working.
long=$(printf 'k%.0s' $(seq 1 2000))
batch killed <<EOF
@echo off
set MORVIK_ROOM=$room$room
set K=start$long
set OLD=start$long
set /a i=0
:round
set NEW=%i%$long
set /a d=i+15
par\morvik.exe kill-after %d% "%CD%\morvik.exe K=%i%$long"
if not "%K%"=="%OLD%" if not "%K%"=="%NEW%" echo round %i%: torn
set OLD=%K%
set Z=%i%
if not "%Z%"=="%i%" echo round %i%: set failed
set /a i+=1
if %i% lss 30 goto round
echo rounds %i%
EOF
run_batch killed
expect "killed: output" "$out" 'rounds 30'
expect "killed: messages" "$err" ''

# ---- the block file: MORVIK_MASTER, its journal and its trust rules ----
block_entries() { tr '\0' '\n' <block | sed '/^$/,$d'; }
truncate -s 16384 block
rm -f block.journal
long=$(printf 'j%.0s' $(seq 1 6000))
batch blockfile <<EOF
@echo off
set MORVIK_MASTER=block
morvik A=add(1,2)
morvik LONG=$long
morvik B=trans(a)
echo status %errorlevel% >rc.txt
EOF
run_batch blockfile
expect "block file: status" "$(file rc.txt)" "status 0 "
expect "block file: messages" "$err" ''
expect "block file: entries" "$(block_entries)" "A=3"$'\n'"LONG=$long"$'\n'"B=3"
[ -e block.journal ] && fail "block file: the journal was left behind"

# A journal that is a link leads to a file the program must never touch.
batch blockstore <<EOF
@echo off
set MORVIK_MASTER=block
morvik C=$long
echo status %errorlevel% >rc.txt
EOF
before=$(block_entries)
echo precious >target.txt
for kind in symbolic hard; do
  rm -f block.journal
  if [ $kind = symbolic ]; then ln -s "$PWD/target.txt" block.journal; else ln target.txt block.journal; fi
  run_batch blockstore
  expect "journal, $kind link: status" "$(file rc.txt)" "status 255 "
  case $err in *"its journal "*block.journal*) ;; *) fail "journal, $kind link: message [$err]" ;; esac
  expect "journal, $kind link: the file it leads to" "$(cat target.txt)" precious
  expect "journal, $kind link: the block" "$(block_entries)" "$before"
done
# One of an earlier version's format is refused, never applied.
rm -f block.journal
printf 'MORVJNL1 of an earlier version' >block.journal
run_batch blockstore
expect "earlier journal: status" "$(file rc.txt)" "status 255 "
case $err in *"its journal "*"block.journal belongs to another block file; nothing was changed"*) ;; *) fail "earlier journal: message [$err]" ;; esac
expect "earlier journal: the block" "$(block_entries)" "$before"
# One cut short (its writer was ended before the block was touched) is dropped.
rm -f block.journal
printf 'MORVJNL2 cut short' >block.journal
run_batch blockstore
expect "journal cut short: status" "$(file rc.txt)" "status 0 "
[ -e block.journal ] && fail "journal cut short: not removed"
expect "journal cut short: the store" "$(block_entries | grep -c "^C=$long\$")" 1

# A block with a second name would have a second journal: refused.
ln block block2
run_batch blockstore
expect "two names: status" "$(file rc.txt)" "status 255 "
case $err in *"master environment block: has 2 names; keep one"*) ;; *) fail "two names: message [$err]" ;; esac
rm block2

# MORVIKs side by side on one block file lose no update.
truncate -s 0 block
truncate -s 4096 block
{
  echo '@echo off'
  echo 'set MORVIK_MASTER=block'
  printf '%s' 'par\morvik.exe together'
  for n in $names; do printf ' "%%CD%%\\morvik.exe %s=add(%s,1)"' "$n" "${#n}"; done
  echo
  echo 'echo status %errorlevel% >rc.txt'
} | batch blocktogether
run_batch blocktogether
expect "block file side by side: statuses" "$(file rc.txt)" "status 0 "
expect "block file side by side: values" "$(block_entries | sort)" "$(printf '%s' "$expected" | sort)"

# A run is one unit: 20 scripts of 50 increments side by side lose none.
truncate -s 0 block
truncate -s 4096 block
for i in $(seq 50); do echo 'N=add(trans(N),1)'; done | batch inc
{
  echo '@echo off'
  echo 'set MORVIK_MASTER=block'
  echo 'morvik N=0'
  printf '%s' 'par\morvik.exe together'
  for i in $(seq 20); do printf ' "%%CD%%\\morvik.exe batch(inc.cmd)"'; done
  echo
  echo 'echo status %errorlevel% >rc.txt'
} | batch increments
run_batch increments
expect "20 x 50 increments: statuses" "$(file rc.txt)" "status 0 "
expect "20 x 50 increments: N" "$(block_entries)" "N=1000"

# Another program holding the block's lock holds a run only for
# MORVIK_LOCK_WAIT seconds: then the run fails and changes nothing.
batch heldstore <<EOF
@echo off
set MORVIK_MASTER=block
set MORVIK_LOCK_WAIT=1
morvik N=held
echo status %errorlevel% >rc.txt
EOF
# The holder holds the lock far longer than a busy machine needs to start
# the batch file, and is ended once the batch file has run.
LANG=C.UTF-8 /bin/sh "$WINE_RUN" "$WINE" envtool.exe hold-lock block 120 </dev/null >"$TMP/held.out" 2>/dev/null &
holder=$!
for _ in $(seq 1200); do grep -q held "$TMP/held.out" 2>/dev/null && break; sleep 0.05; done
grep -q held "$TMP/held.out" 2>/dev/null || fail "held lock: the helper never held the lock"
run_batch heldstore
expect "held lock: status" "$(file rc.txt)" "status 255 "
expect "held lock: message" "$err" "morvik: master environment block: in use by another program (waited 1 s; MORVIK_LOCK_WAIT sets the wait)"
expect "held lock: the block" "$(block_entries)" "N=1000"
kill "$holder" 2>/dev/null
wait "$holder" 2>/dev/null

# The interpreter's lock is held for a run too: of two long scripts side by
# side that will not wait, one finds the other's lock.
for i in $(seq 10000); do echo "L=add(trans(L),1)"; done | batch long
{
  echo '@echo off'
  echo "set MORVIK_ROOM=$room"
  echo 'set L=0'
  echo 'set MORVIK_LOCK_WAIT=0'
  printf '%s' 'par\morvik.exe together'
  for i in 1 2; do printf ' "%%CD%%\\morvik.exe batch(long.cmd)"'; done
  echo
  echo 'echo status %errorlevel% >rc.txt'
} | batch longtogether
run_batch longtogether
expect "interpreter held: one failed" "$(file rc.txt)" "status 1 "
case $err in *"in use by another program (waited 0 s; MORVIK_LOCK_WAIT sets the wait)"*) ;; *) fail "interpreter held: message [$err]" ;; esac

finish
