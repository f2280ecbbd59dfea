#!/usr/bin/env bash
# batch(file): scripts of assignment lines, one behaviour a fixture.
MORVIK=$1
. "$(dirname "$0")/lib.sh"
cd "$TMP"

fixture_batch "$TMP"
cd "$TMP/c" || exit 1
expect_table batch_results

# Through the bash integration: the lines before a failure reach the shell.
unset MORVIK_MASTER
got=$(bash -c 'eval "$("$1" --init bash)"; morvik "batch(fails3.txt)" 2>/dev/null; echo "rc=$? A=$A B=$B C=${C-unset}"' _ "$MORVIK")
expect "shell keeps earlier lines" "$got" "rc=255 A=one B=one-two C=unset"

finish
