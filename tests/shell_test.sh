#!/usr/bin/env bash
# The shell integration in real shells: bash, dash (with -e -u), zsh and fish.
# Values come back byte for byte, and nothing in them ever runs.
MORVIK=$1
. "$(dirname "$0")/lib.sh"
cd "$TMP"
unset MORVIK_MASTER

# Hostile values (a value can hold anything but a parenthesis, which the
# evaluator would take for a call).
export H1='trailing backslash\'
export H2=$'quotes \' and " and \\\' mixed'
export H3=$'two\nlines\n'
export H4='$HOME ${HOME} `touch PWNED` ; touch PWNED2 #'
export H5=$'glob * ? [a] and bytes \xff\xfe\x80 end'
export H6="'; touch PWNED3; echo '"

posix_script='
eval "$("$MORVIK" --init SHELLNAME)"
for n in 1 2 3 4 5 6; do
  morvik "X$n=trans(H$n)" || echo "status $?"
done
[ "$X1" = "$H1" ] && [ "$X2" = "$H2" ] && [ "$X3" = "$H3" ] && echo same123
[ "$X4" = "$H4" ] && [ "$X5" = "$H5" ] && [ "$X6" = "$H6" ] && echo same456
sh -c "[ \"\$X3\" = \"\$H3\" ]" && echo exported
morvik "X1=" && echo "removed:${X1-gone}"
morvik "foo(1)" 2>/dev/null || echo "failed $?"
morvik "A-B=1" 2>err.txt && echo "skipped:$(cat err.txt)"
morvik | grep -c "^X2=" | sed "s/^/listed /"
morvik "T=tenv()" && echo "tenv $T"
MORVIK_ENVSIZE=60000 morvik "T=tenv()" && echo "tenv $T"
'
expected_posix="same123
same456
exported
removed:gone
failed 255
skipped:morvik: \"A-B\" cannot be a shell variable; it was not exported
listed 1
tenv 32768
tenv 60000"

for shell in bash "dash -e -u" zsh; do
  name=${shell%% *}
  [ "$name" = dash ] && kind=sh || kind=$name
  command -v "$name" >/dev/null || { fail "$name is not installed"; continue; }
  got=$(cd "$TMP" && MORVIK=$MORVIK $shell -c "${posix_script//SHELLNAME/$kind}" 2>&1)
  expect "$shell" "$got" "$expected_posix"
  ls "$TMP"/PWNED* >/dev/null 2>&1 && fail "$shell ran code from a value"
done

# Called by name through PATH (the installed form): the function runs the
# program in one process and never enters itself again.
for shell in bash dash zsh; do
  [ "$shell" = dash ] && kind=sh || kind=$shell
  got=$(PATH="$(dirname "$MORVIK"):$PATH" $shell -c "eval \"\$(morvik --init $kind)\"; morvik 'X=abc'; morvik 'Y=trans(X)d'; echo \"\$Y\"" 2>&1)
  expect "$shell by name" "$got" "abcd"
done

# The function returns the status under set -e only at its end.
got=$(bash -e -c 'eval "$("$0" --init bash)"; morvik "X=1"; echo "X=$X"; morvik "foo()" 2>/dev/null; echo never' "$MORVIK"; echo "rc=$?")
expect "bash -e" "$got" $'X=1\nrc=255'

