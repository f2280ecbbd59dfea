#!/bin/bash
# Text functions end to end, and char and string fed from a pipe or a file.
MORVIK=$1
. "$(dirname "$0")/lib.sh"

# --- the functions end to end, nested, with their messages ---
new_block 4096
expect_table text_values

run 'X=len()'
expect 'len(): a zero is stored' "$(stored X)" 0
run 'X=mid(1,0,abc)'
expect 'an empty result removes the variable' "$(stored X)" '<unset>'
run "X=up("$'\xe9t\xe9'")"
expect 'bytes from 128 up keep their value' "$(stored X)" $'\xe9T\xe9'
run "X=asc("$'\x82'")"
expect 'asc of a byte from 128 up' "$(stored X)" 130

new_block 4096
expect_table text_failures
# A result beyond a working text (32,767 characters) fails; one that fits is stored.
a16k=$(head -c 16384 /dev/zero | tr '\0' a)
run "X=replace(a,bb,$a16k)"
expect "replace too long: status" "$rc" 255
expect "replace too long: message" "$err" "replace(a,bb,$a16k): result too long"
expect 'nothing stored after a failure' "$(stored X)" '<unset>'
new_block 70000
run "X=replace(a,bb,${a16k:1})"
expect "replace of 32,766 characters" "$(stored X | wc -c)" 32766

# --- char from a pipe: the bytes are the keys ---
# Each row: the bytes fed, the call, the value stored, what the standard
# error stream shows (with the closing new line dropped).
while IFS='|' read -r input call value shown; do
  new_block 4096
  printf 'A=old\0' | dd of="$MORVIK_MASTER" conv=notrunc status=none
  run "A=$call" < <(printf "$input")
  expect "$call fed [$input]: status" "$rc" 0
  expect "$call fed [$input]: value" "$(stored A)" "$value"
  expect "$call fed [$input]: shown" "$err" "$(printf "$shown")"
done <<'TABLE'
Y|char(Continue?,YN)|Y|Continue? Y
yxN|char(Continue?,YN)|N|Continue? \a\aN
\tz|char()|z|\az
\303\251q|char(,q)|q|\a\aq
|char(Continue?,YN)|<unset>|Continue?  
\n|char(Go)|<unset>|Go  
\r|char(Go)|<unset>|Go  
\033Y|char(Go)|<unset>|Go  
\003Y|char(Go)|<unset>|Go  
y|char(Go,yes,5)|y|Go 5\by
TABLE

# The keys of char are as many as the list gives: all 91 printable keys but
# the blank and "(),", the last of them "~" (49 was the old list's room).
keys=$(printf '%s' '!"#$%&'"'"'*+-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\]^_`abcdefghijklmnopqrstuvwxyz{|}~')
expect 'the list of keys' "${#keys}" 91
for typed in '~' '{' ' ~'; do
  new_block 4096
  run "A=char(,$keys)" < <(printf '%s' "$typed")
  expect "char(,<91 keys>) fed [$typed]: status" "$rc" 0
  expect "char(,<91 keys>) fed [$typed]: value" "$(stored A)" "${typed: -1}"
done

