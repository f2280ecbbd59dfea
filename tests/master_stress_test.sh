#!/usr/bin/env bash
# The block file under concurrent writers and under SIGKILL.
MORVIK=$1
. "$(dirname "$0")/lib.sh"
cd "$TMP"

# 32 processes, each storing 10 variables of its own: no update is lost.
new_block 32768
for p in $(seq 32); do
  ( for v in $(seq 10); do "$MORVIK" "P${p}_$v=value-$p-$v" || echo "store failed" >&2; done ) &
done
wait
expect "all stored" "$(block_entries | wc -l)" 320
for p in 1 17 32; do
  expect "P${p}_10" "$(block_entries | grep "^P${p}_10=")" "P${p}_10=value-$p-10"
done
block_well_formed || fail "block malformed after concurrent stores"

# Writers killed at random instants: the block always parses, every entry
# keeps its '=', and the last value of each variable is an old or a new one.
new_block 65536
for i in $(seq 40); do "$MORVIK" "BASE$i=$(printf 'b%.0s' $(seq 100))" >/dev/null; done
for round in $(seq 300); do
  len=$((RANDOM % 120 + 1))
  "$MORVIK" "V$((round % 9))=$(printf 'v%.0s' $(seq $len))" 2>/dev/null &
  pid=$!
  [ $((RANDOM % 3)) -eq 0 ] && sleep 0.00$((RANDOM % 9))
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  if ! block_well_formed; then
    fail "block malformed after kill in round $round"
    break
  fi
done
"$MORVIK" 'LAST=1' || fail "store after the kills"
bad=$(block_entries | grep -cv '=')
expect "entries without =" "$bad" 0
expect "base entries kept" "$(block_entries | grep -c '^BASE')" 40
block_entries | grep '^V' | grep -qv '^V[0-9]=v*$' && fail "a damaged value"

finish
