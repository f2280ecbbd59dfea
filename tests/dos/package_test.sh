#!/usr/bin/env bash
# The DOS edition's packages as a DOS user gets them: cpack makes both zips
# from the DOS build into a directory of the test's own, the test takes
# them apart (names 8.3 and upper case, Deflate, texts CR LF, the README's
# sections, the LSM's fields) and unpacks each onto drive C of one DOSBox
# run: the plain zip into C:\MORVIK, the FreeDOS package into C:\FDOS as
# FreeDOS installs it. There a batch file stores through the unpacked
# MORVIK.EXE and asks it for help: the FreeDOS install finds its MORVIK.DOC
# in DOC\MORVIK, not beside the program, and a copy beside it first.
#   package_test.sh BUILD_DOS_DIR DOSBOX NASM LINUX_MORVIK   (status 77: no unzip or cpack)
build=$(realpath "$1")
DOSBOX=$2
NASM=$3
LINUX_MORVIK=$(realpath "$4")
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
. "$here/../lib.sh"
. "$here/run.sh"
for tool in unzip cpack; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
done

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake" 2>/dev/null)
[ -n "$version" ] || { fail "no package version in $build/CPackConfig.cmake"; finish; }
cpack --config "$build/CPackConfig.cmake" -B "$TMP/pkg" >"$TMP/cpack.log" 2>&1 || { cat "$TMP/cpack.log"; fail "cpack failed"; finish; }

texts="LICENSE.TXT MORVIK.DOC README.TXT"
# Each zip: its listing (what the names must be), the folder on drive C it
# is unpacked into, and where its program and its texts lie there.
zips=(
  "dos|LICENSE.TXT MORVIK.DOC MORVIK.EXE README.TXT|MORVIK|.|."
  "freedos|APPINFO/MORVIK.LSM BIN/MORVIK.EXE DOC/MORVIK/LICENSE.TXT DOC/MORVIK/MORVIK.DOC DOC/MORVIK/README.TXT|FDOS|BIN|DOC/MORVIK"
)
root=$TMP/dos
c=$root/c
dos_drives "$root"
for entry in "${zips[@]}"; do
  IFS='|' read -r kind listing folder bin docs <<<"$entry"
  zip=$TMP/pkg/morvik-$version-$kind.zip
  [ -f "$zip" ] || { fail "no morvik-$version-$kind.zip"; continue; }
  members=$(unzip -Z1 "$zip")
  expect "$kind: the files" "$(grep -v '/$' <<<"$members" | sort)" "$(printf '%s\n' $listing)"
  while IFS= read -r name; do
    IFS=/ read -ra pieces <<<"${name%/}"
    for piece in "${pieces[@]}"; do
      [[ $piece =~ ^[A-Z0-9_]{1,8}(\.[A-Z0-9_]{1,3})?$ ]] || fail "$kind: $name is no 8.3 upper-case name"
    done
  done <<<"$members"
  # unzip -v: the method second, the name last (a folder's ends in /).
  methods=$(unzip -v "$zip" | awk '$2 ~ /^(Defl|Stored)/ && $NF !~ /\/$/ { print $2 }' | sort -u)
  expect "$kind: every file compressed with Deflate" "$methods" "Defl:N"
  mkdir -p "$c/$folder"
  unzip -q "$zip" -d "$c/$folder" || fail "$kind: the zip does not unpack"
  cmp -s "$build/MORVIK.EXE" "$c/$folder/$bin/MORVIK.EXE" || fail "$kind: MORVIK.EXE is not the build's"
  for text in $texts; do
    crlf_only "$c/$folder/$docs/$text" || fail "$kind: $text: a line that does not end in CR LF"
  done
  expect "$kind: LICENSE.TXT is LICENSE" "$(tr -d '\r' <"$c/$folder/$docs/LICENSE.TXT")" "$(cat "$source_dir/LICENSE")"
  expect "$kind: MORVIK.DOC is MORVIK.DOC" "$(tr -d '\r' <"$c/$folder/$docs/MORVIK.DOC")" "$(cat "$source_dir/MORVIK.DOC")"
  readme=$c/$folder/$docs/README.TXT
  expect "$kind: README.TXT's headings" "$(grep '^## ' "$readme" | tr -d '\r')" "$(printf '## %s\n' DOS Licence)"
  grep -q '^```' "$readme" && fail "$kind: README.TXT holds a Markdown fence"
  grep -qi "morvik '" "$readme" && fail "$kind: README.TXT quotes an example for a POSIX shell"
  for heading in '' DOS Licence; do
    [ "$(readme_section "$heading" "$readme")" = "$(readme_section "$heading" "$source_dir/README.md" | plain_text)" ] ||
      fail "$kind: README.TXT's section [$heading] is not README.md's"
  done
