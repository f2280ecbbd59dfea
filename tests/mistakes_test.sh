#!/usr/bin/env bash
# Help for mistakes: the usage text asked for (-h) or given after an unknown
# option, and the lines that follow a message only when a person reads the
# error stream on a terminal (the names near an unknown one, the topic line
# of a call with invalid arguments, why a tail did nothing). A pipe or a
# file gets the messages alone, byte for byte.
MORVIK=$1
. "$(dirname "$0")/lib.sh"
SRC=$(cd "$(dirname "$0")/.." && pwd)
cd "$TMP" || exit 1
new_block 1024

# Host options: ARGS|STATUS|the first line of the output|the first two lines of the messages.
while IFS='|' read -r args status first message; do
  read -ra words <<<"$args"
  run "${words[@]}"
  expect "$args: status" "$rc" "$status"
  expect "$args: output" "$(printf '%s\n' "$out" | head -1)" "$first"
  expect "$args: message" "$(printf '%s\n' "$err" | head -2)" "$(table_text "$message")"
done <<'EOF'
-h|0|Usage: morvik NAME=expression     store the value of the expression|
--help|0|Usage: morvik NAME=expression     store the value of the expression|
--helpp|255||morvik: unknown option --helpp\nUsage: morvik NAME=expression     store the value of the expression
-x|255||morvik: unknown option -x\nUsage: morvik NAME=expression     store the value of the expression
-|255||morvik: unknown option -\nUsage: morvik NAME=expression     store the value of the expression
-h x|0|Usage: morvik NAME=expression     store the value of the expression|
-x y|0||
-len(abc)|0||
EOF
expect "the usage names -h" "$("$MORVIK" -h | grep -c -- '--help | -h | --version')" 1
expect "nothing stored by the options" "$(block_entries)" ""

# on_terminal ARGS...: runs the program with its streams on a terminal
# (script's pseudo-terminal); sets $out (both streams, CRs removed) and $rc.
on_terminal() {
  SHELL=/bin/bash script -qec "$(printf '%q ' "$MORVIK" "$@")" /dev/null </dev/null >"$TMP/terminal"
  rc=$?
  out=$(tr -d '\r' <"$TMP/terminal")
}

# CALL|STATUS|the message|the line that follows it on a terminal (none: no line).
cp "$SRC/MORVIK.DOC" .
while IFS='|' read -r call status message hint; do
  run "$call"
  expect "$call through a pipe: status" "$rc" "$status"
  expect "$call through a pipe: message" "$err" "$message"
  on_terminal "$call"
  expect "$call on a terminal: status" "$rc" "$status"
  expect "$call on a terminal: messages" "$out" "$message${message:+${hint:+$'\n'}}$hint"
done <<'EOF'
X=tran(PATH)|255|tran(PATH): unknown function|morvik: did you mean trans, prn or rand?
X=ad(1,2)|255|ad(1,2): unknown function|morvik: did you mean add, and or abs?
X=LENN(a)|255|LENN(a): unknown function|morvik: did you mean len, env or le?
X=upp(a)|255|upp(a): unknown function|morvik: did you mean up?
X=lefx(1,abc)|255|lefx(1,abc): unknown function|morvik: did you mean left, hex or le?
X=tenvv(1)|255|tenvv(1): unknown function|morvik: did you mean tenv or env?
X=qqqq(1)|255|qqqq(1): unknown function|
X=(1)|255|(1): unknown function|
X=add(1)|255|add(1): invalid arguments|morvik: usage: add(a,b)
X=left(x,abc)|255|left(x,abc): invalid arguments|morvik: usage: left(n,text)
hello|0||morvik: nothing was done: no NAME= to store and no function call to run
two words|0||morvik: nothing was done: no NAME= to store and no function call to run
=hello|0||
X=hello|0||
echo()|0||
EOF
expect "nothing else stored" "$(block_entries)" "X=hello"

# With MORVIK_LITERAL=1 a plain parenthesis is no call: such a tail did nothing.
while IFS='|' read -r tail hint; do
  MORVIK_LITERAL=1 on_terminal "$tail"
  expect "literal $tail on a terminal: status" "$rc" 0
  expect "literal $tail on a terminal: messages" "$out" "$hint"
done <<'EOF'
copy (2).jpg|morvik: nothing was done: no NAME= to store and no function call to run
a (b) (c)|morvik: nothing was done: no NAME= to store and no function call to run
len(copy (2).jpg)|
x (len(a))|
EOF

# Without a help text, a call with invalid arguments gets its message alone.
rm MORVIK.DOC
MORVIK_DOC=$TMP/missing.doc on_terminal 'X=add(1)'
expect "no help text: status" "$rc" 255
expect "no help text: messages" "$out" "add(1): invalid arguments"

# A failing line of a batch script on a terminal: the hint, then the abort.
printf 'A=1\nB=tran(A)\n' >hint.mvk
on_terminal 'batch(hint.mvk)'
expect "batch on a terminal" "$out" "tran(A): unknown function
morvik: did you mean trans, prn or rand?
batch file aborted at line 2"
finish