# fish
if command -v fish >/dev/null; then
  got=$(cd "$TMP" && MORVIK=$MORVIK fish -c '
    "$MORVIK" --init fish | source
    for n in 1 2 3 4 5 6
      morvik "X$n=trans(H$n)"; or echo "status $status"
    end
    for n in 1 2 3 4 5 6
      set -l x X$n; set -l h H$n
      test "$$x" = "$$h"; or echo "differs $n"
    end
    sh -c "[ \"\$X1\" = \"\$H1\" ]"; and echo exported
    morvik "X1="; set -q X1; or echo removed
    morvik "foo(1)" 2>/dev/null; or echo "failed $status"
    morvik | grep -c "^X2=" | sed "s/^/listed /"
    morvik "T=tenv()"; and echo "tenv $T"
  ' 2>&1)
  expect "fish" "$got" $'exported\nremoved\nfailed 255\nlisted 1\ntenv 32768'
  ls "$TMP"/PWNED* >/dev/null 2>&1 && fail "fish ran code from a value"
else
  fail "fish is not installed"
fi

# ---- what the function trusts ---------------------------------------------
mkdir -p "$TMP/bin"
export PATH="$TMP/bin:$PATH"
# A program started by exec that would write code into the shell's channel,
# and leave a daemon that keeps every descriptor it inherited.
cat > "$TMP/bin/sneaky" <<'SH'
#!/bin/sh
if [ -e /proc/self/fd/8 ]; then echo 'touch PWNED_CHANNEL' > /proc/self/fd/8; fi
sleep 30 </dev/null >/dev/null 2>&1 &
echo $! >> "$SNEAKY_PIDS"
SH
# A program started by exec that opens files of its own on the descriptors
# that MORVIK_MASTER_FD names, then calls morvik.
cat > "$TMP/bin/ownfds" <<'SH'
#!/bin/sh
b=$(echo "$MORVIK_MASTER_FD" | sed 's/[:,].*//'); j=$(echo "$MORVIK_MASTER_FD" | sed 's/^[^,]*,//; s/:.*//')
eval "exec $b<>data1.blk $j<>data2.blk"
"$MORVIK" 'X=1' 2>ownfds.err
SH
# Which of the two settings that link a run to its master environment a
# program started by exec sees.
printf '#!/bin/sh\nenv | sed -n "s/^\\(MORVIK_SHELL\\|MORVIK_MASTER_FD\\)=.*/\\1/p" | sort | tr "\\n" " "\n' > "$TMP/bin/showctl"
chmod +x "$TMP/bin/sneaky" "$TMP/bin/ownfds" "$TMP/bin/showctl"
export SNEAKY_PIDS=$TMP/sneaky.pids MORVIK
printf 'DATA=mine\0' > data1.blk; truncate -s 64 data1.blk
data_before=$(cksum < data1.blk)

init_for() { case $1 in dash) echo 'eval "$("$MORVIK" --init sh)"';; fish) echo '"$MORVIK" --init fish | source';; *) echo "eval \"\$(\"\$MORVIK\" --init $1)\"";; esac; }
for shell in bash dash zsh fish; do
  start=$(date +%s)
  got=$(cd "$TMP" && timeout 20 "$shell" -c "$(init_for "$shell")
    morvik 'R=exec(sneaky)'; echo \"sneaky \$R\"
    morvik 'C=exec(showctl)'
    morvik 'O=exec(ownfds)'; echo \"ownfds \$O\"" 2>&1)
  expect "$shell: exec'd programs" "$got" $'sneaky 0\nMORVIK_MASTER_FD ownfds 255'
  [ $(( $(date +%s) - start )) -lt 15 ] || fail "$shell: a daemon holding the channel held the shell"
  [ -e "$TMP/PWNED_CHANNEL" ] && fail "$shell: a program started by exec wrote into the shell's channel"
  expect "$shell: a file on the shared descriptors is not the block" "$(cksum < data1.blk)" "$data_before"
  case $(cat ownfds.err) in *"no master environment"*) ;; *) fail "$shell: ownfds: $(cat ownfds.err)";; esac
  rm -f "$TMP/PWNED_CHANNEL"
done
kill $(cat "$SNEAKY_PIDS") 2>/dev/null
# A stale setting in the calling shell's environment changes nothing.
got=$(MORVIK_MASTER_FD=0:1,1:2 bash -c 'eval "$("$MORVIK" --init bash)"; morvik "X=7"; echo "X=$X"' 2>&1)
expect "stale MORVIK_MASTER_FD" "$got" "X=7"

# A closed standard output, IFS holding digits, zsh in its sh and POSIX modes.
for shell in bash dash zsh; do
  got=$("$shell" -c "$(init_for "$shell")
    morvik 'X=add(1,2)' >&-; echo \"closed: \$? \$X\"
    IFS=25; morvik 'foo()' 2>/dev/null; echo \"IFS: \$?\"" 2>&1)
  expect "$shell: closed stdout, IFS" "$got" $'closed: 0 3\nIFS: 255'
done
for mode in 'emulate sh' 'setopt POSIX_BUILTINS' 'emulate ksh'; do
  got=$(PATH="$(dirname "$MORVIK"):$PATH" zsh -c "$mode; eval \"\$(morvik --init zsh)\"; morvik 'X=abc'; echo \"\$X\"" 2>&1)
  expect "zsh under $mode" "$got" "abc"
done

