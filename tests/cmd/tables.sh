#!/usr/bin/env bash
# The end-to-end tables of tests/tables/ that hold on Windows as they are, run
# through cmd.exe: each row becomes lines of one batch file per table, the
# value is read back with `set`, the status from ERRORLEVEL.
#   tables.sh MORVIK_EXE WINE
MORVIK_EXE=$1
WINE=$2
. "$(dirname "$0")/lib.sh"
cd "$TMP" || exit 1

# The tables of tests/tables/ that hold on Windows as they are; the others
# need a drive tree, files on other drives or a block file set up by their
# scripts. A table's fixture is made in a folder of its own, the current
# directory of its batch file.
manifest=(spine_failures text_values text_failures literal_calls rescan_calls)

# One batch file for a table; then each row checked against its section of
# the output, between the markers ::N:: on both streams (Wine's cmd.exe
# takes `set X 2>nul` for a variable named "X 2").
run_table() {
  local table=$1 kind label prefix name rows=() row i=0 expr want fixture entry
  mapfile -t rows < <(table_rows "$table")
  [ "${#rows[@]}" -gt 0 ] || { fail "$table: no rows"; return; }
  kind=$(table_key "$table" kind)
  label=$table
  prefix=$(table_key "$table" prefix X=)
  name=${prefix%=}
  fixture=$(table_key "$table" fixture)
  cd "$TMP" || return
  if [ -n "$fixture" ]; then
    "fixture_$fixture" "$TMP/$table"
    cd "$TMP/$table/c" || return
  fi
  while IFS= read -r entry; do
    [ -n "$entry" ] && echo "set $(cmd_escape "$entry")"
  done <<<"$(table_text "$(table_key "$table" env)")" >table.lines
  for row in "${rows[@]}"; do
    expr=${row%%|*}
    want=${row#*|}
    i=$((i + 1))
    [ -n "$name" ] && if [ "$kind" = failures ] || { [ "$kind" = calls ] && [ "${want:0:1}" = - ]; }; then echo "set $name=kept"; else echo "set $name="; fi
    echo "echo ::$i::"
    echo "echo ::$i::>&2"
    echo "morvik $(cmd_escape "$prefix$expr")"
    echo "echo rc=%ERRORLEVEL%"
    # What set says of a variable it does not find goes to section 0.
    echo "echo ::0::>&2"
    [ -n "$name" ] && echo "set $name"
  done >>table.lines
  write_cmd table.cmd <table.lines
  run_cmd table.cmd

  local -a outs=() errs=()
  local line at=0
  while IFS= read -r line; do
    if [[ $line =~ ^::([0-9]+)::$ ]]; then at=${BASH_REMATCH[1]}; continue; fi
    outs[at]+="$line"$'\n'
  done <<<"$out"
  at=0
  while IFS= read -r line; do
    if [[ $line =~ ^::([0-9]+)::$ ]]; then at=${BASH_REMATCH[1]}; continue; fi
    errs[at]+="$line"$'\n'
  done <<<"$err"

  i=0
  for row in "${rows[@]}"; do
    i=$((i + 1))
    expr=${row%%|*}
    want=${row#*|}
    local section=${outs[i]-} status value='<unset>' printed=''
    status=$(sed -n 's/^rc=//p' <<<"$section")
    while IFS= read -r line; do
      case $line in
        "$name="*) [ -n "$name" ] && value=${line#"$name="} ;;
        rc=* | '') ;;
        *) printed+="$line"$'\n' ;;
      esac
    done <<<"$section"
    local message=${errs[i]-}
    message=${message%$'\n'}
    if [ "$kind" = values ] || { [ "$kind" = calls ] && [ "${want#-}" = "$want" ]; }; then
      expect "$label $expr: status" "$status" 0
      expect "$label $expr: message" "$message" ''
      expect "$label $expr: value" "$value" "$want"
    else
      expect "$label $expr: status" "$status" 255
      expect "$label $expr: message" "$message" "${want#-}"
      expect "$label $expr: output" "$printed" ''
      [ -n "$name" ] && expect "$label $expr: $name kept" "$value" kept
    fi
  done
}

for table in "${manifest[@]}"; do run_table "$table"; done
finish
