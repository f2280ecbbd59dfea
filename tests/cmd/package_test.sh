#!/usr/bin/env bash
# The Windows edition's packages as a user gets them: the zip taken apart,
# the installer installed and uninstalled silently under Wine.
#   package_test.sh MORVIK_EXE WINE [PACKAGE_DIR]
# cpack makes the packages from morvik.exe's build tree into a directory of
# the test's own, unless PACKAGE_DIR holds them already (CI checks the ones
# it made in build-win). The installer is tested when makensis made one, in
# a Wine prefix of the test's own with a wineserver of its own: an install
# changes the machine's PATH, which the other tests must not see.
MORVIK_EXE=$1
WINE=$2
PACKAGES=${3:+$(cd "$3" && pwd)}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../lib.sh"
source_dir=$(cd "$here/../.." && pwd)
build=$(cd "$(dirname "$MORVIK_EXE")/.." && pwd)
wineserver=$(dirname "$WINE")/wineserver
unset MORVIK_MASTER MORVIK_DOC

# Wine in a fresh prefix of the test's own, with a server of its own.
export WINEPREFIX=$TMP/prefix WINEDEBUG=-all
mkdir "$WINEPREFIX"
trap '"$wineserver" -k >/dev/null 2>&1; rm -rf "$TMP"' EXIT
"$wineserver" -p30  # ends 30 s after its last process, should the trap never run
"$WINE" cmd /c exit >/dev/null 2>&1 </dev/null

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake" 2>/dev/null)
[ -n "$version" ] || { fail "no package version in $build/CPackConfig.cmake"; finish; }
name=morvik-$version-win64
if [ -z "$PACKAGES" ]; then
  command -v cpack >/dev/null || { echo "skipped: no cpack"; exit 0; }
  PACKAGES=$TMP/pkg
  cpack --config "$build/CPackConfig.cmake" -B "$PACKAGES" >"$TMP/cpack.log" 2>&1 || { cat "$TMP/cpack.log"; fail "cpack failed"; finish; }
fi
zip=$PACKAGES/$name.zip
installer=$PACKAGES/$name.exe

# win_path PATH: the Windows name of a host path (Wine's drive Z: is /).
win_path() { local p; p=$(cd "$1" && pwd); printf 'Z:%s' "${p//\//\\}"; }

# crlf_only FILE: every line of FILE, the last too, ends in CR LF.
crlf_only() { perl -0777 -ne 'exit(/\r\n\z/ && !/(?<!\r)\n/ && !/\r(?!\n)/ ? 0 : 1)' "$1"; }

