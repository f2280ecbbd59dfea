#!/usr/bin/env bash
# help, info, and the installed documentation.
MORVIK=$1
. "$(dirname "$0")/lib.sh"
SRC=$(cd "$(dirname "$0")/.." && pwd)
cd "$TMP"
new_block 1024

run 'help()'; expect "no MORVIK.DOC" "$err" "MORVIK.DOC not found"; expect "no MORVIK.DOC rc" "$rc" 255
mkdir sub && cp "$SRC/MORVIK.DOC" .
(cd sub && run 'help()' && expect "not in the parent" "$err" "MORVIK.DOC not found")

run 'H=help()x'
expect "help rc" "$rc" 0
expect "help result is empty" "$(block_entries)" "H=x"
expect "help heading" "$(printf '%s\n' "$err" | sed -n 2p)" "Help is available for the following functions:"
expect "help rows" "$(printf '%s\n' "$err" | tail -n +4 | wc -l)" 14
expect "help first row" "$(printf '%s\n' "$err" | sed -n 4p)" \
  "abs        add        alpha      and        asc        attr       batch      "
expect "help last row" "$(printf '%s\n' "$err" | tail -n 1)" "wild       word       write      zone       "

run 'help(LEFT)'
expect "help(LEFT) first lines" "$(printf '%s\n' "$err" | sed -n 1,2p)" $'\nleft(n,text)'
run 'help(lef)'; expect "whole name" "$err" "help(lef): topic not found"; expect "topic rc" "$rc" 255

run 'V=info(whatever)'
expect "banner" "$err" $'\nMORVIK - Batch file enhancer V2.5'
expect "version" "$(block_entries | grep ^V=)" "V=V2.5"

# The documentation is installed beside the program.
build=$(dirname "$MORVIK")
if [ -f "$build/cmake_install.cmake" ]; then
  cmake --install "$build" --prefix "$TMP/prefix" >/dev/null
  expect "installed MORVIK.DOC" "$(cmp "$TMP/prefix/share/doc/morvik/MORVIK.DOC" "$SRC/MORVIK.DOC" && echo same)" same
  expect "installed manual page" "$(cmp "$TMP/prefix/share/man/man1/morvik.1" "$SRC/morvik.1" && echo same)" same
fi
finish
