#!/usr/bin/env bash
# ver, echo and level through the built program.
MORVIK=$1
. "$(dirname "$0")/lib.sh"
cd "$TMP"
new_block 1024

while IFS='|' read -r dosver call want; do
  MORVIK_DOSVER=$dosver run "V=$call"
  expect "ver $dosver $call" "$(block_entries | sed -n 's/^V=//p')" "$want"
done <<'CASES'
3.30|ver()|3.30
3.30|ver(both)|3.30
3.30|ver(MINOR)|30
3.30|ver(major)|3
5.0|ver()|5.0
CASES
kernel=$(uname -r | sed -E 's/^([0-9]+)\.([0-9]+).*/\1.\2/')
MORVIK_DOSVER= run 'V=ver()'; expect "kernel version" "$(block_entries | sed -n 's/^V=//p')" "$kernel"
MORVIK_DOSVER=junk run 'V=ver()'; expect "malformed setting" "$(block_entries | sed -n 's/^V=//p')" "$kernel"

run 'echo(hello, world)'; expect "echo out" "$out" "hello, world"; expect "echo rc" "$rc" 0
run 'E=echo()'; expect "echo empty" "$out" ""

while IFS='|' read -r arg code; do
  new_block 1024
  run "X=a" ; run "L=echo(before) level($arg) echo(after)"
  expect "level($arg) rc" "$rc" "$code"
  expect "level($arg) output" "$out" "before"
  expect "level($arg) stores nothing" "$(block_entries)" "X=a"
done < <(printf '%b\n' '3|3' '300|44' '-1|255' 'abc|0' '|0' ' \t7|7' '\v7|0' '\f7|0')
# rand: the generator is seeded from the calendar time (its low 16 bits as a
# signed number, modulo 37), whether the first draw comes at once or after a
# second's wait.
draws() {  # draws SECONDS: the first three rand(32767) of that time's seed
  local t=$(($1 & 0xFFFF)) s state i line=
  ((t >= 32768)) && t=$((t - 65536))
  s=$(((t % 37) & 0xFFFF)) state=$s
  for i in 1 2 3; do
    state=$(((state * 214013 + 2531011) & 0xFFFFFFFF))
    line+="${line:+ }$((((state >> 16) & 0x7FFF) % 32767))"
  done
  echo "$line"
}
for call in 'echo(rand(32767) rand(32767) rand(32767))' 'delay(1) echo(rand(32767) rand(32767) rand(32767))'; do
  before=$(date +%s)
  run "$call"
  after=$(date +%s)
  seeds=
  for ((t = before; t <= after; ++t)); do seeds+="[$(draws "$t")]"; done
  [[ $seeds == *"[$out]"* ]] || fail "$call gave [$out], none of $seeds"
done

finish
