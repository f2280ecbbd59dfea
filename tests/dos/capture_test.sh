#!/usr/bin/env bash
# The DOS test bed itself, with a stand-in program (echotail.asm): CAPTURE.COM
# hands on its tail byte for byte, catches both streams, passes the
# errorlevel on and reports it, and the variables of COMMAND's environment.
#   capture_test.sh DOSBOX NASM
DOSBOX=$1
NASM=$2
. "$(dirname "$0")/../lib.sh"
. "$(dirname "$0")/run.sh"

root=$TMP/bed
dos_drives "$root"
"$NASM" -f bin -o "$root/c/MORVIK.EXE" "$dos_dir/echotail.asm" || fail "nasm could not assemble echotail.asm"
cp "$root/c/MORVIK.EXE" "$root/c/OTHER.COM"
long=$(printf 'y%.0s' {1..125})
{
  echo 'echo ::1::>> OUT.TXT'
  echo "CAPTURE $(dos_escape 'X=a "b|c" % d;')>> OUT.TXT"
  echo 'if errorlevel 16 echo too high>> OUT.TXT'
  echo 'if not errorlevel 16 if errorlevel 15 echo errorlevel 15>> OUT.TXT'
  echo 'echo ::2::>> OUT.TXT'
  echo "CAPTURE $long>> OUT.TXT"
  echo 'echo ::3::>> OUT.TXT'
  echo 'set V1=one two'
  echo 'set CAPTURE_VAR= V1  V2 COMSPEC'
  echo 'set CAPTURE_RUN=OTHER.COM'
  echo 'CAPTURE>> OUT.TXT'
  echo 'echo ::4::>> OUT.TXT'
  echo 'set CAPTURE_VAR='
  echo 'set CAPTURE_RUN=NONE.COM'
  echo 'CAPTURE x>> OUT.TXT'
  echo 'if errorlevel 255 echo errorlevel 255>> OUT.TXT'
} | dos_bat "$root/c/T.BAT"
dos_run "$root"
dos_sections

dos_report 1
expect 'tail: errorlevel reported' "$dos_rc" 15
expect 'tail: both streams' "$dos_text" 'out[ X=a "b|c" % d;]err'
expect 'tail: no variables asked for' "${#dos_var[@]}" 0
expect 'tail: errorlevel passed on' "$(sed -n '$p' <<<"${dos_section[1]%$'\n'}")" 'errorlevel 15'
dos_report 2
expect '126 characters: errorlevel' "$dos_rc" 126
expect '126 characters: the tail' "$dos_text" "out[ $long]err"
dos_report 3
expect 'CAPTURE_RUN: the program run' "$dos_text" 'out[]err'
expect 'CAPTURE_RUN: errorlevel' "$dos_rc" 0
expect 'a variable' "${dos_var[V1]-<no report>}" 'one two'
expect 'a variable not set' "${dos_var[V2]-<no report>}" '<unset>'
expect 'a variable of DOSBox' "${dos_var[COMSPEC]-<no report>}" 'Z:\COMMAND.COM'
expect 'the variables in order' "$(grep -o '^@[A-Za-z0-9]*' <<<"${dos_section[3]}" | tr '\n' ' ')" '@rc @V1 @V2 @COMSPEC '
dos_report 4
expect 'a program DOS cannot start' "$dos_rc" 'exec failed 2'
expect 'its errorlevel' "$(sed -n '$p' <<<"${dos_section[4]%$'\n'}")" 'errorlevel 255'
finish
