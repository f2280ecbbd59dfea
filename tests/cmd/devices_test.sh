#!/usr/bin/env bash
# delay, sound and comm from cmd.exe, where the batch file alone cannot
# tell: how long a run waits, the bytes of a recording, a serial port that
# the machine may have.
#   devices_test.sh MORVIK_EXE WINE
MORVIK_EXE=$1
WINE=$2
. "$(dirname "$0")/lib.sh"
cd "$TMP" || exit 1

# Milliseconds of a run of a batch file.
now_ms() { date +%s%3N; }
timed_cmd() {
  local t0
  t0=$(now_ms)
  run_cmd_test "$1"
  elapsed=$(($(now_ms) - t0))
}
# within LABEL LOW HIGH: the last run took LOW to HIGH ms.
within() {
  if [ "$elapsed" -lt "$2" ] || [ "$elapsed" -gt "$3" ]; then fail "$1: took $elapsed ms, expected $2-$3"; fi
}

# The run that waits nothing, for the cost of cmd.exe and the program: a
# wait of 19 ticks makes a run last at least 1045 ms, and not much longer
# than that beyond this.
write_cmd nothing.cmd <<'CMD'
morvik X=delay(0)
if not "%ERRORLEVEL%"=="0" echo FAIL: delay 0 leaves ERRORLEVEL %ERRORLEVEL%
echo done
CMD
timed_cmd nothing.cmd
base=$elapsed
expect "delay(0): the standard error stream" "$err" ""

# 19 ticks; a tone of 1000 ms through Wine's Beep, which returns at once.
write_cmd delay.cmd <<'CMD'
set X=kept
morvik X=delay(1)
if not "%ERRORLEVEL%"=="0" echo FAIL: delay 1 leaves ERRORLEVEL %ERRORLEVEL%
if defined X echo FAIL: delay 1 leaves X [%X%]
echo done
CMD
timed_cmd delay.cmd
within "delay(1)" 1045 $((base + 3000))
expect "delay(1): the standard error stream" "$err" ""
write_cmd beep.cmd <<'CMD'
morvik X=sound(1000,440)
if not "%ERRORLEVEL%"=="0" echo FAIL: sound through the speaker leaves ERRORLEVEL %ERRORLEVEL%
echo done
CMD
timed_cmd beep.cmd
within "sound(1000,440) through Beep" 1045 $((base + 3000))
expect "sound(1000,440): the standard error stream" "$err" ""
write_cmd silent.cmd <<'CMD'
set MORVIK_SOUND=none
morvik X=sound(1000,440)
if not "%ERRORLEVEL%"=="0" echo FAIL: a silent sound leaves ERRORLEVEL %ERRORLEVEL%
morvik X=sound(100,20,40000)
echo done
CMD
timed_cmd silent.cmd
within "a silent sound(1000,440) and one out of range" 1045 $((base + 3000))

# The recording: the same bytes as the Linux edition's, made afresh by the
# next run; a file that cannot be written is said so, and the tune keeps its
# time.
write_cmd record.cmd <<CMD
set MORVIK_SOUND=wav:tune.wav
morvik $(cmd_escape "$tune_call")
if not "%ERRORLEVEL%"=="0" echo FAIL: the recording leaves ERRORLEVEL %ERRORLEVEL%
echo done
CMD
run_cmd_test record.cmd
expect "the recording every edition makes" "$(sha256sum <tune.wav)" "$tune_sha256  -"
expect "the recording: the standard error stream" "$err" ""
write_cmd again.cmd <<'CMD'
set MORVIK_SOUND=wav:tune.wav
morvik X=sound(100,20)
set MORVIK_SOUND=wav:no\such\dir\x.wav
morvik X=sound(1,440)
if not "%ERRORLEVEL%"=="255" echo FAIL: an unwritable recording leaves ERRORLEVEL %ERRORLEVEL%
echo done
CMD
run_cmd_test again.cmd
expect "a recording made afresh" "$(stat -c %s tune.wav)" 44
case $err in
  "sound(1,440): can't write the sound file no\\such\\dir\\x.wav: "?*) ;;
  *) fail "an unwritable recording: [$err]" ;;
esac

# COM4 without a setting is \\.\COM4, which Wine gives a device only when
# the machine has /dev/ttyS3.
if [ ! -e /dev/ttyS3 ]; then
  write_cmd serial4.cmd <<'CMD'
morvik P=comm(4)
if not "%ERRORLEVEL%"=="255" echo FAIL: comm 4 leaves ERRORLEVEL %ERRORLEVEL%
echo done
CMD
  run_cmd_test serial4.cmd
  expect "comm(4) without a device" "$err" "comm(4): port doesn't exist"
fi
finish
