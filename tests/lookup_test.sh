#!/usr/bin/env bash
# lookup through the built program: user lists in the current directory and
# in the directory that BBS names, LF and CR LF records, the messages and exit
# statuses, and a list of a million records.
MORVIK=$1
. "$(dirname "$0")/lib.sh"
cd "$TMP"
unset BBS
for d in {A..Z}; do unset "MORVIK_DRIVE_$d"; done

# list FILE EOL BODY...: fixed-length records (bodies padded to 40), sorted
# by unsigned bytes.
list() {
  local file=$1 eol=$2
  shift 2
  printf '%s\n' "$@" | LC_ALL=C sort | while IFS= read -r body; do printf "%-40s$eol" "$body"; done >"$file"
}

users=("Ann, Mary           2:250/1" "Jones, Mary         2:250/2" "McDonald, Ronald    1:1/1"
       "Digit, Direct1:9/9" "Noaddr, Person      none" "Smith, John         1:2/3"
       "Smith, Jonathan     2/4" "Zappa, Frank        4:4/4")

# check LABEL CALL ADDRESS|-MESSAGE
check() {
  new_block 1024
  run "X=$2"
  case $3 in
    -*) expect "$1: message" "$err" "${3#-}"; expect "$1: rc" "$rc" 255; expect "$1: stores nothing" "$(block_entries)" "" ;;
    *) expect "$1: value" "$(stored X)" "$3"; expect "$1: rc" "$rc" 0; expect "$1: quiet" "$err" "" ;;
  esac
}

for eol in '\n' '\r\n'; do
  list FIDOUSER.LST "$eol" "${users[@]}"
  while IFS='|' read -r call want; do
    check "$eol $call" "$call" "$want"
  done <<'CASES'
lookup(john smith)|1:2/3
lookup(JOHN SMITH)|1:2/3
lookup(John Smith)|1:2/3
lookup(mary ann jones)|2:250/1
lookup(jon smith)|2/4
lookup(zappa)|4:4/4
net(lookup(john smith))|2
lookup(ronald mcdonald)|-lookup(ronald mcdonald): not found
lookup(ronald McDonald)|-lookup(ronald McDonald): not found
lookup(direct digit)|-lookup(direct digit): can't read node number
lookup(person noaddr)|-lookup(person noaddr): can't read node number
lookup()|-lookup(): invalid arguments
CASES
done

# Both lists: the first is read first; a match there ends the search.
list USERLIST.DOG '\n' "Smith, John         9:9/9" "Ann, Mary"
check "first list" 'lookup(john smith)' 9:9/9
check "second list" 'lookup(frank zappa)' 4:4/4
check "unreadable in the first" 'lookup(mary ann)' "-lookup(mary ann): can't read node number"
: >FIDOUSER.LST
check "empty second list" 'lookup(frank zappa)' '-lookup(frank zappa): not found'
rm FIDOUSER.LST
check "no second list" 'lookup(frank zappa)' "-lookup(frank zappa): can't open FIDOUSER.LST"
rm USERLIST.DOG

# BBS names a DOS directory, resolved through the drives, in any case.
mkdir -p c/bbs
list c/bbs/fidouser.lst '\r\n' "${users[@]}"
export MORVIK_DRIVE_C=$TMP/c BBS='C:\BBS'
check "BBS" 'lookup(john smith)' 1:2/3
BBS='C:\NONE' check "BBS elsewhere" 'lookup(john smith)' "-lookup(john smith): can't open C:\\NONE\\FIDOUSER.LST"
unset MORVIK_DRIVE_C BBS
check "BBS unset" 'lookup(john smith)' "-lookup(john smith): can't open FIDOUSER.LST"

# A million records of 40 bytes: the first, the last, one in the middle and
# names that are not there.
awk 'BEGIN { for (i = 0; i < 1000000; i++) printf "User%07d, Test          %-11s\r\n", i, sprintf("2:%d/%d", int(i / 1000), i % 1000) }' >FIDOUSER.LST
expect "a million records" "$(stat -c %s FIDOUSER.LST)" 40000000
check "first of a million" 'lookup(test user0000000)' 2:0/0
check "last of a million" 'lookup(test user0999999)' 2:999/999
check "middle of a million" 'lookup(test user0500000)' 2:500/0
check "missing from a million" 'lookup(test user0500000a)' '-lookup(test user0500000a): not found'
check "beyond a million" 'lookup(zed)' '-lookup(zed): not found'
finish
