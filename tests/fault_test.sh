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

finish
