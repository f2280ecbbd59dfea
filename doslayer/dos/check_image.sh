#!/usr/bin/env bash
# Fails when the linked DOS image holds an instruction that a 386 with a 387
# does not have: those of later processors (endbr32, cmov, fcomi, fcmov,
# bswap, cmpxchg, xadd, cpuid, rdtsc, ...) and any use of the MMX or SSE
# registers.
# Usage: check_image.sh OBJDUMP IMAGE.elf   (status 1 and the lines found)
set -u
objdump=$1 elf=$2
later='endbr32|endbr64|cmov[a-z]*|fu?comip?|fcmov[a-z]*|bswap|cmpxchg[a-z0-9]*|xadd|cpuid|rdtsc[a-z]*|rdpmc|sysenter|sysexit|syscall|sysret|invd|wbinvd|invlpg|rsm|ud1|ud0|popcnt|lzcnt|tzcnt|movbe|pause|lfence|sfence|mfence|prefetch[a-z0-9]*|clflush|fisttp[a-z]*|emms|movnti|rdrand|rdseed|crc32|fxsave|fxrstor|xsave[a-z]*|xrstor[a-z]*|nop[wl]'
found=$("$objdump" -d --no-show-raw-insn "$elf" | awk -F'\t' 'NF >= 2 { print }' |
  grep -E "^[^	]*	($later)( |\$)|%(x|y|z)mm[0-9]|%mm[0-7]")
status=$?
if [ "$status" -gt 1 ]; then echo "check_image: $elf: objdump failed" >&2; exit 2; fi
if [ -n "$found" ]; then
  echo "check_image: $elf holds instructions a 386 with a 387 does not have:" >&2
  printf '%s\n' "$found" | head -20 >&2
  exit 1
fi
exit 0
