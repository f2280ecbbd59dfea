#!/bin/bash
# The number functions run as a user runs them: nested calls whose results
# are read again by the calls around them, stored in a block file.
MORVIK=$1
. "$(dirname "$0")/lib.sh"

new_block 4096

expect_table numbers_values
expect_table numbers_results

finish