# A pipe that stays open and never brings a key: the time-out.
new_block 4096
mkfifo "$TMP/keys"
exec 3<>"$TMP/keys"
start=$(date +%s%N)
run 'A=char(Wait,,2)' < "$TMP/keys"
end=$(date +%s%N)
expect 'time-out: status' "$rc" 0
expect 'time-out: nothing stored' "$(stored A)" '<unset>'
expect 'time-out: the countdown' "$err" "$(printf 'Wait 2\b1\b ')"
ms=$(( (end - start) / 1000000 ))
[ "$ms" -ge 900 ] && [ "$ms" -le 2600 ] || fail "time-out took $ms ms"
# The time-out counts the clock's whole seconds: char(,,2) started late in a
# second gives up a little after the next but one begins (about 1.2 s), one
# started early in a second near its end (about 1.9 s); never beyond 2 s.
# at_fraction LOW HIGH: waits until the current second is LOW..HIGH
# hundredths old.
at_fraction() {
  local f
  while :; do
    f=$(date +%N); f=$((10#${f:0:2}))
    [ "$f" -ge "$1" ] && [ "$f" -le "$2" ] && return
    sleep 0.01
  done
}
while read -r low high least most; do
  at_fraction "$low" "$high"
  start=$(date +%s%N)
  run 'A=char(,,2)' < "$TMP/keys"
  end=$(date +%s%N)
  ms=$(( (end - start) / 1000000 ))
  [ "$ms" -ge "$least" ] && [ "$ms" -le "$most" ] ||
    fail "char(,,2) started at .$low of a second took $ms ms, not $least to $most"
done <<'STARTS'
80 85 1000 1700
5 10 1500 2300
STARTS
exec 3>&-

# --- string from a pipe: DOS line editing over the bytes ---
# A Tab is kept and shown as blanks to the next multiple of 8 columns (the
# prompt and its blank count); Backspace takes back all of them. The end of
# the input takes a line begun as Enter does; with nothing typed it is Esc.
while IFS='|' read -r input call value shown; do
  new_block 4096
  printf 'S=old\0' | dd of="$MORVIK_MASTER" conv=notrunc status=none
  run "S=$call" < <(printf "$input")
  expect "$call fed [$input]: status" "$rc" 0
  expect "$call fed [$input]: value" "$(stored S)" "$(printf "$value")"
  expect "$call fed [$input]: shown" "$err" "$(printf "$shown")"
done <<'TABLE'
hello world\n|string(Name)|hello world|Name hello world
abc\bd\n|string(Name,20)|abd|Name abc\b \bd
x\177y\n|string()|y|x\b \by
abc\033xy\n|string()|xy|abc\b \b\b \b\b \bxy
abcdef\n|string(N,3)|abc|N abc\a\a\a
a\tb\001c\n|string()|a\tbc|a       b\ac
\tx\n|string(Name)|\tx|Name    x
ab\tc\b\b\bd\n|string()|ad|ab      c\b \b\b \b\b \b\b \b\b \b\b \b\b \b\b \bd
\t\t\n|string(,1)|\t|        \a
\351t\351\n|string()|\351t\351|\351t\351
abc\r\n|string()|abc|abc
\n|string(Name)|<unset>|Name 
abc|string(Name,5)|abc|Name abc
abc\033|string()|<unset>|abc\b \b\b \b\b \b
ab\b\b|string()|<unset>|ab\b \b\b \b
a\t|string()|a\t|a       
|string()|<unset>|
ab|string(,0)|<unset>|\a\a
TABLE

# 100 characters fill the line of the default length 80.
new_block 4096
run 'S=string()' < <(printf '%0100d\n' 0)
expect 'string(): 80 characters' "$(stored S)" "$(printf '%080d' 0)"
run 'S=string(,300)' < <(printf '%0140d\n' 0)
expect 'string(,300): at most 129 characters' "$(stored S)" "$(printf '%0129d' 0)"

# Each call takes only the bytes it needs: one input feeds several programs.
new_block 4096
{
  run 'A=char(First)'
  run 'B=string(Second)'
  run 'C=char(Third,xyz)'
} < <(printf 'Yhello there\nabz')
expect 'shared input: char' "$(stored A)" Y
expect 'shared input: string' "$(stored B)" 'hello there'
expect 'shared input: char with a set' "$(stored C)" z

# Programs that read one input in turn get its successive lines, whatever
# ends them: CR LF is one Enter, as a LF or a CR alone is, from a file (the
# byte after a CR looked at and left) and from a pipe alike.
while IFS='|' read -r input first second third; do
  printf "$input" > "$TMP/answers"
  for from in file pipe; do
    new_block 4096
    if [ "$from" = file ]; then exec 4< "$TMP/answers"; else exec 4< <(cat "$TMP/answers"); fi
    {
      run 'L1=string()'
      run 'L2=string()'
      run 'L3=char()'
    } <&4
    exec 4<&-
    expect "$from [$input]: first line" "$(stored L1)" "$first"
    expect "$from [$input]: second line" "$(stored L2)" "$second"
    expect "$from [$input]: the key after them" "$(stored L3)" "$third"
  done
done <<'TABLE'
one\r\ntwo\r\nz|one|two|z
one\ntwo\nz|one|two|z
one\rtwo\rz|one|two|z
one\r\n\r\nz|one|<unset>|z
one\r\r\nz|one|<unset>|z
one\r\ntwo\r\n|one|two|<unset>
\r\ntwo\r\n\nz|<unset>|two|<unset>
TABLE

# A key that char takes brings the line end that directly follows it (CR, LF
# or CR LF), so that a file of answers one a line serves char and string
# alike; a line end that is the answer itself (Enter) stays one Enter.
while IFS='|' read -r input first second third; do
  printf "$input" > "$TMP/answers"
  for from in file pipe; do
    new_block 4096
    if [ "$from" = file ]; then exec 4< "$TMP/answers"; else exec 4< <(cat "$TMP/answers"); fi
    {
      run 'A=char(Go?,YN)'
      run 'S=string(Name)'
      run 'K=char()'
    } <&4
    exec 4<&-
    got="$(stored A)|$(stored S)|$(stored K)"
    expect "$from [$input]: char, string, char" "$got" "$first|$second|$third"
  done
done <<'TABLE'
N\nAlice Smith\nz\n|N|Alice Smith|z
N\r\nAlice Smith\r\nz\r\n|N|Alice Smith|z
N\rAlice Smith\rz\r|N|Alice Smith|z
xN\nAlice\n|N|Alice|<unset>
N\n\nz|N|<unset>|z
N\n\r\nz|N|<unset>|z
N\r\r\nz|N|<unset>|z
NAlice\nz|N|Alice|z
\nAlice\nz|<unset>|Alice|z
TABLE
# The answers of a batch script, from a file.
printf 'A=char(Go?,YN)\nS=string(Name)\n' > "$TMP/ask.bat"
printf 'Y\r\nAlice Smith\r\n' > "$TMP/answers"
new_block 4096
run "batch($TMP/ask.bat)" < "$TMP/answers"
expect 'batch fed a file of answers' "$rc|$(stored A)|$(stored S)" '0|Y|Alice Smith'

# The LF of a CR LF that comes a moment after its CR ends the same line,
# for a read and for a wait alike.
for call in 'char()' 'char(,,3)'; do
  new_block 4096
  run "X=concat(string(),$call)" < <(printf 'ab\r'; sleep 0.3; printf '\nq')
  expect "a late line feed before $call" "$(stored X)" abq
done
# So does a line end that comes a moment after the key char took.
for late in '\n' '\r' '\r\n'; do
  for call in 'char()' 'char(,,3)'; do
    new_block 4096
    run "X=concat(char(),$call)" < <(printf 'N'; sleep 0.3; printf "${late}q")
    expect "a late line end [$late] after a key, before $call" "$(stored X)" Nq
  done
done

# A file works as well as a pipe.
printf 'N' > "$TMP/answer"
run 'A=char(Again?,YN)' < "$TMP/answer"
expect 'from a file' "$(stored A)" N

# What a script wrote on the standard output is shown before it waits for
# a key, a line or the clock: each answer is given only once the text is
# there (or the run ended without it).
printf 'Y' >"$TMP/key"
printf 'Alice\n' >"$TMP/line"
while IFS='|' read -r call answer; do
  new_block 4096
  printf 'echo(Shown first)\nX=%s\n' "$call" >"$TMP/wait.bat"
  rm -f "$TMP/wait_in" "$TMP/wait_out"
  mkfifo "$TMP/wait_in"
  "$MORVIK" "batch($TMP/wait.bat)" <"$TMP/wait_in" >"$TMP/wait_out" 2>/dev/null &
  pid=$!
  exec 4>"$TMP/wait_in"
  for _ in $(seq 100); do
    grep -q 'Shown first' "$TMP/wait_out" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$pid" 2>/dev/null; then shown=$(cat "$TMP/wait_out"); else shown='<ended first>'; fi
  cat "$TMP/$answer" >&4
  exec 4>&-
  wait "$pid"
  expect "echo(...) then $call: shown during the wait" "$shown" 'Shown first'
done <<'WAITS'
char(,XY)|key
string()|line
delay(2)|line
WAITS

# The example from the documentation, as a script writes it.
new_block 4096
printf 'Y' | "$MORVIK" 'A=char(Continue?,YN)' 2>/dev/null
expect 'printf Y | morvik' "$(stored A)" Y

finish
