#!/usr/bin/env bash
# Faults at scale: many writers, writers killed during long scripts, full and
# empty blocks, a block damaged by another program, a read-only block.
MORVIK=$1
. "$(dirname "$0")/lib.sh"
cd "$TMP"

every_entry_has_equals() { [ "$(block_entries | grep -cv '=')" -eq 0 ]; }

# 64 processes each store 100 variables (a script of 100 lines each) into one
# block: nothing is lost and the block stays well formed.
new_block $((256 * 1024))
for p in $(seq 64); do
  for v in $(seq 100); do echo "P${p}_V$v=value $p $v"; done > "script$p.txt"
done
for p in $(seq 64); do "$MORVIK" "batch(script$p.txt)" & done
wait
expect "64 x 100 stored" "$(block_entries | wc -l)" 6400
block_well_formed || fail "block malformed after 64 writers"
expect "a sample" "$(block_entries | grep -c '^P64_V100=value 64 100$')" 1

# SIGKILL at random instants during a long script: the block always parses
# and every entry keeps its '='.
for v in $(seq 3000); do echo "K$((v % 50))=$(printf 'k%.0s' $(seq $((v % 90 + 1))))"; done > long.txt
new_block 65536
for round in $(seq 20); do
  "$MORVIK" 'batch(long.txt)' 2>/dev/null &
  pid=$!
  sleep "0.0$((RANDOM % 60 + 1))"
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  block_well_formed || { fail "block malformed after kill $round"; break; }
  every_entry_has_equals || { fail "an entry without '=' after kill $round"; break; }
done
"$MORVIK" 'AFTER=1' || fail "store after the kills"

# A full block: a store that does not fit is refused and changes nothing.
new_block 64
run 'A=12345678901234567890123456789012345678901234567890123456789'   # 61 + 2 bytes
expect "fill" "$rc" 0
before=$(cksum < "$MORVIK_MASTER")
run 'B=1'; expect "full rc" "$rc" 255; expect "full msg" "$err" "Not enough environment space"
run 'A=1234567890123456789012345678901234567890123456789012345678901'
expect "longer change refused" "$rc" 255
expect "full block unchanged" "$(cksum < "$MORVIK_MASTER")" "$before"
run 'E=env()'; expect "no room for E either" "$rc" 255

# An empty block: nothing listed, all room free.
new_block 512
run; expect "empty list" "$out" ""; expect "empty list rc" "$rc" 0
run 'echo(env() tenv())'; expect "empty room" "$out" "511 512"

# A block that another program damaged: refused, left as it was.
new_block 128
run 'A=1'
printf 'X=garbage' | dd of="$MORVIK_MASTER" bs=1 seek=4 conv=notrunc 2>/dev/null
head -c 128 /dev/zero | tr '\0' 'z' | dd of="$MORVIK_MASTER" bs=1 seek=13 conv=notrunc 2>/dev/null
truncate -s 128 "$MORVIK_MASTER"
before=$(cksum < "$MORVIK_MASTER")
run 'B=2'; expect "damaged rc" "$rc" 255
case $err in *"not a well-formed"*) ;; *) fail "damaged message: $err";; esac
run; expect "damaged list rc" "$rc" 255
expect "damaged block unchanged" "$(cksum < "$MORVIK_MASTER")" "$before"

# A read-only block file: a clear message, nothing changed. Root may write
# any file, so the check runs as an unprivileged user where the tests run as root.
new_block 128
run 'A=1'
chmod 444 "$MORVIK_MASTER"
before=$(cksum < "$MORVIK_MASTER")
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chmod 755 "$TMP"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
ro_err=$("${as_user[@]}" env MORVIK_MASTER="$MORVIK_MASTER" "$MORVIK" 'B=2' 2>&1 >/dev/null; echo "rc=$?")
case $ro_err in *"cannot be opened for reading and writing (Permission denied)"*rc=255) ;; *) fail "read-only: $ro_err";; esac
expect "read-only block unchanged" "$(cksum < "$MORVIK_MASTER")" "$before"

