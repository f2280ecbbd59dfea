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
# README.txt: the lead and the sections for users, each whole, and no other,
# as plain text (the batch example indented, without Markdown's fences).
expect "README.txt's headings" "$(grep '^## ' "$folder/README.txt" | tr -d '\r')" \
  "$(printf '## %s\n' Windows Licence)"
grep -q '^```' "$folder/README.txt" && fail "README.txt holds a Markdown fence"
# cmd.exe keeps quotes in the tail: an example quoted for a POSIX shell would store 'X.
grep -q "morvik '" "$folder/README.txt" && fail "README.txt quotes an example for a POSIX shell"
for heading in '' Windows Licence; do
  [ "$(readme_section "$heading" "$folder/README.txt")" = "$(readme_section "$heading" "$source_dir/README.md" | plain_text)" ] ||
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
# What --help points to ships beside the program.
run_batch "$TMP/elsewhere" <<EOF
"$(win_path "$folder")\\morvik.exe" --help
EOF
named=$(grep -o '[A-Za-z_/.]*\.\(txt\|md\|DOC\)\b' <<<"$out" | sort -u)
[ -n "$named" ] || fail "--help names no document: $out"
for doc in $named; do
  [ -f "$folder/$doc" ] || fail "--help names $doc, which the zip does not hold"
done

# --- The installer.
if [ ! -f "$installer" ]; then
  command -v makensis >/dev/null && fail "no $name.exe in $PACKAGES, though makensis is there"
  echo "the installer skipped: no makensis"
  finish
fi
environment='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\MORVIK'
# system_path: the system PATH as the registry holds it.
system_path() { "$WINE" reg query "$environment" /v PATH </dev/null | tr -d '\r' | sed -n 's/^ *PATH  *REG_[A-Z_]*    //p'; }
# reg_data TYPE VALUE: the registry's data of VALUE as a value of TYPE
# (REG_SZ or REG_EXPAND_SZ), as reg export writes it: hex(N): and its
# bytes, UTF-16LE with the closing NUL.
reg_data() {
  local n=2
  [ "$1" = REG_SZ ] && n=1
  perl -MEncode -e 'printf "hex(%d):%s", $ARGV[0], join ",", map { sprintf "%02x", $_ } unpack "C*", encode("UTF-16LE", $ARGV[1]) . "\0\0"' "$n" "$2"
}
# path_data: the system PATH's type and bytes in the same form (reg export
# writes a REG_SZ as a quoted string: turned into hex(1): here).
# Wine fails to start a program now and then on a busy machine: a failed
# export is tried once more.
path_data() {
  "$WINE" reg export "$environment" "$(win_path "$TMP")\\environment.reg" /y </dev/null >/dev/null 2>&1 ||
    "$WINE" reg export "$environment" "$(win_path "$TMP")\\environment.reg" /y </dev/null >/dev/null 2>&1 || return
  perl -MEncode -0777 -ne '
    $_ = decode("UTF-16LE", $_);
    s/\\\r?\n *//g;
    if (/^"PATH"=(hex\(\d\):[0-9a-f,]*)\r?$/mi) { print $1 }
    elsif (/^"PATH"="((?:[^"\\]|\\.)*)"\r?$/mi) {
      (my $v = $1) =~ s/\\(.)/$1/g;
      printf "hex(1):%s", join ",", map { sprintf "%02x", $_ } unpack "C*", encode("UTF-16LE", $v) . "\0\0";
    }' "$TMP/environment.reg"
}
# set_system_path VALUE [TYPE]: through a .reg file (a command line cannot
# hold the longest values); TYPE is REG_EXPAND_SZ unless given.
set_system_path() {
  { printf '\xff\xfe'
    printf 'Windows Registry Editor Version 5.00\r\n\r\n[%s]\r\n"PATH"=%s\r\n' \
      "${environment/#HKLM/HKEY_LOCAL_MACHINE}" "$(reg_data "${2:-REG_EXPAND_SZ}" "$1")" | iconv -f UTF-8 -t UTF-16LE
  } >"$TMP/path.reg"
  "$WINE" reg import "$(win_path "$TMP")\\path.reg" </dev/null >/dev/null 2>&1 || fail "PATH cannot be set to [$1]"
}
# shorten TEXT: TEXT, or its ends and length when it is long.
shorten() { if [ ${#1} -le 300 ]; then printf '%s' "$1"; else printf '%s...%s (%d characters)' "${1:0:100}" "${1: -100}" ${#1}; fi; }
# expect_path LABEL TYPE VALUE: the system PATH is VALUE of TYPE, byte for byte.
expect_path() {
  local got type
  got=$(path_data)
  [ "$got" = "$(reg_data "$2" "$3")" ] && return
  case $got in hex\(1\):*) type=REG_SZ ;; hex\(2\):*) type=REG_EXPAND_SZ ;; *) type="data [${got:0:20}]" ;; esac
  fail "$1: got $type [$(shorten "$(system_path)")], expected $2 [$(shorten "$3")]"
}
has_key() { "$WINE" reg query "$uninstall_key" </dev/null >/dev/null 2>&1; }
base=$(system_path)
[ -n "$base" ] || fail "the prefix's PATH cannot be read"

