#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time
# from its seed corpus (tests/fuzz/seeds/TARGET.txt, one seed a line).
# Any crash, leak or sanitizer report fails the run.
# Usage: tests/fuzz/run.sh [SECONDS_PER_TARGET]
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}
cmake -S . -B build-fuzz -G Ninja -DMORVIK_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz
work=$(mktemp -d)
trap 'rm -rf "$work" /tmp/morvik-fuzz-root' EXIT
status=0
for target in scan evaluate fido pattern split_path; do
  corpus=$work/$target
  mkdir -p "$corpus"
  n=0
  while IFS= read -r seed || [ -n "$seed" ]; do
    n=$((n + 1))
    printf '%s' "$seed" > "$corpus/seed$n"
  done < "tests/fuzz/seeds/$target.txt"
  echo "== fuzz_$target ($seconds s, $n seeds)"
  if ! build-fuzz/tests/fuzz/fuzz_$target -max_total_time="$seconds" -max_len=131 -timeout=10 \
        -artifact_prefix="$work/$target-" "$corpus" >"$work/$target.log" 2>&1; then
    echo "fuzz_$target found a fault:"
    grep -aE "ERROR|SUMMARY|runtime error|Test unit written|deadly|timeout" "$work/$target.log" | head -20
    for a in "$work/$target"-*; do [ -e "$a" ] && { echo "input:"; od -c "$a" | head -5; }; done
    status=1
  else
    grep -a "^Done" "$work/$target.log" || true
  fi
done
exit $status