# ---- lost output ------------------------------------------------------------
# Output that cannot be written makes the status 255, the status of level()
# too, with a message on the error stream while that one can be written
# (never on the standard output, which carries data); the stores of the run
# stay. A stream that was not written loses nothing. The block file, opened
# while a stream is closed, must not take its place.
new_block 4096
printf 'echo(one)\nlevel(3)\n' > level.txt
printf 'S=string(Name)\necho(data)\nlevel(4)\n' > prompt.txt
full="morvik: the standard output could not be written (No space left on device)"
closed="morvik: the standard output could not be written (Bad file descriptor)"
# LABEL ! ARGUMENTS ! REDIRECTIONS ! STATUS ! STANDARD OUTPUT ! ERROR STREAM ! STORED
while IFS='!' read -r label args redirections status want_out want_err stored_as; do
  eval "\"\$MORVIK\" $args $redirections" >"$TMP/lost.out" 2>"$TMP/lost.err" </dev/null
  rc=$?
  expect "$label: status" "$rc" "$status"
  expect "$label: output" "$(cat "$TMP/lost.out")" "$want_out"
  expect "$label: message" "$(cat "$TMP/lost.err")" "${want_err/FULL/$full}"
  [ -z "$stored_as" ] || expect "$label: stored" "$(stored "${stored_as%%=*}")" "${stored_as#*=}"
done <<EOF
echo to a full device!'X=echo(hi)'!>/dev/full!255!!FULL!X=hi
the listing to a full device!!>/dev/full!255!!FULL!
--help to a full device!--help!>/dev/full!255!!FULL!
a closed standard output!'Y=echo(hi)'!>&-!255!!$closed!Y=hi
nothing written on a closed standard output!'Z=add(1,2)'!>&-!0!!!Z=3
level() and lost output!'batch(level.txt)'!>/dev/full!255!!FULL!
a failure and its message lost!'foo()'!2>/dev/full!255!!!
a prompt lost after level()!'batch(prompt.txt)'!2>/dev/full!255!data!!S=<unset>
output with the error stream unwritten!'W=echo(hi)'!2>/dev/full!0!hi!!W=hi
both streams lost!'V=echo(hi)'!>/dev/full 2>/dev/full!255!!!V=hi
a closed error stream and a failure!'Q=foo()'!2>&-!255!!!Q=<unset>
EOF
# A closed stream stays closed: no file the program opens takes its place.
expect "the block after writes on lost streams" "$(block_entries | tr '\n' ' ')" "X=hi Y=hi Z=3 W=hi V=hi "

# A reader that closed its pipe ends the program by SIGPIPE, as any tool
# (141 in bash); where the program was started with SIGPIPE ignored, the
# write fails instead (255 and the message). The output is many times a
# pipe's buffer, so that writes are left when the reader has gone.
for n in $(seq 3000); do echo "echo($(printf 'x%.0s' $(seq 100)))"; done > long.txt
"$MORVIK" 'batch(long.txt)' 2>"$TMP/lost.err" | head -c1 >/dev/null
expect "a closed pipe: status" "${PIPESTATUS[0]}" 141
expect "a closed pipe: message" "$(cat "$TMP/lost.err")" ""
got=$(trap '' PIPE; "$MORVIK" 'batch(long.txt)' 2>"$TMP/lost.err" | head -c1 >/dev/null; echo "${PIPESTATUS[0]}")
expect "a closed pipe, SIGPIPE ignored: status" "$got" 255
expect "a closed pipe, SIGPIPE ignored: message" "$(cat "$TMP/lost.err")" \
  "morvik: the standard output could not be written (Broken pipe)"

# Under the shell integration too: the shell gets the value, the status is 255.
got=$(MORVIK_MASTER='' bash -c 'eval "$("$1" --init bash)"; morvik "Y=echo(hi)" >/dev/full; echo "$? $Y"' _ "$MORVIK" 2>&1)
expect "lost output under the shell integration" "$got" "$full"$'\n'"255 hi"

