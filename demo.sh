#!/usr/bin/env bash
# A short demonstration: MORVIK computes values and stores them in the
# environment of the shell that calls it, through the shell integration.
set -e
cd "$(dirname "$0")"
eval "$(build/morvik --init bash)"

echo '$ morvik "GREETING=Hello from MORVIK"'
morvik "GREETING=Hello from MORVIK"
echo "GREETING=$GREETING"

echo '$ morvik "HOMECOPY=trans(home)"      # read a variable back'
morvik "HOMECOPY=trans(home)"
echo "HOMECOPY=$HOMECOPY"

echo '$ morvik "FREE=env()"                 # free bytes of the master environment'
morvik "FREE=env()"
echo "FREE=$FREE"

echo '$ morvik "X=nosuch(1)"                # a failure stores nothing and returns 255'
morvik "X=nosuch(1)" || echo "status $?, X=${X-unset}"
