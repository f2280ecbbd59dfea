#!/bin/sh
# Runs a Windows program under Wine for the build and the tests:
#   wine-run.sh WINE_LOADER PROGRAM.exe ARGS...
# Wine's own messages off, and a prefix of the tests' own: WINEPREFIX when
# it is set (CI makes a fresh one in a temporary directory), else one in the
# temporary directory, never the user's ~/.wine.
wine=$1
shift
: "${WINEPREFIX:=${TMPDIR:-/tmp}/morvik-wine-$(id -u)}"
export WINEPREFIX
export WINEDEBUG=-all
exec "$wine" "$@"