# section HEADING FILE: the section of a Markdown file under "## HEADING"
# down to the next such heading (CRs removed); "" gives the lead, the text
# above the first code block or heading.
section() {
  tr -d '\r' <"$2" | awk -v h="$1" '
    h == "" { if (/^```/ || /^## /) exit; print; next }
    /^## / { on = ($0 == "## " h); if (on) { print; next } }
    on { print }'
}

# run_batch DIR: writes the standard input as DIR/t.cmd (CR LF) and runs it
# with a new cmd.exe in DIR; sets $out and $err (CRs removed). Wine's
# interpreter needs room in MORVIK_ROOM for what the program stores.
run_batch() {
  { printf '@echo off\nset MORVIK_ROOM=rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr\n'; cat; } | sed 's/$/\r/' >"$1/t.cmd"
  (cd "$1" && "$WINE" cmd /c t.cmd </dev/null >"$TMP/batch.out" 2>"$TMP/batch.err")
  out=$(tr -d '\r' <"$TMP/batch.out")
  err=$(tr -d '\r' <"$TMP/batch.err")
}

# --- The zip: one folder of the version's name, the four files at its top.
[ -f "$zip" ] || { fail "no $name.zip in $PACKAGES"; finish; }
expect "the zip's listing" "$(cmake -E tar tf "$zip" | sort)" \
  "$(printf "$name/%s\n" LICENSE.txt MORVIK.DOC README.txt morvik.exe)"
mkdir "$TMP/zip"
(cd "$TMP/zip" && cmake -E tar xf "$zip") || fail "the zip does not unpack"
folder=$TMP/zip/$name

for text in README.txt LICENSE.txt; do
  crlf_only "$folder/$text" || fail "$text: a line that does not end in CR LF"
done
expect "LICENSE.txt is LICENSE" "$(tr -d '\r' <"$folder/LICENSE.txt")" "$(cat "$source_dir/LICENSE")"
# README.txt: the lead and the sections for users, each whole, and no other.
expect "README.txt's headings" "$(grep '^## ' "$folder/README.txt" | tr -d '\r')" \
  "$(printf '## %s\n' 'Using it' Settings Troubleshooting Windows Licence)"
for heading in '' 'Using it' Settings Troubleshooting Windows Licence; do
  [ "$(section "$heading" "$folder/README.txt")" = "$(section "$heading" "$source_dir/README.md")" ] ||
    fail "README.txt's section [$heading] is not README.md's"
done

objdump=$(command -v x86_64-w64-mingw32-objdump)
if [ -n "$objdump" ]; then
  headers=$("$objdump" -h "$folder/morvik.exe")
  grep -q ' \.debug_' <<<"$headers" && fail "the zip's morvik.exe keeps its debugging sections"
  # The link's file alignment, which lets Wine map the program at each start.
  expect "the zip's morvik.exe's file alignment" \
    "$("$objdump" -p "$folder/morvik.exe" | awk '$1 == "FileAlignment" { print $2 }')" 00001000
fi

# The unpacked program runs from elsewhere, and help finds MORVIK.DOC beside it.
mkdir "$TMP/elsewhere"
run_batch "$TMP/elsewhere" <<EOF
"$(win_path "$folder")\\morvik.exe" X=add(1,2)
set X
"$(win_path "$folder")\\morvik.exe" help(add)
EOF
expect "the zip's program stores" "$out" "X=3"
grep -qx 'add(a,b)' <<<"$err" || fail "the zip's program does not find its help: $err"

# --- The installer.
if [ ! -f "$installer" ]; then
  command -v makensis >/dev/null && fail "no $name.exe in $PACKAGES, though makensis is there"
  echo "the installer skipped: no makensis"
  finish
fi
environment='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\MORVIK'
# system_path: the system PATH as the registry holds it; set_system_path VALUE.
system_path() { "$WINE" reg query "$environment" /v PATH </dev/null | tr -d '\r' | sed -n 's/^ *PATH  *REG_[A-Z_]*    //p'; }
set_system_path() { "$WINE" reg add "$environment" /v PATH /t REG_EXPAND_SZ /d "$1" /f </dev/null >/dev/null; }
has_key() { "$WINE" reg query "$uninstall_key" </dev/null >/dev/null 2>&1; }
base=$(system_path)
[ -n "$base" ] || fail "the prefix's PATH cannot be read"

# unix_dir WINDOWS_DIR: that folder of drive C: in the prefix.
unix_dir() { local d=${1#C:\\}; printf '%s/drive_c/%s' "$WINEPREFIX" "${d//\\//}"; }

# wait_gone DIR: the silent uninstaller copies itself away and returns at
# once; it removes the folder last, so the folder's going marks its end.
wait_gone() {
  local i
  for ((i = 0; i < 600; i++)); do
    [ -e "$1" ] || return 0
    sleep 0.1
  done
  return 1
}

mkdir "$TMP/work"
# Each row installs, runs a batch file, makes a change of the user's own to
# PATH (an entry at its end) and uninstalls: only the installer's own entry
# goes, and only when it made one. PATH is changed only whole: $fits is as
# long as a PATH can be for the installer to add its folder (1023
# characters with it), $over one character longer. (Their entries are
# short: Wine's cmd.exe gives up its search at an entry beyond 260. A new
# process under Wine gets only about the first 1010 characters of the
# registry's PATH, so whether $fits finds morvik is not asked: "-".)
# Switches | PATH before | once installed | a batch file finds morvik | the user's entry | once uninstalled
pf='C:\Program Files\MORVIK'
# padded_path LENGTH: $base and entries ;C:\fff... up to LENGTH characters.
padded_path() {
  local p=$base n
  while [ ${#p} -lt "$1" ]; do
    n=$(($1 - ${#p}))
    [ "$n" -le 100 ] || n=$((n > 105 ? 100 : n - 5))
    p+=";C:\\$(printf '%*s' $((n - 4)) '' | tr ' ' f)"
  done
  printf '%s' "$p"
}
fits=$(padded_path $((1023 - 1 - ${#pf})))
over=$(padded_path $((1023 - ${#pf})))
while IFS='|' read -r switches before installed found later uninstalled; do
  label="install $switches over PATH=[${before/#"$base"/PATH}]"
  set_system_path "$before"
  dir=$pf
  case $switches in *'/D='*) dir=${switches##*/D=} ;; esac
  # shellcheck disable=SC2086 # the switches are words
  "$WINE" "$installer" $switches </dev/null >/dev/null 2>&1 || fail "$label: status $?"
  unix=$(unix_dir "$dir")
  expect "$label: the folder" "$(ls "$unix" 2>&1)" "$(printf '%s\n' LICENSE.txt MORVIK.DOC README.txt Uninstall.exe morvik.exe)"
  expect "$label: PATH" "$(system_path)" "$installed"
  key=$("$WINE" reg query "$uninstall_key" </dev/null 2>&1 | tr -d '\r')
  grep -qxF "    DisplayName    REG_SZ    MORVIK $version" <<<"$key" || fail "$label: the uninstall key: $key"
  grep -qxF "    UninstallString    REG_SZ    \"$dir\\Uninstall.exe\"" <<<"$key" || fail "$label: the uninstall string: $key"

  # A new cmd.exe takes PATH from the registry.
  run_batch "$TMP/work" <<'EOF'
morvik X=add(1,2)
set X
EOF
  if [ "$found" = yes ]; then
    expect "$label: the batch file's value" "$out" "X=3"
  elif [ "$found" = no ]; then
    [ "$out" != "X=3" ] || fail "$label: morvik was found through PATH"
  fi

  [ -z "$later" ] || set_system_path "$installed;$later"
  "$WINE" "$unix/Uninstall.exe" /S </dev/null >/dev/null 2>&1 || fail "$label: the uninstaller's status $?"
  wait_gone "$unix" || fail "$label: the folder is still there a minute after the uninstaller started"
  has_key && fail "$label: the uninstall key is left"
  expect "$label: PATH once uninstalled" "$(system_path)" "$uninstalled"
done <<EOF
/S /PATH=yes|$base|$base;$pf|yes|C:\\Later|$base;C:\\Later
/S|$base|$base|no|C:\\Later|$base;C:\\Later
/S /PATH=no|$base|$base|no|C:\\Later|$base;C:\\Later
/S /PATH=YES|$base;|$base;$pf|yes|C:\\Later|$base;C:\\Later
/S /PATH=yes|$base;c:\\program files\\morvik\\|$base;c:\\program files\\morvik\\|yes|C:\\Later|$base;c:\\program files\\morvik\\;C:\\Later
/S /PATH=yes /D=C:\\Tools\\MORVIK|$base|$base;C:\\Tools\\MORVIK|yes|C:\\Later|$base;C:\\Later
/S /PATH=yes|$fits|$fits;$pf|-||$fits
/S /PATH=yes|$over|$over|no||$over
EOF
set_system_path "$base"

# An install over an install (an upgrade) adds no second entry, and the
# uninstaller still takes out the one the first install added.
"$WINE" "$installer" /S /PATH=yes </dev/null >/dev/null 2>&1 || fail "the first install: status $?"
"$WINE" "$installer" /S </dev/null >/dev/null 2>&1 || fail "the second install: status $?"
expect "installed twice: PATH" "$(system_path)" "$base;$pf"
"$WINE" "$(unix_dir "$pf")/Uninstall.exe" /S </dev/null >/dev/null 2>&1
wait_gone "$(unix_dir "$pf")" || fail "installed twice: the folder is left"
has_key && fail "installed twice: the uninstall key is left"
expect "installed twice, then uninstalled: PATH" "$(system_path)" "$base"

# A switch with another value installs nothing.
"$WINE" "$installer" /S /PATH=maybe </dev/null >/dev/null 2>&1
expect "/PATH=maybe: the status" "$?" 2
[ -e "$(unix_dir "$pf")" ] && fail "/PATH=maybe: the folder was made"
has_key && fail "/PATH=maybe: the uninstall key was made"
expect "/PATH=maybe: PATH" "$(system_path)" "$base"
finish
