#!/usr/bin/env bash
# The layering, checked where the compiler cannot see it. The build gives
# each folder's library the include roots of what it uses only, so a wrong
# include in a source file does not compile; this script checks the rest:
#  * every quoted include names an existing "folder/file.h" that the folder
#    may use (a header that only higher layers compile is checked too);
#  * the program never includes a test's helpers; tests may include anything;
#  * host headers (<unistd.h>, <sys/...>, <windows.h> ...) and host macros
#    (__linux__, _WIN32 ...) appear in doslayer/ only, and there only in host
#    code, the files of a host folder (doslayer/posix/, doslayer/win32/,
#    doslayer/dos/), or
#    in the layer's tests;
#  * host code stands in the host folders only (no file anywhere is named
#    for a host, *_posix.cpp or *_win32.cpp), and only host code and tests
#    include it, each host its own.
# The layers are those of layers.txt, which the build reads too.
# Usage: tests/layering_check.sh [SOURCE_ROOT]   (exit status 1 on a breach)
set -u
cd "${1:-$(dirname "$0")/..}" || exit 2

# What each folder may include besides itself: the folders of the layers
# below its own, as layers.txt lists them from the bottom up (a layer a
# line, its folders before the colon).
[ -f layers.txt ] || { echo "layering: layers.txt: missing" >&2; exit 2; }
declare -A uses=()
folders=
while IFS= read -r line; do
  case $line in '' | '#'*) continue ;; esac
  below=$folders
  for f in ${line%%:*}; do
    uses[$f]=${below# }
    folders="$folders $f"
  done
done <layers.txt
folders=${folders# }

host_header='^(unistd|fcntl|dirent|termios|poll|signal|spawn|pthread|pwd|grp|dlfcn|sched|semaphore|netdb|utime|syslog|glob|fnmatch|libgen|mntent|ftw|strings|windows|winsock2|ws2tcpip|io|direct|shlobj|shellapi|tlhelp32|winternl|aclapi)\.h$|^(sys|linux|asm|netinet|arpa)/'
host_macro='__linux__|__unix__|__APPLE__|_WIN32|_WIN64|__MINGW32__|_MSC_VER'

breaches=0
breach() {
  printf 'layering: %s\n' "$*" >&2
  breaches=$((breaches + 1))
}

is_test() {
  case ${1##*/} in
    *_test.cpp | *_test.h | *test_support.h | test_*.h | test_main.cpp) return 0 ;;
  esac
  return 1
}
# The host folders of the layer.
hosts="posix win32 dos"
# host_of FILE: sets $host to the host folder FILE stands in, or nothing.
host_of() {
  case $1 in
    doslayer/posix/*) host=posix ;;
    doslayer/win32/*) host=win32 ;;
    doslayer/dos/*) host=dos ;;
    *) host= ;;
  esac
}
# folder_of FILE: sets $folder; the test programs, the fuzz targets and the
# build's own tools stand above every layer.
folder_of() {
  case $1 in
    tests/* | packaging/*) folder=app ;;
    *) folder=${1%%/*} ;;
  esac
}

files=()
for folder in $folders; do
  [ -d "$folder" ] || { breach "$folder/: missing"; continue; }
  for file in "$folder"/*.cpp "$folder"/*.h; do [ -f "$file" ] && files+=("$file"); done
done
for h in $hosts; do
  for file in doslayer/"$h"/*.cpp doslayer/"$h"/*.h; do [ -f "$file" ] && files+=("$file"); done
done
for file in tests/*.cpp tests/fuzz/*.cpp packaging/*.cpp; do [ -f "$file" ] && files+=("$file"); done

while IFS= read -r hit; do
  file=${hit%%:*}
  host_of "$file"
  folder_of "$file"
  if ! { [ "$folder" = doslayer ] && { [ -n "$host" ] || is_test "$file"; }; }; then
    breach "$file: tests for the host (${hit#*:}) outside the layer's host folders"
  fi
done < <(grep -oHE "$host_macro" "${files[@]}" | sort -u -t: -k1,1)

while IFS= read -r hit; do
  file=${hit%%:*}
  line=${hit#*:}
  host_of "$file"
  folder_of "$file"
  if [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
    target=${BASH_REMATCH[1]}
    if [[ $target =~ $host_header ]]; then
      if [ "$folder" != doslayer ]; then
        breach "$file: includes the host header <$target> outside doslayer/"
      elif [ -z "$host" ] && ! is_test "$file"; then
        breach "$file: includes the host header <$target> but is no host code (doslayer/posix/, doslayer/win32/)"
      fi
    fi
  elif [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
    target=${BASH_REMATCH[1]}
    dir=${target%%/*}
    if { [[ ! $target =~ ^[a-z]+/[A-Za-z0-9_]+\.h$ ]] && [[ ! $target =~ ^doslayer/(posix|win32|dos)/[A-Za-z0-9_]+\.h$ ]]; } ||
      [[ " $folders " != *" $dir "* ]]; then
      breach "$file: includes \"$target\", which is not \"folder/file.h\" of a folder of the program"
      continue
    fi
    [ -f "$target" ] || breach "$file: includes \"$target\", which does not exist"
    is_test "$file" && continue
    if is_test "$target"; then breach "$file: includes the test helper \"$target\""; fi
    if [ "$dir" != "$folder" ] && [[ " ${uses[$folder]:-} " != *" $dir "* ]]; then
      breach "$file: includes \"$target\": $folder/ may use ${uses[$folder]:-nothing} only"
    fi
    own=$host
    host_of "$target"
    if [ -n "$host" ] && [ "$host" != "$own" ]; then
      breach "$file: includes the $host host code \"$target\""
    fi
  fi
done < <(grep -HE '^[[:space:]]*#[[:space:]]*include' "${files[@]}")

# Files named for a host, and host folders elsewhere (the benchmarks' own
# tools are no part of the program).
while IFS= read -r file; do
  breach "${file#./}: named for a host; host code stands in doslayer/posix/ or doslayer/win32/ under a plain name"
done < <(find . \( -path './build*' -o -path ./.git -o -path ./bench \) -prune -o \
           \( -name '*_posix.*' -o -name '*_win32.*' \) -print)
while IFS= read -r dir; do
  breach "${dir#./}: a host folder outside doslayer/"
done < <(find . \( -path './build*' -o -path ./.git -o -path ./doslayer \) -prune -o \
           -type d \( -name posix -o -name win32 \) -print)

if [ "$breaches" -ne 0 ]; then
  echo "layering: $breaches breaches" >&2
  exit 1
fi
echo "layering: as built"
