#!/usr/bin/env bash
# date and time against the real clock.
MORVIK=$1
. "$(dirname "$0")/lib.sh"
cd "$TMP"
new_block 1024

before=$(date +%Y-%m-%d)
run 'D=date(Y-0M-0d)'
after=$(date +%Y-%m-%d)
got=$(block_entries | sed -n 's/^D=//p')
[ "$got" = "$before" ] || [ "$got" = "$after" ] || fail "date(Y-0M-0d) gave $got, the system says $before"

run 'T=time()'
block_entries | grep -Eq '^T=([1-9]|1[0-2]):[0-5][0-9]:[0-5][0-9][ap]m$' || fail "time() format: $(block_entries)"
run 'L=date()'
block_entries | grep -Eq '^L=(Sun|Mon|Tues|Wednes|Thurs|Fri|Satur)day, [A-Z][a-z]+ [0-9]{1,2}, [0-9]{4}$' || fail "date() format"
TZ=UTC run 'U=time(0H)'
expect "TZ is honoured" "$(block_entries | sed -n 's/^U=//p')" "$(TZ=UTC date +%H)"
run "X=date($(head -c 3641 /dev/zero | tr '\0' K))"; expect "too long" "$rc" 255   # 9 characters each at most
finish