# ---- the journal ------------------------------------------------------------
# fill_pages: 40 entries of 125 bytes and A=old in a block of 8192, so that a
# change of P1 moves every entry and spans two pages (the journal's path).
pad=$(printf 'p%.0s' $(seq 120))
fill_pages() {
  for i in $(seq 40); do echo "P$i=$pad"; done > fill.txt
  echo 'A=old' >> fill.txt
  "$MORVIK" 'batch(fill.txt)'
}
# What the block holds after fill_pages and a store of P1=changed.
after_change=$( (for i in $(seq 2 40); do echo "P$i=$pad"; done; echo 'A=old'; echo 'P1=changed') )

# A writer killed halfway through its in-place write leaves a torn block and a
# journal; a block grown by truncate -s before the next access is still
# completed from the journal, and one made smaller is refused.
for grow in 12288 4096; do
  new_block 8192; fill_pages
  run_faulty mid-write 'P1=changed'; expect "torn writer ($grow)" "$rc" 137
  truncate -s "$grow" "$MORVIK_MASTER"
  run 'B=1'
  if [ "$grow" -gt 8192 ]; then
    expect "torn block completed after growing" "$(block_entries)" "$after_change"$'\nB=1'
    expect "journal removed" "$(ls "$TMP"/block.journal 2>/dev/null)" ""
  else
    expect "shrunk block refused" "$rc" 255
    case $err in *"block.journal does not fit the block"*"rm -- $TMP/block.journal"*) ;; *) fail "shrunk message: $err";; esac
  fi
done

# One block, one journal, whatever name reached it: a writer killed through a
# symbolic link leaves the journal of the real file, which the next access by
# the real name completes before its own store.
new_block 8192; fill_pages
ln -s block "$TMP/link"
MORVIK_MASTER=$TMP/link run_faulty after-journal 'P1=changed'; expect "killed through the link" "$rc" 137
expect "journal named after the real file" "$(cd "$TMP" && ls block.journal link.journal 2>/dev/null)" "block.journal"
run 'Q=later'
MORVIK_MASTER=$TMP/link run 'R=trans(Q)'
expect "no stale journal over newer stores" "$(block_entries)" "$after_change"$'\nQ=later\nR=later'
rm -f "$TMP/link"

# The durable order of a journaled edit: the journal and its directory reach
# the disk before the block is written in place, the block before the
# journal is removed. An edit within one page is one write and no sync.
if command -v strace >/dev/null; then
  new_block 8192; fill_pages
  strace -f -o "$TMP/trace" -e trace=openat,pwrite64,fsync,unlink "$MORVIK" 'P1=changed'
  order=$(perl -ne '
    if (/openat\(.*"([^"]*)".* = (\d+)$/) { my ($path, $fd) = ($1, $2); $name{$fd} = $path =~ /journal$/ ? "journal" : $path =~ m{/block$} ? "block" : "dir"; }
    elsif (/^\d+\s+(pwrite64|fsync)\((\d+)/) { print "$1 $name{$2}\n"; }
    elsif (/^\d+\s+unlink\("([^"]*)"/) { print "unlink journal\n" if $1 =~ /journal$/; }' "$TMP/trace" | uniq | tr '\n' ',')
  expect "durable order" "$order" "pwrite64 journal,fsync journal,fsync dir,pwrite64 block,fsync block,unlink journal,fsync dir,"
  strace -f -o "$TMP/trace" -e trace=pwrite64,fsync "$MORVIK" 'Z=1'
  expect "one page: one write, no sync" "$(grep -cE 'pwrite64|fsync' "$TMP/trace")" 1
else
  fail "strace is not installed"
fi

# Failing system calls, through the fault seam of the test build (FAULT as
# doslayer/fault_seam.h names it). An edit that fails says why, ends with
# 255 and leaves the block as the next run sees it old (or, where even the
# old bytes could not be put back, completed from its journal); a short
# transfer or an interrupted lock changes nothing. The run after it works.
for row in \
  "pwrite,journal,short_then_fail,ENOSPC|its journal $TMP/block.journal cannot be written (No space left on device)|old" \
  "open,journal,fail,ENOSPC,2|its journal $TMP/block.journal cannot be created (No space left on device)|old" \
  "fsync,journal,fail,EIO|its journal $TMP/block.journal cannot be written (Input/output error)|old" \
  "fsync,directory,fail,EIO|its journal $TMP/block.journal cannot be written (Input/output error)|old" \
  "pwrite,file,short_then_fail,EIO|cannot be written (Input/output error)|old" \
  "fsync,file,fail,EIO|cannot be written (Input/output error)|old" \
  "pwrite,file,fail,EIO,1,lasting|cannot be written; the next access completes the change from its journal (Input/output error)|new" \
  "lock,file,fail,ENOLCK|cannot be locked (No locks available)|old" \
  "pwrite,journal,short_transfer,0||new" \
  "pwrite,file,short_transfer,0||new" \
  "lock,file,fail,EINTR||new"; do
  IFS='|' read -r fault msg after <<< "$row"
  new_block 8192; fill_pages
  before=$(cksum < "$MORVIK_MASTER")
  run_faulty "$fault" 'P1=changed'
  if [ -n "$msg" ]; then
    expect "$fault: rc" "$rc" 255
    case $err in "morvik: master environment $TMP/block: $msg"*) ;; *) fail "$fault: message: $err";; esac
  else
    expect "$fault: rc" "$rc" 0
    expect "$fault: no message" "$err" ""
  fi
  run 'echo(trans(A))'; expect "$fault: the next run" "$out" "old"
  if [ "$after" = old ]; then
    expect "$fault: block as it was" "$(cksum < "$MORVIK_MASTER")" "$before"
  else
    expect "$fault: block changed whole" "$(block_entries)" "$after_change"
  fi
  expect "$fault: no journal left" "$(ls "$TMP"/block.journal 2>/dev/null)" ""
