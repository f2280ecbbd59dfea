#!/usr/bin/env bash
# The end-to-end tables of tests/tables/ run by the DOS edition in DOSBox:
# one batch file a table, each row a line that runs MORVIK.EXE through
# CAPTURE.COM, whose report gives the errorlevel, both streams and the
# values stored in COMMAND's environment.
#   tables.sh MORVIK.EXE DOSBOX NASM TABLE...
# (DOS_KEEP=DIR keeps what the runs made in DIR.)
# A row that does not apply on DOS is marked so in the table (#dos-skip:),
# one whose result differs gives it (#dos-want:); the messages say 131 where
# the table says 32767.
MORVIK_EXE=$(realpath "$1")
DOSBOX=$2
NASM=$3
shift 3
. "$(dirname "$0")/../lib.sh"
. "$(dirname "$0")/run.sh"

# The longest tail DOS hands a program: 127 bytes with the closing CR.
tail_room=126

# dos_table NAME: the table's rows read with their marks, run in one DOSBox
# run and checked.
dos_table() {
  local table=$1 kind prefix start cwd label fixture mark root line skip='' want_dos='' have_want=0
  local -a calls=() wants=() names=()
  kind=$(table_key "$table" kind)
  prefix=$(table_key "$table" prefix X=)
  [ "$kind" = results ] && prefix=
  start=$(table_key "$table" start)
  cwd=$(table_key "$table" cwd 'C:\')
  label=$(table_key "$table" label)
  fixture=$(table_key "$table" fixture)
  mark=$(table_key "$table" separators)
  root=$TMP/$table

  # The rows that apply, each with what it expects on DOS.
  while IFS= read -r line; do
    case $line in
      '#dos-skip:'*) skip=${line#'#dos-skip:'}; continue ;;
      '#dos-want:'*) want_dos=${line#'#dos-want:'} want_dos=${want_dos# } have_want=1; continue ;;
      '#'* | '') continue ;;
    esac
    if [ -n "$skip" ]; then
      skip=''
      have_want=0
      continue
    fi
    local call=${line%%|*} want=${line#*|} sep
    [ "$have_want" -eq 1 ] && want=$want_dos
    have_want=0
    for sep in '\' '/'; do
      if [ -n "$mark" ]; then
        calls+=("${call//"$mark"/"$sep"}")
        wants+=("${want//"$mark"/"$sep"}")
      else
        calls+=("$call")
        wants+=("$want")
        break
      fi
    done
  done <"$TABLES/$table.txt"
  [ "${#calls[@]}" -gt 0 ] || { fail "$table: no rows for DOS"; return; }

  # The variables the report shows: each call's, and for a results table
  # every one its rows and its start store.
  local -A seen=()
  local i n entry
  for ((i = 0; i < ${#calls[@]}; i++)); do
    n=$(var_of "$prefix${calls[i]}")
    [ -n "$n" ] && seen[$n]=1
    if [ "$kind" = results ]; then
      while IFS= read -r entry; do [ -n "$entry" ] && seen[$(var_of "$entry")]=1; done \
        <<<"$(table_text "$(cut -d'|' -f4- <<<"${wants[i]}")")"$'\n'"$(table_text "$start")"
    fi
  done
  names=("${!seen[@]}")

  [ -n "$fixture" ] && "fixture_$fixture" "$root"
  dos_drives "$root"
  cp "$MORVIK_EXE" "$root/c/MORVIK.EXE"
  [ -f "$(dirname "$MORVIK_EXE")/MORVIK.DOC" ] && cp "$(dirname "$MORVIK_EXE")/MORVIK.DOC" "$root/c/"

  local tail bad=0
  {
    echo 'set CAPTURE_RUN=C:\MORVIK.EXE'
    echo "set CAPTURE_VAR=${names[*]}"
    while IFS= read -r entry; do
      [ -n "$entry" ] && echo "set $(dos_escape "$entry")"
    done <<<"$(table_text "$(table_key "$table" env)")"
    echo "${cwd:0:2}"
    echo "cd ${cwd:2}"
    for ((i = 0; i < ${#calls[@]}; i++)); do
      tail=" $prefix${calls[i]}"
      if [ "${#tail}" -gt "$tail_room" ]; then
        fail "$table ${calls[i]}: a tail of ${#tail} characters, over DOS's $tail_room: the row needs #dos-skip:"
        bad=1
      fi
      if [[ $(tr -d '\n' <<<"$tail" | sed 's/"[^"]*"//g') == *[\|\<\>]* ]]; then
        fail "$table ${calls[i]}: | < > outside quotes cannot reach a DOS program: the row needs #dos-skip:"
        bad=1
      fi
      case $kind in
        results)
          for n in "${names[@]}"; do echo "set $n="; done
          while IFS= read -r entry; do [ -n "$entry" ] && echo "set $(dos_escape "$entry")"; done <<<"$(table_text "$start")"
          ;;
        *)
          n=$(var_of "$prefix${calls[i]}")
          if [ -n "$n" ]; then
            if [ "$kind" = failures ] || { [ "$kind" = calls ] && [ "${wants[i]:0:1}" = - ]; }; then
              echo "set $n=kept"
            else
              echo "set $n="
            fi
          fi
          ;;
      esac
      echo "echo ::$((i + 1))::>> C:\\OUT.TXT"
      echo "C:\\CAPTURE.COM$(dos_escape "$tail")>> C:\\OUT.TXT"
    done
  } >"$root.lines"
  [ "$bad" -eq 0 ] || return
  dos_bat "$root/c/T.BAT" <"$root.lines"

  # shellcheck disable=SC2086
  dos_run "$root" ${label:+"${label%% *}=${label#* }"}
  dos_sections

  local want status output message entries expected
  local -A stored
  for ((i = 0; i < ${#calls[@]}; i++)); do
    local what="$table $prefix${calls[i]}"
    want=${wants[i]}
    dos_report $((i + 1))
    if [ -z "$dos_rc" ]; then
      fail "$what: no report (DOSBox's run ended before it)"
      continue
    fi
    n=$(var_of "$prefix${calls[i]}")
    case $kind in
      values | calls)
        if [ "$kind" = values ] || [ "${want:0:1}" != - ]; then
          expect "$what: errorlevel" "$dos_rc" 0
          expect "$what: written" "$dos_text" ''
          [ -n "$n" ] && expect "$what: value" "${dos_var[$n]-<no report>}" "$want"
        else
          dos_expect_failure "$what" "${want#-}" "$n"
        fi
        ;;
      failures) dos_expect_failure "$what" "$want" "$n" ;;
      results)
        IFS='|' read -r status output message entries <<<"$want"
        expect "$what: errorlevel" "$dos_rc" "$status"
        output=$(table_text "$output")
        message=$(table_text "${message//32767/131}")
        expected=$output${output:+${message:+$'\n'}}$message
        expect "$what: written" "$dos_text" "$(tr -d '\r' <<<"$expected")"
        stored=()
        while IFS= read -r entry; do [ -n "$entry" ] && stored[$(var_of "$entry")]=${entry#*=}; done <<<"$(table_text "$entries")"
        for n in "${names[@]}"; do
          expect "$what: $n" "${dos_var[$n]-<no report>}" "${stored[$n]-<unset>}"
        done
        ;;
    esac
  done
}

# dos_expect_failure LABEL MESSAGE NAME: errorlevel 255, MESSAGE written,
# NAME still holding the "kept" set before the call.
dos_expect_failure() {
  expect "$1: errorlevel" "$dos_rc" 255
  expect "$1: written" "$dos_text" "$(tr -d '\r' <<<"${2//32767/131}")"
  [ -n "$3" ] && expect "$1: $3 kept" "${dos_var[$3]-<no report>}" kept
}

for table; do dos_table "$table"; done
# DOS_KEEP=DIR keeps the drives, batch files and outputs there, to look at.
[ -n "${DOS_KEEP:-}" ] && mkdir -p "$DOS_KEEP" && cp -r "$TMP"/. "$DOS_KEEP"/
finish