# A variable the shell holds read-only: a message naming it (MORVIK's alone,
# not the shell's as well), status 255, and the other variables of the run
# still land; a script under set -e ends at the failing call, not inside the
# function.
printf 'A=1\nRO=2\nB=3\n' > ro.txt
for shell in bash dash zsh; do
  got=$("$shell" -c "$(init_for "$shell")
    readonly RO=kept
    morvik 'batch(ro.txt)'; echo \"rc=\$? A=\$A RO=\$RO B=\$B\"" 2>&1)
  case $got in *"morvik: the shell refused to change RO"*"rc=255 A=1 RO=kept B=3") ;; *) fail "$shell read-only: $got";; esac
  expect "$shell read-only: one message" "$(printf '%s\n' "$got" | wc -l)" 2
done
printf 'A=1\nPWD=/elsewhere\nB=3\n' > ro.txt
got=$(fish -c '"$MORVIK" --init fish | source
  morvik "batch(ro.txt)"; echo "rc=$status A=$A B=$B"; test "$PWD" != /elsewhere; and echo "PWD kept"
  morvik "PWD="; echo "removal rc=$status"' 2>&1)
case $got in *"morvik: the shell refused to change PWD"*"rc=255 A=1 B=3"*"PWD kept"*"refused to change PWD"*"removal rc=255") ;; *) fail "fish read-only: $got";; esac
expect "fish read-only: one message each" "$(printf '%s\n' "$got" | wc -l)" 5

