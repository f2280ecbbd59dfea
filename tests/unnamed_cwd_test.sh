#!/usr/bin/env bash
# A current directory that the host cannot name (deeper than its path limit,
# or removed) is never taken for its drive's root: every call that needs it
# fails with its own message, and no file is written or read anywhere else.
MORVIK=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
unset "${!MORVIK_DRIVE_@}"

# enter_deep_chain DIR: makes a chain of directories below DIR that is longer
# than the host's path limit, one relative step at a time, and enters it.
enter_deep_chain() {
  local step limit depth
  step=$(printf 'd%.0s' {1..200})
  limit=$(getconf PATH_MAX /)
  cd "$1" || exit 1
  for ((depth = 0; depth <= limit; depth += ${#step} + 1)); do
    mkdir "$step" && cd "$step" || exit 1
  done
}

# Without drive settings C is the host's "/": a relative name in a deep
# directory must not land there.
probe=mvk$$.txt
mkdir "$TMP/plain"
new_block 4096
enter_deep_chain "$TMP/plain"
expect_failures 'C at /:' <<CALLS
write($probe,x)|write($probe,x): can't open
dir()|dir(): path or file name not found
full($probe)|full($probe): path or file name not found
CALLS
cd "$TMP" || exit 1
if [ -e "/$probe" ]; then
  fail "write in a deep directory created /$probe"
  rm -f "/$probe"
fi
expect 'nothing written below the chain' "$(find "$TMP/plain" -type f)" ''

# Drives C and D, the chain on D. Files planted at both roots must not be
# read, run or counted in its place; names from a root still work, on D.
mkdir -p "$TMP/c" "$TMP/d/gone"
for root in c d; do printf 'X=planted\r\n' >"$TMP/$root/planted.txt"; done
export MORVIK_DRIVE_C=$TMP/c MORVIK_DRIVE_D=$TMP/d
new_block 4096
enter_deep_chain "$TMP/d"
expect_failures 'deep on D:' <<'CALLS'
write(out.txt,x)|write(out.txt,x): can't open
write(D:out.txt,x)|write(D:out.txt,x): can't open
read(planted.txt)|read(planted.txt): can't open
lines(planted.txt)|lines(planted.txt): can't open
size(planted.txt)|size(planted.txt): can't open
attr(planted.txt)|attr(planted.txt): path or file name not found
batch(planted.txt)|batch(planted.txt): can't open
dir()|dir(): path or file name not found
dir(d)|dir(d): path or file name not found
full(x)|full(x): path or file name not found
expand(*.txt)|expand(*.txt): path or file name not found
CALLS
expect_values 'deep on D:' <<'CALLS'
exist(planted.txt)|0
matches(*.txt)|0
dir(c)|C:\
full(sub\x)|D:sub\x
read(\planted.txt)|X=planted
write(\rooted.txt,y)|y
CALLS

# A removed current directory has no name either; its drive is still found.
cd "$TMP/d/gone" && rmdir "$TMP/d/gone" || exit 1
new_block 4096
expect_failures 'removed on D:' <<'CALLS'
write(out.txt,x)|write(out.txt,x): can't open
read(planted.txt)|read(planted.txt): can't open
dir()|dir(): path or file name not found
CALLS
expect_values 'removed on D:' <<'CALLS'
full(\x)|D:\x
CALLS
cd "$TMP" || exit 1

expect 'files on the drives' "$(find c d -type f | sort | tr '\n' ' ')" 'c/planted.txt d/planted.txt d/rooted.txt '
expect 'what the rooted write wrote' "$(od -An -c d/rooted.txt | tr -s ' ')" ' y \r \n'

finish
