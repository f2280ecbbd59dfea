// The memory and string functions the compiler and the portable code call,
// on the 386's string instructions.
#include <cstddef>

extern "C" {

void* memcpy(void* dest, const void* src, std::size_t n) {
  void* d = dest;
  asm volatile("rep movsb" : "+D"(d), "+S"(src), "+c"(n) : : "memory");
  return dest;
}

void* memmove(void* dest, const void* src, std::size_t n) {
  unsigned char* d = static_cast<unsigned char*>(dest);
  const unsigned char* s = static_cast<const unsigned char*>(src);
  if (d <= s || d >= s + n) return memcpy(dest, src, n);
  // Overlapping with the destination above: backwards.
  const unsigned char* last_s = s + n - 1;
  unsigned char* last_d = d + n - 1;
  asm volatile("std\n\trep movsb\n\tcld" : "+D"(last_d), "+S"(last_s), "+c"(n) : : "memory");
  return dest;
}

void* memset(void* dest, int c, std::size_t n) {
  void* d = dest;
  asm volatile("rep stosb" : "+D"(d), "+c"(n) : "a"(c) : "memory");
  return dest;
}

// The searches and the compare are the processor's string instructions:
// on a 386 a byte of REPNE SCASB or REPE CMPSB costs half the clocks of a
// loop's, and the image runs with the direction flag clear.
int memcmp(const void* a, const void* b, std::size_t n) {
  if (n == 0) return 0;
  const unsigned char* p = static_cast<const unsigned char*>(a);
  const unsigned char* q = static_cast<const unsigned char*>(b);
  asm volatile("repe cmpsb" : "+S"(p), "+D"(q), "+c"(n) : : "cc", "memory");
  // The last pair compared is the first that differs, or the last of all.
  if (p[-1] == q[-1]) return 0;
  return p[-1] < q[-1] ? -1 : 1;
}

int bcmp(const void* a, const void* b, std::size_t n) { return memcmp(a, b, n); }

void* memchr(const void* s, int c, std::size_t n) {
  if (n == 0) return nullptr;
  const unsigned char* p = static_cast<const unsigned char*>(s);
  const auto byte = static_cast<unsigned char>(c);
  asm volatile("repne scasb" : "+D"(p), "+c"(n) : "a"(byte) : "cc", "memory");
  // The last byte scanned is the one found, or the last of all.
  return p[-1] == byte ? const_cast<unsigned char*>(p - 1) : nullptr;
}

std::size_t strlen(const char* s) {
  const char* p = s;
  std::size_t left = static_cast<std::size_t>(-1);
  asm volatile("repne scasb" : "+D"(p), "+c"(left) : "a"(0) : "cc", "memory");
  return static_cast<std::size_t>(p - s) - 1;
}

int strncmp(const char* a, const char* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
    if (x == '\0') return 0;
  }
  return 0;
}

int strcmp(const char* a, const char* b) { return strncmp(a, b, static_cast<std::size_t>(-1)); }

}  // extern "C"
