#!/usr/bin/env bash
# prn, comm, color, delay and sound through the built program.
MORVIK=$1
. "$(dirname "$0")/lib.sh"
cd "$TMP"
new_block 1024
export MORVIK_SOUND=none
unset MORVIK_LPT1 MORVIK_LPT2 MORVIK_LPT3 MORVIK_COM1 MORVIK_COM2 MORVIK_COM3 MORVIK_COM4

# Milliseconds of a run of the program.
now_ms() { date +%s%3N; }
timed() {
  local t0; t0=$(now_ms)
  run "$@"
  elapsed=$(( $(now_ms) - t0 ))
}
# within LABEL LOW HIGH: the last run took LOW to HIGH ms.
within() {
  if [ "$elapsed" -lt "$2" ] || [ "$elapsed" -gt "$3" ]; then fail "$1: took $elapsed ms, expected $2-$3"; fi
}

# Ports: a port exists when its device does.
export MORVIK_LPT1=$TMP/no-such-printer MORVIK_COM1=$TMP/no-such-port
run 'P=prn()'; expect "prn missing" "$err" "prn(): printer doesn't exist"; expect "prn missing rc" "$rc" 255
run 'P=comm(1)'; expect "comm missing" "$err" "comm(1): port doesn't exist"; expect "comm missing rc" "$rc" 255
run 'P=prn(0)'; expect "prn(0)" "$err" "prn(0): printer doesn't exist"
run 'P=comm(0)'; expect "comm(0)" "$err" "comm(0): port doesn't exist"
export MORVIK_LPT1=/dev/null MORVIK_COM1=/dev/null MORVIK_LPT2=/dev/null
run 'P=prn()'; expect "prn of no printer" "$(block_entries)" "P=1"        # time-out
run 'P=prn(2)'; expect "prn(2)" "$(block_entries)" "P=1"
run 'P=comm()'; expect "comm of no port" "$(block_entries)" "P=32768"   # time-out
run 'P=prn(4)'; expect "prn(4)" "$err" "prn(4): printer doesn't exist"
expect "nothing stored on failure" "$(block_entries)" "P=32768"

# Colours go to the standard error stream; the result is empty.
run 'C=color(31)x'
expect "color seq" "$err" $'\e[1;37;41m'; expect "color result" "$(block_entries | grep ^C=)" "C=x"
run 'color(135)'; expect "color blink" "$err" $'\e[0;5;37;40m'; expect "color stdout" "$out" ""
run 'color(256)'; expect "color(256)" "$err" "color(256): invalid arguments"; expect "color(256) rc" "$rc" 255

# Waiting: whole 55 ms ticks, loosely bounded on a shared machine.
timed 'delay(0)'; within "delay(0)" 0 200
timed 'delay(1)'; within "delay(1)" 1040 1800
timed 'sound(100,440,,262)'; within "sound 220+110 ms" 330 1000
timed 'sound(100,20,40000)'; within "out of range plays nothing" 0 200
timed 'D=delay(1)sound(,0)'; expect "delay rc" "$rc" 0; within "delay and a rest" 1150 1900

# A WAV recording: one file per run, 44100 Hz 16-bit mono, as long as the
# speaker would sound (here 110 + 220 + 110 ms).
MORVIK_SOUND=wav:$TMP/tune.wav run 'sound(100,440,0,,262)'
expect "wav rc" "$rc" 0
expect "wav header" "$(perl -e 'local $/; $_ = <>; my @h = unpack "A4 V A8 V v v V V v v A4 V", $_;
  print join(",", @h[0,2,4,5,6,9,10]), " ", ($h[11] + 44 == length) ? "sized" : "bad size", " ", $h[11] / 2' "$TMP/tune.wav")" \
  "RIFF,WAVEfmt,1,1,44100,16,data sized $(( (440 * 44100 + 500) / 1000 ))"
MORVIK_SOUND=wav:$TMP/tune.wav run 'sound(100,20)'
expect "wav made afresh" "$(stat -c %s "$TMP/tune.wav")" 44
MORVIK_SOUND=wav:$TMP/tune.wav run "$tune_call"
expect "the recording every edition makes" "$(sha256sum <"$TMP/tune.wav")" "$tune_sha256  -"
# A recording that cannot be made fails the call, at once: nothing plays.
new_block 4096
run 'X=old'
MORVIK_SOUND=wav:/no/such/dir/x.wav timed 'X=sound(100,440)'
expect "an unwritable recording: status" "$rc" 255
expect "an unwritable recording: message" "$err" "sound(100,440): can't write the sound file /no/such/dir/x.wav: No such file or directory"
expect "an unwritable recording: nothing stored" "$(stored X)" old
within "an unwritable recording" 0 200

# A signal during a tone or a rest ends the program by that signal (job
# control on, so that the background program does not ignore Ctrl-C).
set -m
while read -r sig tune code; do
  "$MORVIK" "sound(5000,$tune)" & pid=$!
  sleep 0.3; kill -"$sig" $pid; wait $pid; rc=$?
  expect "$sig during sound(5000,$tune)" "$rc" "$code"
done <<'CASES'
TERM 440 143
INT 440 130
HUP 440 129
TERM 0 143
INT 0 130
CASES
set +m
finish