done

# A read that fails part way through a file fails the call that reads it;
# an interrupted one is made again. The next run reads the whole file.
for i in $(seq 20000); do echo "line $i"; done > big.txt
for row in "echo(lines(big.txt))|20000" "echo(read(big.txt,15000))|line 15000" "echo(byte(150000,big.txt))|108"; do
  expr=${row%|*} whole=${row#*|}
  call=${expr#echo(}; call=${call%)}
  run_faulty "read,file,fail,EIO,2" "$expr"
  [ "$call" = "byte(150000,big.txt)" ] && run_faulty "read,file,fail,EIO,1" "$expr"
  expect "$call: rc" "$rc" 255
  expect "$call: message" "$err" "$call: can't read"
  run_faulty "read,file,fail,EINTR,1" "$expr"; expect "$call: interrupted read" "$out" "$whole"
  run "$expr"; expect "$call: next run" "$out" "$whole"
done

# The help file and a user list under a failing read: the call fails with
# can't read, never with a topic or a name that is not there.
run_faulty "read,file,fail,EIO" 'help(add)'
expect "help: rc" "$rc" 255
expect "help: message" "$err" "help(add): can't read"
printf '%-40s\n' "Smith, John         1:2/3" > FIDOUSER.LST
run_faulty "read,file,fail,EIO" 'echo(lookup(john smith))'
expect "lookup: rc" "$rc" 255
expect "lookup: message" "$err" "lookup(john smith): can't read FIDOUSER.LST"
run 'echo(lookup(john smith))'; expect "lookup: next run" "$out" "1:2/3"
rm FIDOUSER.LST

# A journal is trusted only when it is as private as the block. In a shared
# directory (group-writable, not sticky, so that nothing depends on the
# machine's protected_symlinks and protected_regular settings) another user
# plants a journal that would set P1 (a real one, taken from a killed writer),
# or a link to a file of the victim's; every access is refused with a message
# that names the journal and how to clear it, and nothing is written.
if [ "$(id -u)" -eq 0 ]; then
  chmod 755 "$TMP"
  shared=$TMP/shared
  mkdir "$shared"; chgrp 65534 "$shared"; chmod 0775 "$shared"
  as_other() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
  export MORVIK_MASTER=$shared/env.blk
  journal=$shared/env.blk.journal
  echo 'precious' > "$TMP/victim.txt"
  # plant HOW: the pending journal of a killed writer, as a file of HOW's making.
  plant() {
    rm -f "$MORVIK_MASTER" "$journal"; truncate -s 8192 "$MORVIK_MASTER"; fill_pages
    run_faulty after-journal 'P1=changed'
    cp "$journal" "$TMP/genuine.journal"; rm -f "$journal"
    case $1 in
      other-666) as_other sh -c "cat '$TMP/genuine.journal' > '$journal'; chmod 666 '$journal'" ;;
      other-600) as_other sh -c "cat '$TMP/genuine.journal' > '$journal'; chmod 600 '$journal'" ;;
      own-666) cp "$TMP/genuine.journal" "$journal"; chmod 666 "$journal" ;;
      link-to-journal) as_other ln -s "$TMP/genuine.journal" "$journal" ;;
      two-links) cp "$TMP/genuine.journal" "$journal"; ln "$journal" "$shared/second" ;;
      fifo) as_other mkfifo "$journal" ;;
      link-to-file) as_other ln -s "$TMP/victim.txt" "$journal" ;;
    esac
  }
  for how in other-666:"belongs to another user" other-600:"belongs to another user" \
             own-666:"can be written by other users" link-to-journal:"is a symbolic link" \
             two-links:"has more than one link" fifo:"is not a regular file" link-to-file:"is a symbolic link"; do
    plant "${how%%:*}"
    before=$(cksum < "$MORVIK_MASTER")
    for expr in 'trans(P1)' 'P1=mine' ''; do
      run $expr
      expect "${how%%:*} [$expr] refused" "$rc" 255
      case $err in *"its journal $journal ${how#*:}; nothing was changed"*"rm -- $journal"*) ;; *) fail "${how%%:*} [$expr] message: $err";; esac
    done
    expect "${how%%:*}: block untouched" "$(cksum < "$MORVIK_MASTER")" "$before"
    expect "${how%%:*}: victim's file untouched" "$(cat "$TMP/victim.txt")" "precious"
    rm -f "$journal" "$shared/second"
    run 'trans(P1)'; expect "${how%%:*}: usable once removed" "$rc" 0
  done
  # A journal of the block's owner, writable by nobody else, is its own: the
  # owner's killed edit is completed for whoever comes next.
  rm -f "$MORVIK_MASTER" "$journal"; truncate -s 8192 "$MORVIK_MASTER"; chown 65534 "$MORVIK_MASTER"; fill_pages
  run_faulty after-journal 'P1=changed'
  chown 65534 "$journal"; chmod 644 "$journal"
  run 'echo(trans(P1))'; expect "owner's journal applied" "$out" "changed"
  # The victim's own edit never writes through a planted link.
  rm -f "$MORVIK_MASTER"; truncate -s 8192 "$MORVIK_MASTER"; fill_pages
  as_other ln -s "$TMP/victim.txt" "$journal"
  run 'P1=changed'; expect "edit beside a planted link" "$rc" 255
  expect "no write through the link" "$(cat "$TMP/victim.txt")" "precious"
  rm -f "$journal"
  unset -f as_other
  new_block 64
