# The DOS test bed: a folder for each drive, a batch file T.BAT run by
# DOSBox's COMMAND headless, and what its lines wrote in OUT.TXT. Source it
# after tests/lib.sh:
#   DOSBOX=dosbox NASM=nasm; . tests/dos/run.sh
#   dos_drives ROOT                 ROOT/c (drive C) made, CAPTURE.COM in it
#   dos_bat ROOT/c/T.BAT <lines     the lines as a batch file (CR LF)
#   dos_run ROOT [C=LABEL ...]      DOSBox runs C:\T.BAT; sets $dos_out
# Each folder ROOT/X of a single letter is mounted as drive X (with the
# label given for it); C:\T.BAT runs with C: current and writes its results
# with `>> C:\OUT.TXT` on each line (COMMAND cannot redirect a whole batch
# file), through C:\CAPTURE.COM where both streams and the errorlevel matter
# (capture.asm says what it reports). One DOSBox run costs about 0.65 s: a
# test runs many cases in one batch file.
# The machine is a 386 with the normal core; DOS_CYCLES (fixed cycles a
# millisecond, as DOSBox's cycles=fixed N) makes run times follow the
# instructions executed; DOS_CPU (lines of [cpu]) gives another machine, such
# as DOSBox's default (core=auto); DOS_TIMEOUT bounds a run (120 s).
dos_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# dos_capture: CAPTURE.COM assembled once, in $TMP.
dos_capture() {
  [ -f "$TMP/CAPTURE.COM" ] && return
  "${NASM:-nasm}" -f bin -o "$TMP/CAPTURE.COM" "$dos_dir/capture.asm" || fail "nasm could not assemble capture.asm"
}

dos_drives() {
  dos_capture
  mkdir -p "$1/c"
  cp "$TMP/CAPTURE.COM" "$1/c/CAPTURE.COM"
  rm -f "$1/c/OUT.TXT"
}

# dos_escape TEXT: TEXT on a batch file's line as COMMAND hands it on (a %
# doubled).
dos_escape() { printf '%s' "${1//%/%%}"; }

dos_bat() { { printf '@echo off\n'; cat; } | sed 's/$/\r/' >"$1"; }

dos_run() {
  local root=$1 conf drive letter label rc cycles
  shift
  conf=$root.conf
  {
    printf '[cpu]\n'
    if [ -n "${DOS_CPU:-}" ]; then
      printf '%s\n' "$DOS_CPU"
    else
      cycles=max
      [ -n "${DOS_CYCLES:-}" ] && cycles="fixed $DOS_CYCLES"
      printf 'cputype=386\ncore=normal\ncycles=%s\n' "$cycles"
    fi
    printf '[autoexec]\n'
    for drive in "$root"/?; do
      [ -d "$drive" ] || continue
      letter=${drive##*/}
      label=
      for arg in "$@"; do [ "${arg%%=*}" = "${letter^^}" ] && label=${arg#*=}; done
      # DOSBox's mount takes a label with blanks between quotes.
      printf 'mount %s "%s"%s\n' "$letter" "$drive" "${label:+ -label \"$label\"}"
    done
    printf 'c:\ncall T.BAT\nexit\n'
  } >"$conf"
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy TZ=UTC timeout "${DOS_TIMEOUT:-120}" \
    "${DOSBOX:-dosbox}" -conf "$conf" -noconsole -exit >"$root.log" 2>&1 </dev/null
  rc=$?
  [ "$rc" -eq 0 ] || fail "DOSBox ended with status $rc (124: the time-out): $(tail -3 "$root.log")"
  dos_out=
  [ -f "$root/c/OUT.TXT" ] && dos_out=$(tr -d '\r' <"$root/c/OUT.TXT")
}

# dos_sections: $dos_out taken apart at its lines ::N:: (echoed by T.BAT
# before case N) into dos_section[N].
dos_sections() {
  local line at=0
  dos_section=()
  while IFS= read -r line; do
    if [[ $line =~ ^::([0-9]+)::$ ]]; then at=${BASH_REMATCH[1]}; dos_section[at]=; continue; fi
    dos_section[at]+="$line"$'\n'
  done <<<"$dos_out"
}

# dos_report N: what CAPTURE.COM reported of case N: $dos_rc (empty when
# there is no report), $dos_text (both streams, CRs and the closing new
# lines dropped) and dos_var[NAME] (the value, or <unset>).
dos_report() {
  local section=${dos_section[$1]-} line before='' seen=0
  declare -gA dos_var=()
  dos_rc= dos_text=
  while IFS= read -r line; do
    if [ "$seen" -eq 0 ]; then
      case $line in
        @rc=*) dos_rc=${line#@rc=} seen=1 ;;
        '@exec failed '*) dos_rc="exec failed ${line#@exec failed }" seen=1 ;;
        *) before+="$line"$'\n' ;;
      esac
    else
      case $line in
        @*=*) line=${line#@} && dos_var[${line%%=*}]=${line#*=} ;;
        @*) dos_var[${line#@}]='<unset>' ;;
      esac
    fi
  done <<<"${section%$'\n'}"
  before=${before%$'\n'}
  dos_text=$(printf '%s' "$before")
}
