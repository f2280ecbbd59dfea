// new and delete over the heap that follows the image's bss in its block
// (image.ld: __heap_start to __heap_end). A block's size is rounded up to a
// power of two, at least 16 bytes, and a freed block waits on the list of its
// size for the next request of that size. Out of memory ends the program.
#include <cstddef>
#include <cstdint>
#include <new>

#include "doslayer/dos/realmode.h"

extern "C" char __heap_start[], __heap_end[];

namespace {

constexpr int classes = 28;  // 16 bytes (class 4) up to 128 MB
struct free_block {
  free_block* next;
};
free_block* free_lists[classes];
char* top = nullptr;

// Each block has 8 bytes before it holding its class. A request past the
// largest class (SIZE_MAX, an array's size that overflowed) is out of memory.
void* allocate(std::size_t n) {
  int c = 4;
  while (c < classes - 1 && (std::size_t{1} << c) - 8 < n) ++c;
  if (free_block* f = (std::size_t{1} << c) - 8 < n ? nullptr : free_lists[c]) {
    free_lists[c] = f->next;
    return f;
  }
  if (top == nullptr) top = __heap_start;
  std::size_t size = std::size_t{1} << c;
  if (static_cast<std::size_t>(__heap_end - top) < size || size - 8 < n) {
    static const char message[] = "morvik: out of memory\r\n";
    morvik::dos::rm_regs r{};
    std::size_t len = sizeof message - 1;
    char* tb = reinterpret_cast<char*>(morvik::dos::transfer_buffer());
    for (std::size_t i = 0; i < len; ++i) tb[i] = message[i];
    r.eax = 0x4000;
    r.ebx = 2;
    r.ecx = static_cast<std::uint32_t>(len);
    r.ds = morvik::dos::start().tb_seg;
    r.edx = 0;
    morvik::dos::rm_int(0x21, r);
    morvik::dos::rm_exit(255);
  }
  *reinterpret_cast<std::uint32_t*>(top) = static_cast<std::uint32_t>(c);
  void* p = top + 8;
  top += size;
  return p;
}

void release(void* p) {
  if (p == nullptr) return;
  std::uint32_t c = *reinterpret_cast<std::uint32_t*>(static_cast<char*>(p) - 8);
  free_block* f = static_cast<free_block*>(p);
  f->next = free_lists[c];
  free_lists[c] = f;
}

}  // namespace

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