else
  echo "(the journal's trust rules need a second user: run as root)" >&2
fi

# A full disk: a store that fails leaves nothing that a later access could
# apply, and leaves the block as it was (a small file system of its own).
if [ "$(id -u)" -eq 0 ] && unshare -m true 2>/dev/null; then
  small=$TMP/small
  mkdir "$small"
  got=$(unshare -m bash -c '
    set -u
    MORVIK=$1; small=$2; fill=$3
    mount -t tmpfs -o size=64k tmpfs "$small" || exit 9
    cd "$small"
    export MORVIK_MASTER=$small/env.blk
    # A sparse block of 32 KiB on 16 KiB of free space: its first edit would
    # meet the full disk half way, so it is refused before anything changes.
    truncate -s 32768 env.blk
    head -c 49152 /dev/zero > filler
    "$MORVIK" "X=1" 2>&1; echo "sparse rc=$?"
    rm filler
    echo "after freeing: [$("$MORVIK")] journal: $(ls env.blk.journal 2>/dev/null)"
    "$MORVIK" "batch($fill)" && echo "filled"
    # The disk full while the journal is written: the edit fails and leaves no journal.
    head -c 1000000 /dev/zero > filler 2>/dev/null
    before=$(cksum < env.blk)
    "$MORVIK" "P1=changed" 2>&1; echo "journal rc=$?"
    [ "$(cksum < env.blk)" = "$before" ] && echo "block as it was"
    rm filler
    echo "after freeing: [$("$MORVIK" "echo(trans(P1))")] journal: $(ls env.blk.journal 2>/dev/null)"
    "$MORVIK" "P1=changed" && echo "stored: $("$MORVIK" "echo(trans(P1))")"
    cd / && umount "$small"
  ' _ "$MORVIK" "$small" "$TMP/fill.txt" 2>&1)
  expected="morvik: master environment $small/env.blk: cannot be written (No space left on device)
sparse rc=255
after freeing: [] journal: 
filled
morvik: master environment $small/env.blk: its journal $small/env.blk.journal cannot be written (No space left on device); nothing was changed. If no program is using the block, check the journal and remove it: rm -- $small/env.blk.journal
journal rc=255
block as it was
after freeing: [$pad] journal: 
stored: changed"
  expect "full disk" "$got" "$expected"
else
  echo "(the full-disk test needs root and mount namespaces)" >&2
fi

# ---- the lock ---------------------------------------------------------------
# A run holds the block's lock from its first access to its end; a program
# that holds it longer than MORVIK_LOCK_WAIT (60 s unless set) makes the run
# fail, having changed nothing. Another user who may only read the block
# (0644) cannot hold the owner with flock, and a read lock holds it only for
# the bound.
new_block 4096
chmod 644 "$MORVIK_MASTER"
pub=$TMP/pub
mkdir "$pub"; chmod 1777 "$pub"
holder_user=()
if [ "$(id -u)" -eq 0 ]; then
  chmod 755 "$TMP"
  holder_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
cat > "$pub/holdlock.pl" <<'EOS'
# holdlock.pl FILE SECONDS SIGNAL: a read lock of the whole FILE (a record
# lock of the process), then SIGNAL is made, then SECONDS of sleep.
use Fcntl qw(F_SETLKW F_RDLCK SEEK_SET);
open(my $f, '<', $ARGV[0]) or die "open: $!";
my $range = pack('s s x4 q q i x4', F_RDLCK, SEEK_SET, 0, 0, 0);
fcntl($f, F_SETLKW, $range) or die "lock: $!";
open(my $s, '>', $ARGV[2]) or die "signal: $!";
close $s;
sleep $ARGV[1];
EOS
# hold_lock SECONDS: another program holds a read lock of the block for
# SECONDS; returns once it holds it.
hold_lock() {
  rm -f "$pub/held"
  "${holder_user[@]}" perl "$pub/holdlock.pl" "$MORVIK_MASTER" "$1" "$pub/held" </dev/null >/dev/null 2>&1 &
  holder=$!
  for _ in $(seq 200); do [ -e "$pub/held" ] && return; sleep 0.05; done
  fail "the lock holder never held the lock"
}
ms() { date +%s%3N; }
in_use() { echo "morvik: master environment $MORVIK_MASTER: in use by another program (waited $1 s; MORVIK_LOCK_WAIT sets the wait)${2:-}"; }

"${holder_user[@]}" flock -s "$MORVIK_MASTER" sleep 5 &
flocker=$!
sleep 0.2
t0=$(ms); run 'A=1'; t1=$(ms)
expect "another's flock: status" "$rc" 0
[ $((t1 - t0)) -lt 2000 ] || fail "another user's flock held the run for $((t1 - t0)) ms"
kill "$flocker" 2>/dev/null; wait "$flocker" 2>/dev/null

hold_lock 20
before=$(cksum < "$MORVIK_MASTER")
for row in "1|1" "0|0" "01|1"; do
  t0=$(ms); MORVIK_LOCK_WAIT=${row%|*} run 'B=2'; t1=$(ms)
  waited=${row#*|}
  expect "wait $waited: status" "$rc" 255
  expect "wait $waited: message" "$err" "$(in_use "$waited")"
  elapsed=$((t1 - t0))
  [ "$elapsed" -ge $((waited * 1000)) ] && [ "$elapsed" -lt $((waited * 1000 + 1500)) ] || fail "wait $waited: ended after $elapsed ms"
done
MORVIK_LOCK_WAIT=0 run; expect "a listing waits too" "$rc" 255
expect "the held block unchanged" "$(cksum < "$MORVIK_MASTER")" "$before"
kill "$holder" 2>/dev/null; wait "$holder" 2>/dev/null
# A setting that is not a whole number of seconds is the default: the run
# waits for a holder of two seconds.
hold_lock 2
t0=$(ms); MORVIK_LOCK_WAIT=1.5 run 'B=2'; t1=$(ms)
expect "wait 1.5 is the default: status" "$rc" 0
[ $((t1 - t0)) -ge 1000 ] || fail "wait 1.5: did not wait ($((t1 - t0)) ms)"
wait "$holder" 2>/dev/null

# The lock is let go while a program started by exec runs, and taken again
# after it: a program that took it meanwhile and holds it makes the next
# store fail, saying that the stores before it are kept.
cat > "$TMP/holder.sh" <<EOS
#!/bin/sh
rm -f "$pub/held"
perl "$pub/holdlock.pl" "$MORVIK_MASTER" 20 "$pub/held" </dev/null >/dev/null 2>&1 &
for _ in \$(seq 200); do [ -e "$pub/held" ] && exit 0; sleep 0.05; done
EOS
chmod +x "$TMP/holder.sh"
printf 'X=1\nexec(%s)\nY=2\n' "$TMP/holder.sh" > retake.txt
MORVIK_LOCK_WAIT=1 run 'batch(retake.txt)'
expect "taken again: status" "$rc" 255
expect "taken again: message" "$err" "$(in_use 1 "; what this run stored before it let the lock go is kept")
batch file aborted at line 3"
expect "taken again: the store before kept" "$(stored X)" 1
expect "taken again: nothing after" "$(stored Y)" '<unset>'
pkill -f "$pub/holdlock.pl" 2>/dev/null
wait 2>/dev/null

# A block with a second name, in another directory, would have two journals:
# refused until one name is left.
new_block 4096
mkdir "$TMP/other"
ln "$MORVIK_MASTER" "$TMP/other/block"
run 'A=1'
expect "two names: status" "$rc" 255
expect "two names: message" "$err" "morvik: master environment $MORVIK_MASTER: has 2 names; keep one"
MORVIK_MASTER=$TMP/other/block run
expect "two names: a listing too" "$err" "morvik: master environment $TMP/other/block: has 2 names; keep one"
rm "$TMP/other/block"
run 'A=1'; expect "one name again" "$rc" 0

# MORVIK_MASTER_FD is accepted only for the pair of anonymous files that a
# run makes for the programs it starts: a file of a memory file system named
# there is not a master environment, and is not written.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  fb=$(mktemp /dev/shm/morvik-test.XXXXXX); fj=$(mktemp /dev/shm/morvik-test.XXXXXX)
  truncate -s 4096 "$fb"
  got=$(exec 7<>"$fb" 8<>"$fj"; MORVIK_MASTER_FD="7:$(stat -c %i "$fb"),8:$(stat -c %i "$fj")" env -u MORVIK_MASTER "$MORVIK" 'X=1' 2>&1; echo "rc=$?")
  case $got in *"no master environment to store into"*rc=255) ;; *) fail "a forged descriptor pair: $got";; esac
  cmp -s -n 4096 "$fb" /dev/zero || fail "the forged block was written"
  rm -f "$fb" "$fj"
fi

finish
