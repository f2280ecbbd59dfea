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

finish