# unix_dir WINDOWS_DIR: that folder of drive C: in the prefix.
unix_dir() { local d=${1#C:\\}; printf '%s/drive_c/%s' "$WINEPREFIX" "${d//\\//}"; }

# wait_gone DIR: the silent uninstaller copies itself away and returns at
# once; it removes the folder last, so the folder's going marks its end.
wait_gone() {
  local i
  for ((i = 0; i < 1800; i++)); do  # up to three minutes on a busy machine
    [ -e "$1" ] || return 0
    sleep 0.1
  done
  return 1
}

mkdir "$TMP/work"
# Each row installs, runs a batch file, makes a change of the user's own to
# PATH (sets it whole, when the row says how) and uninstalls: only the
# installer's own entry goes, the last that names the folder as it wrote
# it, and only when it made one (an entry of the user's that names the
# same folder stays, before it or after it; an entry the user respelled is
# the installer's still). PATH keeps its type and is compared byte for byte
# after the install and after the uninstall; a value that ends in ";" ends
# in one still, and gets back its bytes. The longest value Windows
# allows a variable is 32,766 characters (its NUL aside): $fits is as long
# as PATH can be for the installer to add its folder (32,766 with it), $over
# one character longer. $long is longer than an NSIS string (1,023), $huge a
# little shorter than $fits; $early names the folder among its first
# entries, $late near its end (in other case, with a closing \). Their
# entries are short: Wine's cmd.exe gives up its search at an entry beyond
# 260, and at an empty one (so PATH=; is not asked). A new process under
# Wine gets only about the first 1,010 characters of the registry's PATH,
# so whether a batch file finds morvik through an entry further on is not
# asked ("-"): the registry's value tells.
# Switches | type | PATH before | once installed | a batch file finds morvik | the user's PATH | once uninstalled
pf='C:\Program Files\MORVIK'
# padded_path LENGTH [START]: START ($base unless given) and entries
# ;C:\fff... up to LENGTH characters.
padded_path() {
  local p=${2:-$base} n
  while [ ${#p} -lt "$1" ]; do
    n=$(($1 - ${#p}))
    [ "$n" -le 100 ] || n=$((n > 105 ? 100 : n - 5))
    p+=";C:\\$(printf '%*s' $((n - 4)) '' | tr ' ' f)"
  done
  printf '%s' "$p"
}
fits=$(padded_path $((32766 - 1 - ${#pf})))
over=$(padded_path $((32766 - ${#pf})))
long=$(padded_path 2000)
huge=$(padded_path 32000)
early=$(padded_path 2000 "$base;$pf")
late="$(padded_path 31900);c:\\PROGRAM FILES\\morvik\\;C:\\Last"
while IFS='|' read -r switches type before installed found later uninstalled; do
  shown=${before/#"$base"/PATH}
  [ ${#shown} -le 100 ] || shown="${shown:0:30}... of ${#before} characters"
  label="install $switches over $type PATH=[$shown]"
  set_system_path "$before" "$type"
  dir=$pf
  case $switches in *'/D='*) dir=${switches##*/D=} ;; esac
  # shellcheck disable=SC2086 # the switches are words
  "$WINE" "$installer" $switches </dev/null >/dev/null 2>&1 || fail "$label: status $?"
  unix=$(unix_dir "$dir")
  expect "$label: the folder" "$(ls "$unix" 2>&1)" "$(printf '%s\n' LICENSE.txt MORVIK.DOC README.txt Uninstall.exe morvik.exe)"
  expect_path "$label: PATH" "$type" "$installed"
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

  [ -z "$later" ] || set_system_path "$later" "$type"
  "$WINE" "$unix/Uninstall.exe" /S </dev/null >/dev/null 2>&1 || fail "$label: the uninstaller's status $?"
  wait_gone "$unix" || fail "$label: the folder is still there three minutes after the uninstaller started"
  has_key && fail "$label: the uninstall key is left"
  expect_path "$label: PATH once uninstalled" "$type" "$uninstalled"
done <<EOF
/S /PATH=yes|REG_EXPAND_SZ|$base|$base;$pf|yes|$base;$pf;C:\\Later|$base;C:\\Later
/S|REG_EXPAND_SZ|$base|$base|no|$base;C:\\Later|$base;C:\\Later
/S /PATH=no|REG_EXPAND_SZ|$base|$base|no|$base;C:\\Later|$base;C:\\Later
/S /PATH=YES|REG_EXPAND_SZ|$base;|$base;$pf;|yes||$base;
/S /PATH=yes|REG_EXPAND_SZ|;|;$pf;|-||;
/S /PATH=yes|REG_EXPAND_SZ||$pf|yes||
/S /PATH=yes|REG_EXPAND_SZ|$base|$base;$pf|yes|$base;$pf;c:\\program files\\morvik\\|$base;c:\\program files\\morvik\\
/S /PATH=yes|REG_EXPAND_SZ|$base|$base;$pf|yes|$pf;$base;$pf|$pf;$base
/S /PATH=yes|REG_EXPAND_SZ|$base|$base;$pf|yes|c:\\program files\\morvik;$base;$pf|c:\\program files\\morvik;$base
/S /PATH=yes|REG_EXPAND_SZ|$base|$base;$pf|yes|$base;c:\\PROGRAM FILES\\morvik\\|$base
/S /PATH=yes|REG_EXPAND_SZ|$base;c:\\program files\\morvik\\|$base;c:\\program files\\morvik\\|yes|$base;c:\\program files\\morvik\\;C:\\Later|$base;c:\\program files\\morvik\\;C:\\Later
/S /PATH=yes|REG_EXPAND_SZ|$pf;$base|$pf;$base|yes|$pf;$base;$pf|$pf;$base;$pf
/S /PATH=yes /D=C:\\Tools\\MORVIK|REG_EXPAND_SZ|$base|$base;C:\\Tools\\MORVIK|yes|$base;C:\\Tools\\MORVIK;C:\\Later|$base;C:\\Later
/S /PATH=yes|REG_SZ|$base|$base;$pf|yes|$base;$pf;C:\\Later|$base;C:\\Later
/S /PATH=yes|REG_EXPAND_SZ|$long|$long;$pf|-|$long;$pf;C:\\Later|$long;C:\\Later
/S /PATH=yes|REG_SZ|$long;|$long;$pf;|-||$long;
/S /PATH=yes|REG_EXPAND_SZ|$early|$early|yes||$early
/S /PATH=yes|REG_EXPAND_SZ|$huge|$huge;$pf|-||$huge
/S /PATH=yes|REG_EXPAND_SZ|$late|$late|-||$late
/S /PATH=yes|REG_EXPAND_SZ|$fits|$fits;$pf|-||$fits
/S /PATH=yes|REG_EXPAND_SZ|$over|$over|-||$over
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

# An install over an install in another folder, silent: the first one's
# uninstaller runs first and is waited for, so its folder, its PATH entry
# and its uninstall key are gone, and the second's are there. Without
# /PATH=, the second adds its folder when the first had added its own.
# First install's switches | second's | PATH between | once the second is uninstalled
a='C:\Tools\A'
b='C:\Tools\B'
while IFS='|' read -r first second between after; do
  label="install $first, then $second"
  set_system_path "$base;C:\\Mine"
  # shellcheck disable=SC2086 # the switches are words
  "$WINE" "$installer" $first /D=$a </dev/null >/dev/null 2>&1 || fail "$label: the first install's status $?"
  [ -f "$(unix_dir "$a")/Uninstall.exe" ] || fail "$label: the first install made no uninstaller"
  # shellcheck disable=SC2086
  "$WINE" "$installer" $second /D=$b </dev/null >/dev/null 2>&1 || fail "$label: the second install's status $?"
  [ -e "$(unix_dir "$a")" ] && fail "$label: the first folder is left: $(ls "$(unix_dir "$a")")"
  expect "$label: the second folder" "$(ls "$(unix_dir "$b")" 2>&1)" \
    "$(printf '%s\n' LICENSE.txt MORVIK.DOC README.txt Uninstall.exe morvik.exe)"
  expect_path "$label: PATH" REG_EXPAND_SZ "$between"
  key=$("$WINE" reg query "$uninstall_key" </dev/null 2>&1 | tr -d '\r')
  grep -qxF "    InstallLocation    REG_SZ    $b" <<<"$key" || fail "$label: the uninstall key: $key"
  grep -qxF "    UninstallString    REG_SZ    \"$b\\Uninstall.exe\"" <<<"$key" || fail "$label: the uninstall string: $key"
  grep -qiF 'Tools\A' <<<"$key" && fail "$label: the uninstall key names the first folder: $key"
  "$WINE" "$(unix_dir "$b")/Uninstall.exe" /S </dev/null >/dev/null 2>&1
  wait_gone "$(unix_dir "$b")" || fail "$label: the second folder is left after its uninstall"
  has_key && fail "$label: the uninstall key is left"
  expect_path "$label, then uninstalled: PATH" REG_EXPAND_SZ "$after"
done <<EOF
/S /PATH=yes|/S /PATH=yes|$base;C:\\Mine;$b|$base;C:\\Mine
/S /PATH=yes|/S|$base;C:\\Mine;$b|$base;C:\\Mine
/S /PATH=yes|/S /PATH=no|$base;C:\\Mine|$base;C:\\Mine
/S /PATH=no|/S /PATH=yes|$base;C:\\Mine;$b|$base;C:\\Mine
/S|/S|$base;C:\\Mine|$base;C:\\Mine
EOF
set_system_path "$base"

# A switch with another value installs nothing.
"$WINE" "$installer" /S /PATH=maybe </dev/null >/dev/null 2>&1
expect "/PATH=maybe: the status" "$?" 2
[ -e "$(unix_dir "$pf")" ] && fail "/PATH=maybe: the folder was made"
has_key && fail "/PATH=maybe: the uninstall key was made"
expect "/PATH=maybe: PATH" "$(system_path)" "$base"
finish
