#!/usr/bin/env bash
# exec, free, used and total through the built program.
MORVIK=$1
. "$(dirname "$0")/lib.sh"
cd "$TMP"
mkdir -p bin sub bin/folder bin/true
cat > bin/args <<'SH'
#!/bin/sh
echo "$#:$1:$2:$3"
exit 7
SH
printf '#!/bin/sh\necho com\n' > bin/prog.com
printf '#!/bin/sh\necho exe\n' > bin/prog.exe
printf '#!/bin/sh\necho "child sees X=${X-unset} START=${START-unset}"\n' > bin/showenv
printf '#!/bin/sh\nkill -9 $$\n' > bin/killed
printf 'not a program\n' > bin/text
chmod +x bin/args bin/prog.com bin/prog.exe bin/showenv bin/killed
cp bin/args sub/Local
export PATH="$TMP/bin:$PATH"
export MORVIK_DRIVE_D=$TMP

new_block 4096
run 'R=exec(args  a   b)';  expect "exit code" "$(stored R)" 7; expect "words" "$out" "2:a:b:"
run 'R=exec(args a b c d e f g h i j k l m n o p q r s t)'; expect "more than 14 words" "$out" "20:a:b:c"
run 'R=exec(prog)';         expect ".com first" "$out" "com"
run 'R=exec(prog.exe)';     expect "given extension" "$out" "exe"
run 'R=exec(D:\SUB\LOCAL x)'; expect "DOS path" "$out" "1:x::"; expect "DOS path code" "$(stored R)" 7
run 'R=exec(d:/sub/local)'; expect "DOS path, slashes" "$rc" 0
run 'R=exec(killed)';       expect "signal" "$(stored R)" 265
expect_failures '' R= <<'CASES'
exec()|exec(): bad command or filename
exec( args)|exec( args): bad command or filename
exec(nosuch)|exec(nosuch): bad command or filename
exec(D:\SUB\NOSUCH)|exec(D:\SUB\NOSUCH): bad command or filename
exec(text)|exec(text): can't execute
exec(D:\BIN\TEXT)|exec(D:\BIN\TEXT): can't execute
exec(folder)|exec(folder): bad command or filename
exec(D:\BIN\FOLDER)|exec(D:\BIN\FOLDER): bad command or filename
exec(D:\BIN\FOLDER\)|exec(D:\BIN\FOLDER\): bad command or filename
CASES
# A directory of the name in PATH is passed over: the search goes on.
run 'R=exec(true)'; expect "a directory in PATH passed over" "$rc:$(stored R)" "0:0"

# Ctrl-C reaches the child, which dies of it by default; this program
# ignores it while it waits and reports how the child ended.
printf '#!/bin/sh\nkill -INT $PPID\nexit 5\n' > bin/hitparent
printf '#!/bin/sh\nkill -INT $$\nsleep 1\n' > bin/hitself
chmod +x bin/hitparent bin/hitself
run 'R=exec(hitparent)'; expect "parent ignores SIGINT" "$rc:$(stored R)" "0:5"
(trap '' INT; "$MORVIK" 'R=exec(hitself)')
expect "child has default SIGINT" "$(stored R)" 258

# The child gets the environment of the start-up, not the master's changes.
START=yes run 'echo(x) exec(showenv)'
expect "child environment" "$out" $'x\nchild sees X=unset START=yes'

# A child MORVIK edits the same master environment: block file ...
printf '#!/bin/sh\nexec "%s" "CHILD=set by the child"\n' "$MORVIK" > bin/child
chmod +x bin/child
new_block 4096
run 'R=exec(child) trans(CHILD)'
expect "child store" "$(block_entries)" $'CHILD=set by the child\nR=0 set by the child'
# ... and the shell integration, where the parent then sees the child's change.
unset MORVIK_MASTER
got=$(bash -c 'eval "$("$1" --init bash)"; morvik "A=before"; morvik "R=exec(child) trans(CHILD)"; echo "A=$A CHILD=$CHILD R=$R"' _ "$MORVIK")
expect "shell child" "$got" "A=before CHILD=set by the child R=0 set by the child"
got=$(fish -c '"$argv[1]" --init fish | source; morvik "R=exec(child) trans(CHILD)"; echo "CHILD=$CHILD R=$R"' "$MORVIK")
expect "fish child" "$got" "CHILD=set by the child R=0 set by the child"
# A child's removal reaches the shell too, and so does a grandchild's store.
printf '#!/bin/sh\n"%s" "A="\nexec "%s" "R=exec(child)"\n' "$MORVIK" "$MORVIK" > bin/remover
chmod +x bin/remover
got=$(bash -c 'eval "$("$1" --init bash)"; morvik "A=before"; morvik "S=exec(remover)"; echo "A=${A-unset} CHILD=$CHILD S=$S"' _ "$MORVIK")
expect "shell grandchild" "$got" "A=unset CHILD=set by the child S=0"

# Disk space: true byte counts, used = total - free.
new_block 4096
# Each function asks the filesystem afresh: where other programs write to the
# same disk meanwhile, the three may disagree, so a few tries are allowed.
for try in 1 2 3 4 5; do
  run 'S=used() total() free()'
  read -r used total free <<<"$(stored S)"
  [ "$used" = "$((total - free))" ] && break
done
expect "used = total - free" "$used" "$((total - free))"
[ "$total" -gt 0 ] || fail "total is $total"
# free is what a user other than root may fill, so the space reserved for
# root counts as used: where the filesystem reserves some, free lies nearer
# the blocks available to users than the blocks free.
read -r unit blocks_free blocks_avail <<<"$(stat -f -c '%S %f %a' .)"
if [ "$blocks_free" -ne "$blocks_avail" ]; then
  to_avail=$((free - blocks_avail * unit)); to_avail=${to_avail#-}
  to_free=$((free - blocks_free * unit)); to_free=${to_free#-}
  [ "$to_avail" -lt "$to_free" ] || fail "free $free is no nearer the available blocks than the free ones"
fi
run 'S=free(d:\x)'; expect "free of a mounted drive" "$rc" 0
run 'S=free(Q)'; expect "free of a missing drive" "$err" "free(Q): invalid arguments"
run 'S=total(1)'; expect "total of no drive" "$rc" 255
finish
