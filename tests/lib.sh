# Shared helpers of the end-to-end tests. Source it after setting MORVIK to
# the program's path:   MORVIK=$1; . "$(dirname "$0")/lib.sh"
set -u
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
