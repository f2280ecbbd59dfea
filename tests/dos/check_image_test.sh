#!/usr/bin/env bash
# The check of the DOS image's instructions: each instruction a 386 with a
# 387 lacks, alone in an image, fails it; an image of 386 and 387 code alone
# passes.
# Usage: check_image_test.sh CHECK_IMAGE.sh
set -u
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# image NAME INSTRUCTIONS: links a small image of 386 code and INSTRUCTIONS.
image() {
  printf 'bits 32\ncpu any\nglobal start\nsection .text\nstart:\n  mov eax, [esp+4]\n  imul eax, eax, 3\n  fld dword [esp]\n  fsqrt\n  fistp dword [esp]\n%s\n  ret\n' "$2" >"$work/$1.asm"
  nasm -f elf32 -o "$work/$1.o" "$work/$1.asm" && ld -m elf_i386 -e start -o "$work/$1.elf" "$work/$1.o"
}

failures=0
image clean '  fprem
  bsf eax, ecx
  movzx eax, byte [esp]
  rep movsb
  nop'
if ! bash "$check" objdump "$work/clean.elf" 2>"$work/err"; then
  echo "check_image_test: 386 and 387 code refused:"; cat "$work/err"; failures=$((failures + 1))
fi
i=0
while IFS= read -r insn; do
  i=$((i + 1))
  image "bad$i" "  $insn" || { echo "check_image_test: cannot assemble $insn"; failures=$((failures + 1)); continue; }
  if bash "$check" objdump "$work/bad$i.elf" 2>/dev/null; then
    echo "check_image_test: passed an image with: $insn"; failures=$((failures + 1))
  fi
done <<'LIST'
endbr32
cmove eax, ecx
fcomi st0, st1
fucomip st0, st1
fcmovb st0, st1
bswap eax
cmpxchg [esp], ecx
cmpxchg8b [esp]
xadd [esp], eax
cpuid
rdtsc
movd mm0, eax
movaps xmm0, xmm1
pxor mm1, mm2
nop dword [eax]
fisttp dword [esp]
LIST
[ "$failures" -eq 0 ] && echo "check_image_test: $i instructions refused, 386 code passed"
exit $((failures != 0))
