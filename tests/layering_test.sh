#!/usr/bin/env bash
# The layering holds and its guards catch a breach: the check passes on the
# tree as it is and fails on copies with one breach each; the include roots
# of the build refuse an include from a higher layer and allow one from a
# lower. Usage: tests/layering_test.sh path/to/build/morvik
MORVIK=$1
. "$(dirname "$0")/lib.sh"
src=$(cd "$(dirname "$0")/.." && pwd)
# The build tree: where build.ninja lies, beside the program or above its bin/.
build=$(cd "$(dirname "$MORVIK")" && pwd)
[ -f "$build/build.ninja" ] || build=$(dirname "$build")

bash "$src/tests/layering_check.sh" "$src" >/dev/null 2>"$TMP/clean" || fail "the tree breaches its layering: $(cat "$TMP/clean")"

# The folders of the layers, as layers.txt lists them.
folders() { sed -n 's/^\([a-z][a-z ]*\):.*/\1/p' "$src/layers.txt"; }
[ "$(folders | wc -w)" -ge 5 ] || fail "layers.txt lists no layers"

# breach FILE LINE EXPECTED: the check fails on a copy where FILE has LINE
# added (an empty LINE: FILE is made), naming EXPECTED.
breach() {
  rm -rf "$TMP/tree"
  mkdir -p "$TMP/tree/tests"
  (cd "$src" && cp layers.txt "$TMP/tree/" && cp -r $(folders) "$TMP/tree/" && cp -r tests/fuzz "$TMP/tree/tests/")
  mkdir -p "$(dirname "$TMP/tree/$1")"
  if [ -n "$2" ]; then printf '%s\n' "$2" >>"$TMP/tree/$1"; else : >"$TMP/tree/$1"; fi
  if bash "$src/tests/layering_check.sh" "$TMP/tree" >/dev/null 2>"$TMP/report"; then
    fail "no breach found: $1 + $2"
  elif ! grep -qF -- "$3" "$TMP/report"; then
    fail "$1 + $2: reported [$(cat "$TMP/report")], expected [$3]"
  fi
}
breach doslayer/dosname.h '#include "core/messages.h"' 'doslayer/dosname.h: includes "core/messages.h": doslayer/ may use base only'
breach numbers/numbers.h '#include "text/text.h"' 'numbers/ may use base doslayer core only'
breach core/scan.h '#include "app/function_table.h"' 'core/ may use base doslayer only'
breach base/text.h '#include "doslayer/console.h"' 'base/ may use nothing only'
breach files/paths.cpp '#include <unistd.h>' 'the host header <unistd.h> outside doslayer/'
breach tests/fuzz/fuzz_scan.cpp '#include <sys/mman.h>' 'the host header <sys/mman.h> outside doslayer/'
breach core/master_env.cpp '#include <tlhelp32.h>' 'the host header <tlhelp32.h> outside doslayer/'
breach doslayer/dosname.cpp '#include <sys/stat.h>' 'is no host code'
breach doslayer/dosname.cpp '#include "doslayer/posix/hostfs.h"' 'the posix host code "doslayer/posix/hostfs.h"'
breach doslayer/win32/clock.cpp '#include "doslayer/posix/io.h"' 'the posix host code'
breach files/disk_posix.cpp '' 'files/disk_posix.cpp: named for a host'
breach doslayer/clock_posix.cpp '' 'doslayer/clock_posix.cpp: named for a host'
breach files/posix/disk.cpp '' 'files/posix: a host folder outside doslayer/'
breach core/scan.cpp '#include "core/test_support.h"' 'the test helper "core/test_support.h"'
breach numbers/bits.cpp '#include "../core/scan.h"' 'not "folder/file.h"'
breach numbers/bits.cpp '#include "scan.h"' 'not "folder/file.h"'
breach core/scan.cpp '#include "core/nothing.h"' 'does not exist'
breach text/strings.cpp '#ifdef _WIN32' 'tests for the host (_WIN32)'
breach doslayer/keyboard.cpp '#if defined(__linux__)' 'tests for the host (__linux__)'
# The check takes its layers from layers.txt.
breach layers.txt 'extra: a layer whose folder is not there' 'extra/: missing'

# compiles LIBRARY INCLUDE: whether a source of LIBRARY's with INCLUDE
# compiles, with the flags the build gives that library.
compiles() {
  local cmd
  cmd=$(ninja -C "$build" -t commands "morvik_$1" | grep -E -- "-c [^ ]*/$1/[a-z_]+\.cpp$" | tail -1)
  [ -n "$cmd" ] || { fail "no compile command for morvik_$1"; return 2; }
  printf '#include "%s"\n' "$2" >"$TMP/probe.cpp"
  # The command ends with "-MD -MT ... -o OBJECT -c SOURCE"; the probe is only parsed.
  (cd "$build" && eval "${cmd%% -MD *} -fsyntax-only $TMP/probe.cpp") >/dev/null 2>&1
}
row() {
  if compiles "$1" "$2"; then got=builds; else got=refused; fi
  expect "morvik_$1 including $2" "$got" "$3"
}
if [ -f "$build/build.ninja" ]; then
  row doslayer core/messages.h refused
  row doslayer base/text.h builds
  row core app/function_table.h refused
  row core doslayer/files.h builds
  row numbers text/text.h refused
  row numbers core/scan.h builds
  row base doslayer/console.h refused
  row app system/system.h builds
else
  echo "layering: not a Ninja build; the include roots were not probed"
fi

[ "$failures" -eq 0 ] && echo "layering: all checks passed"
exit $((failures != 0))
