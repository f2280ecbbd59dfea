# Shared helpers of the end-to-end tests. Source it after setting MORVIK to
# the program's path:   MORVIK=$1; . "$(dirname "$0")/lib.sh"
# The script's second argument is the program built with the fault seam
# (morvik_faulty), for run_faulty.
set -u
MORVIK_FAULTY=${2:-}
failures=0
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

fail() { printf 'FAIL: %s\n' "$*" >&2; failures=$((failures + 1)); }

# run ARGS...: runs the program; sets $out, $err and $rc.
run() {
  out=$("$MORVIK" "$@" 2>"$TMP/stderr"; echo "rc=$?")
  rc=${out##*rc=}
  out=${out%rc=*}
  out=${out%$'\n'}
  err=$(cat "$TMP/stderr")
}

# run_faulty FAULT ARGS...: runs the program built with the fault seam
# (morvik_faulty), which makes one system call fail or kills itself as FAULT
# says (doslayer/fault_seam.h): after-journal (killed once the journal of a
# block-file edit is on the disk, the block not yet written), mid-write
# (killed halfway through the block's bytes), or CALL,FILE,KIND,ERROR[,NTH]
# such as pwrite,journal,short_then_fail,ENOSPC; sets $out, $err and $rc.
run_faulty() {
  local fault=$1
  shift
  [ -n "$MORVIK_FAULTY" ] || { fail "run_faulty needs the program built with the fault seam as the second argument"; return; }
  MORVIK=$MORVIK_FAULTY MORVIK_TEST_FAULT=$fault run "$@"
}

# expect LABEL ACTUAL EXPECTED
expect() {
  if [ "$2" != "$3" ]; then
    fail "$1: got [$2], expected [$3]"
  fi
}

# new_block SIZE: a fresh empty block file; sets MORVIK_MASTER.
new_block() {
  rm -f "$TMP/block" "$TMP/block.journal"
  truncate -s "$1" "$TMP/block"
  export MORVIK_MASTER="$TMP/block"
}

# block_entries: the entries of the block file, one a line (perl is part of
# every Debian system).
block_entries() {
  perl -0777 -ne 'print "$1\n" while /\G([^\0]+)\0/gc' "$MORVIK_MASTER"
}

# block_well_formed: true when the block file has its closing NUL.
block_well_formed() {
  perl -0777 -ne '$ok = /\A(?:[^\0]+\0)*\0/; exit($ok ? 0 : 1)' "$MORVIK_MASTER"
}

# stored NAME: the value of NAME in the block file, or <unset> when it holds
# none.
stored() {
  local e
  e=$(block_entries | grep -a "^$1=") || { echo '<unset>'; return; }
  printf '%s' "${e#*=}"
}

# var_of CALL: the name of the variable CALL stores (upper case, as the
# program stores it), or nothing when CALL is not NAME=EXPRESSION.
var_of() {
  [[ $1 =~ ^([A-Za-z_][A-Za-z0-9_]*)= ]] && printf '%s' "${BASH_REMATCH[1]^^}"
}

# expect_value LABEL EXPR VALUE [PREFIX]: PREFIX EXPR (PREFIX is X= unless
# given) succeeds without a message and leaves VALUE (or <unset>) in the
# variable it names.
expect_value() {
  local call=${4-X=}$2
  run "$call"
  expect "$1: status" "$rc" 0
  expect "$1: message" "$err" ''
  expect "$1: value" "$(stored "$(var_of "$call")")" "$3"
}

# expect_failure LABEL CALL MESSAGE [PREFIX]: PREFIX CALL (PREFIX is X=
# unless given) fails: exit status 255, MESSAGE on the standard error
# stream, nothing on the standard output, and the block file as it was.
expect_failure() {
  local before
  before=$(block_entries)
  run "${4-X=}$2"
  expect "$1: status" "$rc" 255
  expect "$1: message" "$err" "$3"
  expect "$1: output" "$out" ''
  expect "$1: block" "$(block_entries)" "$before"
}

# table_text TEXT: TEXT with \n made a new line and \r a carriage return.
table_text() {
  local s=${1//\\n/$'\n'}
  printf '%s' "${s//\\r/$'\r'}"
}

# expect_result LABEL CALL STATUS OUTPUT MESSAGE ENTRIES [START]: from a
# fresh block holding only the entries START, CALL ends with STATUS, writes
# OUTPUT and MESSAGE and leaves the entries ENTRIES (the last four in the
# form of table_text).
expect_result() {
  local entries=()
  new_block 4096
  if [ -n "${7-}" ]; then
    mapfile -t entries <<<"$(table_text "$7")"
    printf '%s\0' "${entries[@]}" | dd of="$MORVIK_MASTER" conv=notrunc status=none
  fi
  run "$2"
  expect "$1: status" "$rc" "$3"
  expect "$1: output" "$out" "$(table_text "$4")"
  expect "$1: message" "$err" "$(table_text "$5")"
  expect "$1: entries" "$(block_entries)" "$(table_text "$6")"
}

# The same for a table on the standard input, one call a line, each label
# the call after LABEL:
#   expect_values [LABEL [PREFIX]]      lines EXPR|VALUE
#   expect_failures [LABEL [PREFIX]]    lines CALL|MESSAGE
#   expect_calls [LABEL [PREFIX]]       lines EXPR|VALUE or EXPR|-MESSAGE
#   expect_results [LABEL [START]]      lines CALL|STATUS|OUTPUT|MESSAGE|ENTRIES
expect_values() {
  local expr value
  while IFS='|' read -r expr value; do expect_value "${1:+$1 }$expr" "$expr" "$value" "${2-X=}"; done
}
expect_failures() {
  local call msg
  while IFS='|' read -r call msg; do expect_failure "${1:+$1 }$call" "$call" "$msg" "${2-X=}"; done
}
expect_calls() {
  local expr want
  while IFS='|' read -r expr want; do
    case $want in
      -*) expect_failure "${1:+$1 }$expr" "$expr" "${want#-}" "${2-X=}" ;;
      *) expect_value "${1:+$1 }$expr" "$expr" "$want" "${2-X=}" ;;
    esac
  done
}
expect_results() {
  local call status output msg entries
  while IFS='|' read -r call status output msg entries; do
    expect_result "${1:+$1 }$call" "$call" "$status" "$output" "$msg" "$entries" "${2-}"
  done
}

