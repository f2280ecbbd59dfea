#!/usr/bin/env bash
# Drives and DOS names as a user meets them: script files named through
# drive letters, any case, "..", short names of long host names; DOS text
# files (CR LF, Ctrl-Z); disk space of a drive by letter.
MORVIK=$1
. "$(dirname "$0")/lib.sh"
fixture_drives "$TMP"
export MORVIK_DRIVE_D=$TMP/d MORVIK_DRIVE_E=$TMP/e
cd "$TMP/d/Scripts/Deep"

expect_table drives_results
new_block 4096
expect_table drives_failures

new_block 4096
run 'T=total(e:)'
expect "total rc" "$rc" 0
case "$(stored T)" in ''|*[!0-9]*) fail "total(e:) gave [$(stored T)]" ;; esac

finish
