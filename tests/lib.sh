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

# expect_value LABEL EXPR VALUE: X=EXPR succeeds without a message and
# leaves VALUE (or <unset>) in X.
expect_value() {
  run "X=$2"
  expect "$1: status" "$rc" 0
  expect "$1: message" "$err" ''
  expect "$1: value" "$(stored X)" "$3"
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

# The same for a table on the standard input, one call a line, each label
# the call after LABEL:
#   expect_values [LABEL]               lines EXPR|VALUE
#   expect_failures [LABEL [PREFIX]]    lines CALL|MESSAGE
#   expect_calls [LABEL]                lines EXPR|VALUE or EXPR|-MESSAGE
expect_values() {
  local expr value
  while IFS='|' read -r expr value; do expect_value "${1:+$1 }$expr" "$expr" "$value"; done
}
expect_failures() {
  local call msg
  while IFS='|' read -r call msg; do expect_failure "${1:+$1 }$call" "$call" "$msg" "${2-X=}"; done
}
expect_calls() {
  local expr want
  while IFS='|' read -r expr want; do
    case $want in
      -*) expect_failure "${1:+$1 }$expr" "$expr" "${want#-}" ;;
      *) expect_value "${1:+$1 }$expr" "$expr" "$want" ;;
    esac
  done
}

# A recording that every edition makes byte for byte with
# MORVIK_SOUND=wav:FILE: two tunes of one run, with tones, rests and both
# ends of the speaker's range.
tune_call='T=sound(50,440,,0,1000)sound(1,32767,37)'
tune_sha256=2e8a6dc41687bd2b5ed9aeec01f84a31be0f8f77badb79982973dab57baff3b9

finish() {
  if [ "$failures" -ne 0 ]; then
    printf '%d failure(s)\n' "$failures" >&2
    exit 1
  fi
  echo ok
}
