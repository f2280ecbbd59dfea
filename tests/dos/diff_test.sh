#!/usr/bin/env bash
# The DOS edition against the POSIX one: every call of diff_cases.txt run by
# both on the same small tree (drives C and D, C:\WORK current), the POSIX
# edition with a block file, the DOS edition in one DOSBox run through
# CAPTURE.COM; the exit status, what the two streams show and the variables
# stored must be the same.
#   diff_test.sh MORVIK MORVIK.EXE DOSBOX NASM
# The calls whose results are the host's own stay out of the list: the DOS
# version (ver), the environment's size (env, tenv), DOSBox's drive labels and
# its files' attributes (a read-only host file is neither read-only for DOS
# nor refused a write), a program found in the current directory (exec), and
# texts over 131 characters or tails over 126.
# (DOS_KEEP=DIR keeps the two reports and the drives there.)
MORVIK=$(realpath "$1")
MORVIK_EXE=$(realpath "$2")
DOSBOX=$3
NASM=$4
. "$(dirname "$0")/../lib.sh"
. "$(dirname "$0")/run.sh"

# tree ROOT: the drives' files below ROOT (ROOT/c, ROOT/d).
tree() {
  local u
  mkdir -p "$1/c/work/sub" "$1/d"
  printf 'one\r\ntwo\r\nthree\r\n' >"$1/c/work/notes.txt"
  printf 'echo a\n' >"$1/c/work/B.BAT"
  printf 'echo b\n' >"$1/c/work/a.bat"
  printf '\x34\x12\x78\x56' >"$1/c/work/data.bin"
  printf 'l1\nl2\n' >"$1/c/work/lf.txt"
  printf 'l1\r\nl2' >"$1/c/work/noend.txt"
  printf 'ro\r\n' >"$1/c/work/ro.txt"
  printf 'Y=add(1,2)\nZ=trans(Y)x\n' >"$1/c/work/script.txt"
  cp "$1/c/work/data.bin" "$1/d/copy.bin"
  for u in "Ann, Mary           2:250/1" "Jones, Mary         2:250/2" "Noaddr, Person      none" \
    "Smith, John         1:2/3" "Smith, Jonathan     2/4" "Zappa, Frank        4:4/4"; do
    printf '%-40s\r\n' "$u"
  done >"$1/c/work/FIDOUSER.LST"
  TZ=UTC touch -d '2001-02-03 04:05:07' "$1/c/work/notes.txt" "$1/d/copy.bin"
}

mapfile -t calls < <(grep -v -e '^#' -e '^$' "$(dirname "$0")/diff_cases.txt")

# The POSIX edition: each call from a block holding Y=why alone; ECHOTAIL.COM
# a script doing what echotail.asm does.
tree "$TMP/posix"
printf '#!/bin/sh\nt=${1+ $*}; printf "out[%%s]" "$t"; printf "err\\r\\n" >&2; exit ${#t}\n' >"$TMP/posix/c/work/ECHOTAIL.COM"
chmod +x "$TMP/posix/c/work/ECHOTAIL.COM"
: >"$TMP/posix.txt"
for ((i = 0; i < ${#calls[@]}; i++)); do
  printf 'Y=why\0\0' >"$TMP/block"
  truncate -s 1024 "$TMP/block"
  text=$(cd "$TMP/posix/c/work" && MORVIK_MASTER=$TMP/block MORVIK_DRIVE_C=$TMP/posix/c MORVIK_DRIVE_D=$TMP/posix/d \
    TZ=UTC "$MORVIK" "${calls[i]}" 2>&1)
  rc=$?
  text=$(tr -d '\r' <<<"$text")
  vars=$(tr '\0' '\n' <"$TMP/block" | grep -E '^[XYZ]=' | sort | tr '\n' ' ')
  printf '%s|%s|%s|%s\n' "${calls[i]}" "$rc" "${text//$'\n'/\\n}" "$vars" >>"$TMP/posix.txt"
done

# The DOS edition, the same calls in one batch file.
root=$TMP/dos
tree "$root"
dos_drives "$root"
cp "$MORVIK_EXE" "$root/c/MORVIK.EXE"
cp "$(dirname "$0")/../../MORVIK.DOC" "$root/c/"
"$NASM" -f bin -o "$root/c/work/ECHOTAIL.COM" "$(dirname "$0")/echotail.asm" || fail "nasm could not assemble echotail.asm"
{
  echo 'set CAPTURE_RUN=C:\MORVIK.EXE'
  echo 'set CAPTURE_VAR=X Y Z'
  echo 'cd \WORK'
  for ((i = 0; i < ${#calls[@]}; i++)); do
    printf 'set X=\nset Z=\nset Y=why\n'
    echo "echo ::$((i + 1))::>> C:\\OUT.TXT"
    echo "C:\\CAPTURE.COM $(dos_escape "${calls[i]}")>> C:\\OUT.TXT"
  done
} | dos_bat "$root/c/T.BAT"
dos_run "$root"
dos_sections
: >"$TMP/dos.txt"
for ((i = 0; i < ${#calls[@]}; i++)); do
  dos_report $((i + 1))
  vars=
  for n in X Y Z; do
    v=${dos_var[$n]-<no report>}
    [ "$v" = '<unset>' ] || vars+="$n=$v "
  done
  printf '%s|%s|%s|%s\n' "${calls[i]}" "${dos_rc:-<no report>}" "${dos_text//$'\n'/\\n}" "$vars" >>"$TMP/dos.txt"
done

# One failure a call that differs, with both editions' reports.
while IFS= read -r line; do
  case $line in
    '< '*) fail "POSIX ${line#< }" ;;
    '> '*) fail "DOS   ${line#> }" ;;
  esac
done < <(diff "$TMP/posix.txt" "$TMP/dos.txt")
[ "$(wc -l <"$TMP/dos.txt")" -eq "${#calls[@]}" ] || fail "DOS: $(wc -l <"$TMP/dos.txt") reports of ${#calls[@]} calls"
[ -n "${DOS_KEEP:-}" ] && mkdir -p "$DOS_KEEP" && cp -r "$TMP"/. "$DOS_KEEP"/
finish
