#!/bin/bash
# The number functions run as a user runs them: nested calls whose results
# are read again by the calls around them, stored in a block file.
MORVIK=$1
. "$(dirname "$0")/lib.sh"

new_block 4096

# name=expression  expected value of the variable
while IFS=' ' read -r assignment want; do
  run "$assignment"
  expect "$assignment: status" "$rc" 0
  expect "$assignment: messages" "$err" ""
  name=${assignment%%=*}
  expect "$assignment: stored" "$(block_entries | grep "^$name=")" "$name=$want"
done <<'CASES'
A=add(mult(2,3),sub(5,1)) 10
B=mult(mult(1000,10000),10) 1e+008
C=div(add(div(1,3),div(2,3)),3) 0.333333
D=sqrt(sqr(neg(12))) 12
E=Pow(2,add(8,2)) 1024
F=hex(and(255,not(0))) 00FF
G=bin(xor(12,10)) 0000000000000110
H=oct(or(and(70000,65535),7)) 010567
I=sum:add(1,2);lt(1,2) sum:3;1
J=ge(mod(-7,3),neg(1)) 1
CASES

# pow's domain error: the line on the error stream, the evaluation goes on with 0.
run 'K=add(pow(0,0),1)'
expect "domain error: status" "$rc" 0
expect "domain error: message" "$err" $'pow: DOMAIN error\r'
expect "domain error: stored" "$(block_entries | grep '^K=')" "K=1"

# A failing inner call stops the evaluation and stores nothing.
run 'A=add(div(1,0),1)'
expect "division by 0: status" "$rc" 255
expect "division by 0: message" "$err" "div(1,0): division by 0"
expect "division by 0: A kept" "$(block_entries | grep '^A=')" "A=10"

# A result beyond the single-precision range cannot be an operand again.
run 'L=add(mult(pow(10,30),pow(10,30)),1)'
expect "beyond float: status" "$rc" 255
expect "beyond float: message" "$err" "add(1e+060,1): invalid arguments"
expect "beyond float: nothing stored" "$(block_entries | grep -c '^L=')" 0

# The message names the function in lower case and shows the argument text.
run 'M=SUB(7 ,1)'
expect "invalid: status" "$rc" 255
expect "invalid: message" "$err" "sub(7 ,1): invalid arguments"
run 'neg(sqrt(-4))'
expect "sqrt: status" "$rc" 255
expect "sqrt: message" "$err" "sqrt(-4): invalid arguments"
expect "nothing on stdout" "$out" ""

finish