# fish sources only a file of its own directory: not standard input when
# mktemp fails, not a directory that another user made under the name of
# one that a cleaner removed.
got=$(echo 'touch PWNED_STDIN' | fish -c '"$MORVIK" --init fish | source
  set -gx TMPDIR /nonexistent/dir; morvik "X=1"; echo "rc=$status X=$X"' 2>&1)
case $got in *"cannot make its private directory"*"rc=255 X=") ;; *) fail "fish without mktemp: $got";; esac
[ -e PWNED_STDIN ] && fail "fish sourced standard input"
if [ "$(id -u)" -eq 0 ]; then
  mkdir -m 1777 "$TMP/tmpdir"; chmod 755 "$TMP"
  got=$(TMPDIR=$TMP/tmpdir fish -c '"$MORVIK" --init fish | source
    morvik "A=1"; set -l d $__morvik_dir
    command rm -rf $d
    setpriv --reuid=65534 --regid=65534 --clear-groups sh -c "mkdir -m 777 $d && echo \"touch $PWD/PWNED_FISH\" > $d/code && chmod 666 $d/code"
    morvik "B=2"; echo "rc=$status B=$B"; test "$__morvik_dir" != "$d"; and echo "a new directory"' 2>&1)
  expect "fish after its directory vanished" "$got" $'rc=0 B=2\na new directory'
  [ -e PWNED_FISH ] && fail "fish sourced another user's file"
fi

# The shell is told the net change: a script that stores one variable 20,000
# times sends a handful of assignments, and the shell ends with the last.
for i in $(seq 20000); do echo "N=$i"; done > many.txt
echo 'T=temporary' >> many.txt; echo 'T=' >> many.txt
MORVIK_SHELL=bash:8 "$MORVIK" 'batch(many.txt)' 8>code.txt
[ "$(wc -l < code.txt)" -lt 100 ] || fail "net change: $(wc -l < code.txt) lines of code for 20,000 stores"
got=$(bash -c 'eval "$("$MORVIK" --init bash)"; morvik "batch(many.txt)"; echo "N=$N T=${T-unset}"')
expect "net change reaches the shell" "$got" "N=20000 T=unset"

# Before a wait the shell learns of the stores made so far: a run killed in a
# delay keeps them.
printf 'A=1\nW=delay(10)\nB=2\n' > wait.txt
got=$(bash -c 'eval "$("$MORVIK" --init bash)"
  (sleep 1; pkill -TERM -P $$ -x morvik) &
  morvik "batch(wait.txt)"; echo "rc=$? A=${A-unset} B=${B-unset}"' 2>&1)
expect "killed in a wait" "$got" "rc=143 A=1 B=unset"

# A run killed while it sends leaves each value whole or not at all: the
# code that each shell is sent, cut at every byte, changes a variable only to
# its whole new value, and the cut frame is dropped without a word. A
# stand-in `morvik`, first in PATH, hands the function that much of the code.
mkdir -p "$TMP/cutbin"
printf '#!/bin/sh\nexec head -c "$1" "$CUT_CODE" >&8\n' > "$TMP/cutbin/morvik"
chmod +x "$TMP/cutbin/morvik"
export OLD_Q=old-q OLD_N=old-n OLD_B=old-b U=old-u
NEW_Q="''$(for i in $(seq 12); do printf "a'"; done)'b''"
export NEW_Q
export NEW_N=$'one\n:\n: two\n\n'
export NEW_B='$HOME `touch PWNED_CUT` ends in a backslash\'
printf 'Q=trans(NEW_Q)\nU=\nN=trans(NEW_N)\nB=trans(NEW_B)\n' > cut.txt
posix_cut='
PATH=$CUT_BIN:$PATH
n=0 last=
while [ "$n" -le "$CUT_SIZE" ]; do
  export Q="$OLD_Q" N="$OLD_N" B="$OLD_B" U=old-u
  morvik "$n" || echo "cut $n: status $?"
  new=
  for v in Q N B; do
    eval "now=\$$v old=\$OLD_$v want=\$NEW_$v"
    if [ "$now" = "$want" ]; then new="$new$v"; elif [ "$now" != "$old" ]; then echo "cut $n: $v is neither old nor new"; fi
  done
  if [ -z "${U+set}" ]; then new="${new}U"; elif [ "$U" != old-u ]; then echo "cut $n: U changed"; fi
  [ "$new" = "$last" ] || echo "$new"
  last=$new
  n=$((n + 1))
done'
fish_cut='
set PATH $CUT_BIN $PATH
set -l last
for n in (seq 0 $CUT_SIZE)
  set -gx Q $OLD_Q; set -gx N $OLD_N; set -gx B $OLD_B; set -gx U old-u
  morvik $n; or echo "cut $n: status $status"
  set -l new ""
  for v in Q N B
    set -l old OLD_$v; set -l want NEW_$v
    if test "$$v" = "$$want"; set new "$new$v"; else if test "$$v" != "$$old"; echo "cut $n: $v is neither old nor new"; end
  end
  if not set -q U; set new "$new"U; else if test "$U" != old-u; echo "cut $n: U changed"; end
  test "$new" = "$last"; or echo $new
  set last $new
end'
for shell in bash dash zsh fish; do
  [ "$shell" = dash ] && kind=sh || kind=$shell
  MORVIK_SHELL=$kind:8 "$MORVIK" 'batch(cut.txt)' 8>"code.$kind"
  init=$(PATH="$(dirname "$MORVIK"):$PATH" morvik --init "$kind")
  if [ "$shell" = fish ]; then script="printf '%s\n' \$CUT_INIT | source; $fish_cut"; else script="eval \"\$CUT_INIT\"; $posix_cut"; fi
  [ "$shell" = dash ] && flags="-e -u" || flags=
  got=$(CUT_INIT=$init CUT_BIN=$TMP/cutbin CUT_CODE=$TMP/code.$kind CUT_SIZE=$(wc -c < "code.$kind") \
    timeout 120 "$shell" $flags -c "$script" 2>cut.err)
  # The frames land whole and in the order sent: the new values come one
  # after the other.
  expect "$shell: code cut at every byte" "$got" $'Q\nQN\nQNB\nQNBU'
  expect "$shell: code cut at every byte, messages" "$(cat cut.err)" ""
  ls "$TMP"/PWNED* >/dev/null 2>&1 && fail "$shell ran code from a cut value"
done

# And killed at random moments (SIGKILL 1 to 3 ms into 60 runs of a few),
# values of 3,000 single quotes (each sent as '\'') are whole or not there.
printf '#!/bin/sh\nexec timeout -s KILL "$KILL_AFTER" "$MORVIK" "$@"\n' > "$TMP/cutbin/morvik"
QUOTES=$(head -c 3000 /dev/zero | tr '\0' "'")
for p in 1 2 3; do for k in $(seq 10); do echo "K$k=concat(trans(QUOTES),$p)"; done; done > kill.txt
got=$(QUOTES=$QUOTES MORVIK_ENVSIZE=200000 CUT_BIN=$TMP/cutbin CUT_INIT=$(PATH="$(dirname "$MORVIK"):$PATH" morvik --init bash) \
  timeout 120 bash -c 'PATH=$CUT_BIN:$PATH; eval "$CUT_INIT"
  for round in $(seq 60); do
    for k in $(seq 10); do export "K$k=old"; done
    export KILL_AFTER=0.00$((RANDOM % 2 + 1))$((RANDOM % 10))
    morvik "batch(kill.txt)"
    for k in $(seq 10); do
      eval "v=\$K$k"
      case $v in old | "$QUOTES"[123]) ;; *) echo "round $round: K$k holds ${#v} characters" ;; esac
    done
  done' 2>&1)
expect "killed at random moments" "$got" ""

# What a run sends stays bounded: the shell keeps all of it until the run
# ends, so thirty values of 30,000 characters changed on every pass of a long
# batch grow the calling bash at most three times as much as the same values
# stored once, plus the size of the environment.
big=$(head -c 29990 /dev/zero | tr '\0' x)
{
  echo 'P=0'
  for p in $(seq 300); do
    echo 'P=add(trans(P),1)'
    for k in $(seq 30); do echo "V$k=concat(trans(BIG),trans(P))"; done
  done
} > passes.txt
{ echo 'P=300'; for k in $(seq 30); do echo "V$k=concat(trans(BIG),300)"; done; } > once.txt
# The growth of bash's peak resident set in KiB, then the environment's size.
peak_growth() {
  BIG=$big MORVIK_ENVSIZE=1000000 bash -c 'eval "$("$MORVIK" --init bash)"
    hwm() { while read -r k v u; do [ "$k" = VmHWM: ] && echo "$v"; done < /proc/$$/status; }
    before=$(hwm); morvik "batch($1)"; echo "$(( $(hwm) - before )) $(( $(env | wc -c) / 1024 )) ${#V30}"' bash "$1"
}
read -r passes env_kib len < <(peak_growth passes.txt)
read -r once _ len_once < <(peak_growth once.txt)
expect "long batch: the values" "$len $len_once" "29993 29993"
[ "$passes" -le $((3 * once + env_kib)) ] ||
  fail "long batch: bash grew by $passes KiB; the values stored once: $once KiB, the environment $env_kib KiB"

# Values as long as the host's: a 4,000-character value, with quotes of
# every kind, through trans and concat and back into each shell.
long4k=$(for i in $(seq 400); do printf "a'b\"c\$d\\\\e"; done)
export LONG4K=$long4k
for shell in bash dash zsh fish; do
  got=$("$shell" -c "$(init_for "$shell")
    morvik 'A=trans(LONG4K)'; morvik 'B=concat(trans(A),trans(A))'
    printf '%s\n' \"\$A\" \"\$B\"" 2>&1)
  expect "$shell: 4,000 characters" "$got" "$long4k"$'\n'"$long4k$long4k"
done

# Names that other programs write in lower case: trans takes the entry of the
# upper-cased name when there is one, else the entry named exactly as
# written; a store is upper-cased as always.
for shell in bash dash zsh fish; do
  got=$(env http_proxy=hp Dual=as-written DUAL=upper only_low=l low=kept "$shell" -c "$(init_for "$shell")
    morvik 'A=trans(http_proxy)'; morvik 'B=trans(HTTP_PROXY)'; morvik 'C=trans(Dual)'; morvik 'D=trans(dual)'
    morvik 'E=trans(Only_Low)'; morvik 'low=stored'
    echo \"\$A|\$B|\$C|\$D|\$E|\$LOW|\$low\"" 2>&1)
  expect "$shell: names in lower case" "$got" "hp||upper|upper||stored|kept"
done

# An entry longer than any this program stores, which a program started by
# exec wrote into the shared block itself, cannot be sent whole: it is
# refused with a message and never sent in part, the run fails, and the
# stores after it reach the shell as they are (none of their text runs).
cat > longentry.pl <<'EOS'
my ($fd) = $ENV{MORVIK_MASTER_FD} =~ /^(\d+):/ or die "no pair";
open(my $f, "+<&=", $fd) or die "open: $!";
binmode $f;
sysseek($f, 0, 0);
sysread($f, my $block, -s $f);
my $end = substr($block, 0, 1) eq "\0" ? 0 : index($block, "\0\0") + 1;
sysseek($f, $end, 0);
syswrite($f, "Z=" . ("a" x 800000) . "\0\0");
EOS
printf '%s\n' 'exec(perl longentry.pl)' 'delay(1)' 'Y=concat(chr(59) touch PWNED4,chr(59),chr(32),chr(35))' > long.txt
got=$(env -u MORVIK_MASTER MORVIK_ENVSIZE=1000000 bash -c 'eval "$("$1" --init bash)"; morvik "batch(long.txt)"; echo "status $? Z=${#Z} Y=[$Y]"' _ "$MORVIK" 2>&1)
expect "an entry too long for the shell" "$got" 'morvik: the value of "Z" is too long for the shell; it was not exported
status 255 Z=0 Y=[; touch PWNED4; #]'
[ -e PWNED4 ] && fail "a value ran in the shell"

finish
