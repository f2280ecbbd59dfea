#!/usr/bin/env bash
# The Debian package as Debian expects it: made by cpack from the build tree
# into a directory of its own, then taken apart. lintian, when installed,
# must find no error and no warning.
MORVIK=$1
. "$(dirname "$0")/lib.sh"
build=$(dirname "$(dirname "$MORVIK")")
if ! command -v dpkg-deb >/dev/null || ! command -v cpack >/dev/null || [ ! -f "$build/CPackConfig.cmake" ]; then
  echo "skipped: no dpkg-deb, cpack or CPack configuration"
  exit 0
fi
cd "$TMP"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$TMP/pkg" >cpack.log 2>&1 || { cat cpack.log; fail "cpack failed"; }
deb=$(ls pkg/morvik_*.deb)
dpkg-deb -x "$deb" root

# The program: stripped of its symbols and of the compilers' notes.
sections=$(readelf -SW root/usr/bin/morvik | awk '{ for (i = 1; i <= NF; i++) if ($i ~ /^\./) print $i }')
for gone in .symtab .comment .note; do
  printf '%s\n' "$sections" | grep -qx -- "$gone" && fail "the packaged program keeps $gone"
done
expect "the packaged program runs" "$(root/usr/bin/morvik --version)" "morvik V2.5"

# The control file: a maintainer that is no placeholder lintian refuses, an
# extended description (lines after the summary).
maintainer=$(dpkg-deb -f "$deb" Maintainer)
case $maintainer in *'<'*@*.*'>') ;; *) fail "maintainer [$maintainer]" ;; esac
case $maintainer in *localhost*) fail "maintainer at localhost: $maintainer" ;; esac
[ "$(dpkg-deb -f "$deb" Description | wc -l)" -gt 3 ] || fail "no extended description"
expect "no dependencies" "$(dpkg-deb -f "$deb" Depends)" ""
expect "what loads the bash completion, recommended" "$(dpkg-deb -f "$deb" Recommends)" bash-completion

# Documents: compressed without name or time, the copyright file machine-readable.
for gz in usr/share/man/man1/morvik.1.gz usr/share/doc/morvik/changelog.gz; do
  expect "$gz compressed with gzip -9n" "$(od -An -tx1 -N10 "root/$gz" | tr -d ' ')" 1f8b0800000000000203
done
expect "changelog names the version" "$(gzip -dc root/usr/share/doc/morvik/changelog.gz | head -1)" \
  "morvik ($(dpkg-deb -f "$deb" Version)) unstable; urgency=medium"
head -1 root/usr/share/doc/morvik/copyright | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' ||
  fail "copyright is not in the machine-readable format"
expect "help text as data" "$(cd root && ls usr/share/morvik)" MORVIK.DOC

if command -v lintian >/dev/null; then
  lintian --fail-on error,warning "$deb" >lintian.log 2>&1 || { cat lintian.log; fail "lintian"; }
fi
finish