# The tables of tests/tables/ (their README says how they read), shared
# with the other editions' tests, and the files they need.
TABLES=$(cd "$(dirname "${BASH_SOURCE[0]}")/tables" && pwd)
. "$TABLES/fixtures.sh"

# table_rows NAME: the rows of tests/tables/NAME.txt, one a line.
table_rows() { grep -v -e '^#' -e '^$' "$TABLES/$1.txt"; }

# table_key NAME KEY [DEFAULT]: the value of the table's #KEY: line, or
# DEFAULT when it has none.
table_key() {
  local line
  line=$(grep -m 1 "^#$2:" "$TABLES/$1.txt") || { printf '%s' "${3-}"; return; }
  line=${line#"#$2:"}
  printf '%s' "${line# }"
}

# expect_table NAME [LABEL]: every row of the table checked as its kind
# says, in the current directory and block file (a results table makes a
# block of its own for each row), with the entries of #env: in the program's
# environment; the rows of a table with #separators: run once with each
# separator.
expect_table() {
  local kind prefix mark rows sep start entry
  local -a settings=()
  kind=$(table_key "$1" kind)
  prefix=$(table_key "$1" prefix X=)
  start=$(table_key "$1" start)
  mark=$(table_key "$1" separators)
  rows=$(table_rows "$1") || { fail "$1: a table without rows"; return; }
  [ -n "$(table_key "$1" env)" ] && mapfile -t settings <<<"$(table_text "$(table_key "$1" env)")"
  for entry in "${settings[@]}"; do export "$entry"; done
  for sep in '\' '/'; do
    [ -n "$mark" ] && rows=$(table_rows "$1") && rows=${rows//"$mark"/"$sep"}
    case $kind in
      values | failures | calls) "expect_$kind" "${2:-$1}" "$prefix" <<<"$rows" ;;
      results) expect_results "${2:-$1}" "$start" <<<"$rows" ;;
      *) fail "$1: no kind of table [$kind]" ;;
    esac
    [ -n "$mark" ] || break
  done
  for entry in "${settings[@]}"; do unset "${entry%%=*}"; done
}

# A recording that every edition makes byte for byte with
# MORVIK_SOUND=wav:FILE: two tunes of one run, with tones, rests and both
# ends of the speaker's range.
tune_call='T=sound(50,440,,0,1000)sound(1,32767,37)'
tune_sha256=2e8a6dc41687bd2b5ed9aeec01f84a31be0f8f77badb79982973dab57baff3b9

# crlf_only FILE: every line of FILE, the last too, ends in CR LF (as the
# texts of the Windows and DOS packages do).
crlf_only() { perl -0777 -ne 'exit(/\r\n\z/ && !/(?<!\r)\n/ && !/\r(?!\n)/ ? 0 : 1)' "$1"; }

# readme_section HEADING FILE: the section of a Markdown file under
# "## HEADING" down to the next such heading (CRs removed); "" gives the
# lead, the text above the first code block or heading.
readme_section() {
  tr -d '\r' <"$2" | awk -v h="$1" '
    h == "" { if (/^```/ || /^## /) exit; print; next }
    /^## / { on = ($0 == "## " h); if (on) { print; next } }
    on { print }'
}

# plain_text: Markdown on the standard input as the packages' texts give it:
# a code block's fence lines dropped and its lines indented by four blanks.
plain_text() { awk '/^```/ { code = !code; next } code && length($0) { print "    " $0; next } { print }'; }

finish() {
  if [ "$failures" -ne 0 ]; then
    printf '%d failure(s)\n' "$failures" >&2
    exit 1
  fi
  echo ok
}
