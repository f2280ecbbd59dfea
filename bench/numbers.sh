#!/bin/bash
# Start-to-exit time of one nested arithmetic expression stored in a block
# file, against awk computing and printing the same value.
set -eu
morvik=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
truncate -s 4096 "$tmp/block"
export MORVIK_MASTER="$tmp/block"
hyperfine -N --warmup 20 --runs 300 --export-json "$tmp/r.json" \
  "$morvik X=div(add(mult(2.5,sqr(3)),pow(2,10)),neg(sub(1,and(255,not(0)))))" \
  "awk 'BEGIN{printf \"%g\\n\", (2.5*3*3+2^10)/-(1-255)}'" >&2
perl -MJSON::PP -0777 -ne '
  my $r = decode_json($_)->{results};
  printf "morvik %.3f ms, awk %.3f ms, ratio morvik/awk %.2f\n",
    $r->[0]{mean} * 1000, $r->[1]{mean} * 1000, $r->[0]{mean} / $r->[1]{mean};' "$tmp/r.json"
