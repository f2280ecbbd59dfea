# Shared helpers of the Windows edition's end-to-end tests: batch files run
# by cmd.exe under Wine. Source it after setting MORVIK_EXE to morvik.exe's
# path and WINE to Wine's loader:
#   MORVIK_EXE=$1 WINE=$2; . "$(dirname "$0")/lib.sh"
# It brings tests/lib.sh's fail, expect, finish and $TMP.
here_cmd=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here_cmd/../lib.sh"
WINE_RUN="$here_cmd/../../cmake/wine-run.sh"

# win_path PATH: the Windows name of a host path (Wine's drive Z: is /).
win_path() {
  local p
  p=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
  p=${p//\/\//\/}
  printf 'Z:%s' "${p//\//\\}"
}

# The directory of morvik.exe, for the batch files' PATH.
MORVIK_BIN=$(win_path "$(dirname "$MORVIK_EXE")/.")
MORVIK_BIN=${MORVIK_BIN%\\.}
export MORVIK_BIN

# cmd_escape TEXT: TEXT written on a batch file's line so that cmd.exe hands
# it on as it is: % doubled, ^ & | < > escaped with ^ outside quotes (inside
# quotes cmd.exe takes them as they are).
cmd_escape() {
  local s=$1 r='' c i quoted=0
  for ((i = 0; i < ${#s}; i++)); do
    c=${s:i:1}
    case $c in
      %) r+='%%' ;;
      '"') quoted=$((1 - quoted)); r+=$c ;;
      '^' | '&' | '|' | '<' | '>') if [ "$quoted" -eq 1 ]; then r+=$c; else r+="^$c"; fi ;;
      *) r+=$c ;;
    esac
  done
  printf '%s' "$r"
}

# write_cmd FILE: the standard input as a batch file (CR LF line ends), with
# morvik.exe's directory first in PATH and, as Wine's interpreter needs it,
# room in MORVIK_ROOM for what the program stores (8,000 characters).
room=$(head -c 8000 /dev/zero | tr '\0' r)
write_cmd() {
  { printf '@echo off\nset PATH=%%MORVIK_BIN%%;%%PATH%%\nset MORVIK_ROOM=%s\n' "$room"; cat; } | sed 's/$/\r/' > "$1"
}

# A value with characters outside most code pages (中 and é), which Wine
# takes from this environment as UTF-8.
export MORVIK_TEST_TEXT=$'a\xe4\xb8\xadb\xc3\xa9'

# run_cmd FILE: cmd.exe runs the batch file in the current directory; sets
# $out, $err (CRs removed) and $rc.
# Two faults of Wine on a busy machine make that run once more: a cmd.exe
# that Wine failed to start gives a status and neither output nor message
# (every batch file here writes something), and Wine's cmd.exe now and then
# fails to find morvik.exe, which is there, saying "Can't recognize" (seen
# about once in 600 lines run six at a time).
run_cmd() {
  local try
  for try in 1 2; do
    LANG=C.UTF-8 /bin/sh "$WINE_RUN" "$WINE" cmd /c "$1" </dev/null >"$TMP/cmd.out" 2>"$TMP/cmd.err"
    rc=$?
    if [ "$rc" -ne 0 ] && [ ! -s "$TMP/cmd.out" ] && [ ! -s "$TMP/cmd.err" ]; then
      echo "note: cmd.exe gave status $rc and no output for $1; running it again" >&2
    elif grep -qi "^Can't recognize 'morvik" "$TMP/cmd.err" "$TMP/cmd.out"; then
      echo "note: Wine's cmd.exe did not find morvik for $1: $(grep -hi "^Can't recognize 'morvik" "$TMP/cmd.err" "$TMP/cmd.out" | head -1); running it again" >&2
    else
      break
    fi
  done
  out=$(tr -d '\r' <"$TMP/cmd.out")
  err=$(tr -d '\r' <"$TMP/cmd.err")
}

# run_cmd_test FILE.cmd: a self-checking batch file, which reports each
# failed check on a line that begins with FAIL and ends with the line done.
run_cmd_test() {
  run_cmd "$1"
  local line
  while IFS= read -r line; do
    case $line in FAIL*) fail "${1##*/}: ${line#FAIL: }" ;; esac
  done <<<"$out"
  [ "${out##*$'\n'}" = done ] || fail "${1##*/}: did not reach its end (status $rc): ${out: -300} ${err: -300}"
}
