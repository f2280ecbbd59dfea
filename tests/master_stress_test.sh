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

# A run is one unit: 20 concurrent scripts of 50 increments each, every line
# reading N and storing it again, lose no increment.
for i in $(seq 50); do echo 'N=add(trans(N),1)'; done > inc.txt
new_block 4096
"$MORVIK" N=0
for p in $(seq 20); do "$MORVIK" 'batch(inc.txt)' || echo "a batch failed" >&2 & done
wait
expect "20 x 50 increments" "$(stored N)" 1000

# The same through the shell integration: a program started by exec runs ten
# such scripts at once on the pair of anonymous files it inherits, each
# through a lock of its own.
cat > incs.sh <<EOS
#!/bin/sh
for p in 1 2 3 4 5 6 7 8 9 10; do "$MORVIK" 'batch($TMP/inc.txt)' & done
wait
EOS
chmod +x incs.sh
got=$(env -u MORVIK_MASTER bash -c 'eval "$("$1" --init bash)"; N=0; export N; morvik "exec($2/incs.sh)"; echo "N=$N"' _ "$MORVIK" "$TMP" 2>&1)
expect "10 x 50 increments through exec" "$got" "N=500"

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