done
[ -e "$c/FDOS/BIN/MORVIK.DOC" ] && fail "freedos: a MORVIK.DOC beside the program"

# The LSM: Begin3, Field: value lines, End; CR LF; the fields filled.
lsm=$c/FDOS/APPINFO/MORVIK.LSM
if [ -f "$lsm" ]; then
  crlf_only "$lsm" || fail "MORVIK.LSM: a line that does not end in CR LF"
  mapfile -t lines < <(tr -d '\r' <"$lsm")
  n=${#lines[@]}
  expect "MORVIK.LSM: first line" "${lines[0]-}" Begin3
  expect "MORVIK.LSM: last line" "${lines[n - 1]-}" End
  declare -A field=()
  for line in "${lines[@]:1:n-2}"; do
    [[ $line =~ ^([A-Za-z-]+):\ +(.+)$ ]] || { fail "MORVIK.LSM: [$line] is no field"; continue; }
    field[${BASH_REMATCH[1]}]=${BASH_REMATCH[2]}
  done
  expect "LSM Title" "${field[Title]-}" MORVIK
  expect "LSM Version" "${field[Version]-}" "$version"
  expect "LSM Platforms" "${field[Platforms]-}" DOS
  expect "LSM Copying-policy" "${field[Copying-policy]-}" "$(head -1 "$source_dir/LICENSE")"
  [[ ${field[Entered-date]-} =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}$ ]] || fail "LSM Entered-date [${field[Entered-date]-}]"
  for name in Description Keywords Author Maintained-by Primary-site; do
    [ -n "${field[$name]-}" ] || fail "LSM: no $name"
  done
fi

# In DOSBox: ::N:: before case N. ONE.DOC is a help file of one topic,
# copied beside the FreeDOS install's program for case 5.
printf 'topa(x)\r\n    about topa\r\n\r\n' >"$c/ONE.DOC"
dos_bat "$c/T.BAT" <<'BAT'
cd \MORVIK
echo ::1::>> C:\OUT.TXT
MORVIK X=add(1,2)
echo %X%>> C:\OUT.TXT
cd \
set CAPTURE_RUN=C:\MORVIK\MORVIK.EXE
echo ::2::>> C:\OUT.TXT
CAPTURE help(add)>> C:\OUT.TXT
cd \FDOS\BIN
set CAPTURE_RUN=
echo ::3::>> C:\OUT.TXT
C:\CAPTURE help(add)>> C:\OUT.TXT
cd \
set CAPTURE_RUN=C:\FDOS\BIN\MORVIK.EXE
echo ::4::>> C:\OUT.TXT
CAPTURE help(add)>> C:\OUT.TXT
copy ONE.DOC FDOS\BIN\MORVIK.DOC > NUL
echo ::5::>> C:\OUT.TXT
CAPTURE help()>> C:\OUT.TXT
del FDOS\BIN\MORVIK.DOC
ren FDOS\DOC\MORVIK\MORVIK.DOC MORVIK.OLD
echo ::6::>> C:\OUT.TXT
CAPTURE help(add)>> C:\OUT.TXT
BAT
dos_run "$root"
dos_sections

# linux_help DOC CALL: what the Linux edition's help writes from DOC.
linux_help() { (cd "$TMP" && MORVIK_DOC=$1 "$LINUX_MORVIK" "$2" 2>&1); }
add_help=$(linux_help "$source_dir/MORVIK.DOC" 'help(add)')
expect "dos: MORVIK X=add(1,2), then %X%" "${dos_section[1]-}" $'3\n'
# Cases 2 to 6: what help writes, and its status.
what=(
  [2]="dos: help from another folder finds MORVIK.DOC beside MORVIK.EXE"
  [3]="freedos: help from BIN finds DOC\\MORVIK\\MORVIK.DOC"
  [4]="freedos: help from another folder finds DOC\\MORVIK\\MORVIK.DOC"
  [5]="freedos: a MORVIK.DOC beside the program comes first"
  [6]="freedos: no MORVIK.DOC in either place"
)
text=([2]=$add_help [3]=$add_help [4]=$add_help [5]=$(linux_help "$c/ONE.DOC" 'help()')
  [6]="MORVIK.DOC not found")
status=([2]=0 [3]=0 [4]=0 [5]=0 [6]=255)
for n in 2 3 4 5 6; do
  dos_report "$n"
  expect "${what[n]}" "$dos_text" "${text[n]}"
  expect "${what[n]}: status" "$dos_rc" "${status[n]}"
done
finish
