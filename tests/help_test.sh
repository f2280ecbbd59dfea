#!/usr/bin/env bash
# help, info, and the installed documentation.
MORVIK=$1
. "$(dirname "$0")/lib.sh"
SRC=$(cd "$(dirname "$0")/.." && pwd)
cd "$TMP"
new_block 1024

# MORVIK_DOC names a missing file: nothing but the current directory's MORVIK.DOC can be found.
missing=$TMP/missing.doc
MORVIK_DOC=$missing run 'help()'; expect "no MORVIK.DOC" "$err" "$missing not found"; expect "no MORVIK.DOC rc" "$rc" 255
mkdir sub && cp "$SRC/MORVIK.DOC" .
(cd sub && MORVIK_DOC=$missing run 'help()' && expect "not in the parent" "$err" "$missing not found")

run 'H=help()x'
expect "help rc" "$rc" 0
expect "help result is empty" "$(block_entries)" "H=x"
expect "help heading" "$(printf '%s\n' "$err" | sed -n 2p)" "Help is available for the following functions:"
# Seven names a row, one name for each function of the table ($3 prints them).
functions=$("$3" | wc -l)
expect "help rows" "$(printf '%s\n' "$err" | tail -n +4 | wc -l)" $(((functions + 6) / 7))
expect "help first row" "$(printf '%s\n' "$err" | sed -n 4p)" \
  "abs        add        alpha      and        asc        attr       batch      "
expect "help last row" "$(printf '%s\n' "$err" | tail -n 1)" "wild       word       write      zone       "

run 'help(LEFT)'
expect "help(LEFT) first lines" "$(printf '%s\n' "$err" | sed -n 1,2p)" $'\nleft(n,text)'
run 'help(lef)'; expect "whole name" "$err" "help(lef): topic not found"; expect "topic rc" "$rc" 255

run 'V=info(whatever)'
expect "banner" "$err" $'\nMORVIK - Batch file enhancer V2.5'
expect "version" "$(block_entries | grep ^V=)" "V=V2.5"

# Where help finds MORVIK.DOC: the current directory first, then the file
# MORVIK_DOC names, then ../share/morvik/MORVIK.DOC from the program's own
# directory, which a build tree has as an install does.
mkdir elsewhere mine
printf 'mine(x)\n  m\n' >mine/MORVIK.DOC
printf 'named(x)\n  n\n' >named.doc
# look DIR SETTING EXPECTED: help() run in DIR with MORVIK_DOC=SETTING ("-"
# for unset) lists EXPECTED as its first topic.
look() {
  (
    cd "$1" && if [ "$2" = - ]; then unset MORVIK_DOC; else export MORVIK_DOC=$2; fi
    run 'help()' && printf '%s\n' "$err" >"$TMP/listing"
  )
  expect "help() in $1 with MORVIK_DOC=$2" "$(awk 'NR == 4 { print $1 }' "$TMP/listing")" "$3"
}
look elsewhere - abs
look elsewhere "" abs                 # empty counts as unset
look elsewhere "$TMP/named.doc" named
look elsewhere ../named.doc named     # a host path, relative to the current directory
look mine "$TMP/named.doc" mine       # the current directory's comes first
(cd elsewhere && MORVIK_DOC=$missing run 'help(add)' && expect "the setting is not passed over" "$err" "$missing not found")

# The documentation is installed as the program's data, and the installed
# program reads it wherever it is run from, however it is started.
build=$(dirname "$(dirname "$MORVIK")")
if [ -f "$build/cmake_install.cmake" ]; then
  cmake --install "$build" --prefix "$TMP/prefix" >/dev/null
  expect "installed MORVIK.DOC" "$(cmp "$TMP/prefix/share/morvik/MORVIK.DOC" "$SRC/MORVIK.DOC" && echo same)" same
  expect "installed manual page" "$(gzip -dc "$TMP/prefix/share/man/man1/morvik.1.gz" | cmp - "$SRC/morvik.1" && echo same)" same
  # Compressed with neither a name nor a time stamp (gzip -9n), as Debian wants.
  for gz in share/man/man1/morvik.1.gz share/doc/morvik/changelog.gz; do
    expect "$gz header" "$(od -An -tx1 -N8 "$TMP/prefix/$gz" | tr -d ' ')" 1f8b080000000000
  done
  # Only what users need (the lintian override comes with a static program only).
  expect "installed files" "$(cd "$TMP/prefix" && find . -type f ! -path './share/lintian/*' | sort)" "./bin/morvik
./share/bash-completion/completions/morvik
./share/doc/morvik/README.md
./share/doc/morvik/changelog.gz
./share/doc/morvik/copyright
./share/doc/morvik/docs/architecture.md
./share/doc/morvik/docs/differences.md
./share/doc/morvik/docs/dos.md
./share/doc/morvik/docs/drives-and-devices.md
./share/doc/morvik/docs/functions.md
./share/doc/morvik/docs/install.md
./share/doc/morvik/docs/journal.md
./share/doc/morvik/docs/master-environment.md
./share/doc/morvik/docs/porting.md
./share/doc/morvik/docs/troubleshooting.md
./share/doc/morvik/docs/windows.md
./share/fish/vendor_completions.d/morvik.fish
./share/man/man1/morvik.1.gz
./share/morvik/MORVIK.DOC
./share/zsh/vendor-completions/_morvik"
  # Every link between the installed documents finds its page there.
  for doc in "$TMP"/prefix/share/doc/morvik/README.md "$TMP"/prefix/share/doc/morvik/docs/*.md; do
    for link in $(grep -o '\](\([^)#]*\)' "$doc" | sed 's/^](//' | grep -v '^[a-z]*:'); do
      [ -e "$(dirname "$doc")/$link" ] || fail "installed ${doc#"$TMP"/prefix/}: the link $link finds nothing"
    done
  done
  expect "copyright licence" "$(sed -n '1p;/^License:/p' "$TMP/prefix/share/doc/morvik/copyright")" \
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
License: Expat"
  rm "$TMP/prefix/share/morvik/MORVIK.DOC"  # a copy that tells itself from the build tree's
  printf 'installed(x)\n  i\n' >"$TMP/prefix/share/morvik/MORVIK.DOC"
  mkdir links && ln -s "$TMP/prefix/bin/morvik" links/morvik
  for how in "$TMP/prefix/bin/morvik" "$TMP/links/morvik" morvik; do
    got=$(cd elsewhere && unset MORVIK_DOC && PATH=$TMP/prefix/bin:$PATH "$how" 'help()' 2>&1 | awk 'NR == 4 { print $1 }')
    expect "installed help() started as $how" "$got" installed
  done
  got=$(cd elsewhere && MORVIK_DOC=$TMP/named.doc "$TMP/prefix/bin/morvik" 'help()' 2>&1 | awk 'NR == 4 { print $1 }')
  expect "installed help() with MORVIK_DOC" "$got" named
fi
finish
