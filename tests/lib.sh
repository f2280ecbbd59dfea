# Shared helpers of the end-to-end tests. Source it after setting MORVIK to
# the program's path:   MORVIK=$1; . "$(dirname "$0")/lib.sh"
# The script's second argument is the program built with the fault seam
# (morvik_faulty), for run_killed.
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

# run_killed MOMENT ARGS...: runs the program built with the fault seam,
# which kills itself at MOMENT of a journaled edit of the block file
# (after-journal: the journal is on the disk, the block not yet written;
# mid-write: half of the block's bytes are written); sets $out, $err, $rc.
run_killed() {
  local moment=$1
  shift
  [ -n "$MORVIK_FAULTY" ] || { fail "run_killed needs the program built with the fault seam as the second argument"; return; }
  MORVIK=$MORVIK_FAULTY MORVIK_TEST_KILL=$moment run "$@"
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

finish() {
  if [ "$failures" -ne 0 ]; then
    printf '%d failure(s)\n' "$failures" >&2
    exit 1
  fi
  echo ok
}
