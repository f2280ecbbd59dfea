# The files the tables need, made below a root folder that holds a folder
# for each drive (ROOT/c is drive C, ROOT/d drive D, ...). The POSIX tests
# mount them with MORVIK_DRIVE_X, the DOS tests with DOSBox's mount.
#   . tests/tables/fixtures.sh; fixture_files ROOT

# files_*.txt: a work directory with text, scripts and binary data on C, a
# copy of the data on D.
fixture_files() {
  mkdir -p "$1/c/work/sub" "$1/c/Program Files" "$1/d"
  printf 'one\r\ntwo\r\nthree\r\n' >"$1/c/work/notes.txt"
  printf 'echo a\n' >"$1/c/work/B.BAT"
  printf 'echo b\n' >"$1/c/work/a.bat"
  : >"$1/c/work/.hidden.bat"
  printf '\x34\x12\x78\x56' >"$1/c/work/data.bin"
  cp "$1/c/work/data.bin" "$1/d/copy.bin"
  TZ=UTC touch -d '2001-02-03 04:05:07' "$1/c/work/notes.txt"
}

# batch_results.txt: scripts of assignment lines, one behaviour a script.
fixture_batch() {
  mkdir -p "$1/c"
  printf 'A=one\nB=trans(A)-two\nC=nosuch(1)\nD=never\n' >"$1/c/fails3.txt"
  printf '; a comment\nA=nosuch()\n' >"$1/c/comment.txt"
  printf 'A=1\n\n   \n=\nX=batch(other)\nB=2\n' >"$1/c/nest.txt"
  # A line of 131 characters, then 69 more and LF.
  printf 'A=%s' "$(printf 'a%.0s' $(seq 129))" >"$1/c/long.txt"
  printf 'B=%s\n' "$(printf 'b%.0s' $(seq 67))" >>"$1/c/long.txt"
  : >"$1/c/empty.txt"
  printf 'A=1\r\nB=trans(a)2\r\necho(shown)\r\nC=last' >"$1/c/crlf.txt"
  printf 'A=1\nA=\nB=x\n' >"$1/c/remove.txt"
}

# drives_*.txt: a script with a long name (CR LF lines, a Ctrl-Z before its
# last line) and two scripts whose names differ in case only, on D; E empty.
fixture_drives() {
  mkdir -p "$1/d/Scripts/Deep" "$1/e"
  printf 'A=1\r\nB=add(trans(A),1)\r\n\x1aC=never\r\n' >"$1/d/Scripts/long script name.txt"
  printf 'X=lower\r\n' >"$1/d/Scripts/twin.txt"
  printf 'X=upper\r\n' >"$1/d/Scripts/TWIN.TXT"
}

# literal_calls.txt, rescan_calls.txt: a configuration file whose lines hold
# parentheses, a call and commas, and a script that stores MORVIK_LITERAL
# (and puts back what it was) around a line that reads one of them.
fixture_literal() {
  mkdir -p "$1/c"
  printf '[report]\r\ntitle=Report (draft)\r\nhook=up(ran)\r\nlist=a,b\r\n' >"$1/c/app.cfg"
  printf 'L=trans(MORVIK_LITERAL)\nMORVIK_LITERAL=0\nX=concat(read(app.cfg,4),c)\nMORVIK_LITERAL=trans(L)\nL=\n' >"$1/c/lit.txt"
}

# trace_results.txt: a script whose lines run calls, the last one ending the
# run; and one whose second line fails.
fixture_trace() {
  mkdir -p "$1/c"
  printf '; traced\r\n\r\nA=add(1,2)\r\nB=len(trans(A))\r\nlevel(4)\r\nC=never\r\n' >"$1/c/trace.txt"
  printf 'A=1\nB=nosuch(trans(A))\nC=never\n' >"$1/c/trace2.txt"
}
