// The image's side of realmode.h: requests written into the start's call
// block, which lies in the start's memory below 1 MB, and a jump down to the
// start (switch.asm's dos_rm_down), which runs them in real mode.
#include "doslayer/dos/realmode.h"

#include <cstddef>

namespace morvik::dos {

namespace {

// The call block as start.asm lays it out.
struct call_block {
  std::uint16_t kind, vector;
  std::uint32_t eax, ebx, ecx, edx, esi, edi, ebp;
  std::uint16_t ds, es, flags, seg, off, status;
  start_info info;
  std::uint16_t speaker;  // not 0: the ways out silence the speaker
};
static_assert(offsetof(call_block, eax) == 4 && offsetof(call_block, ds) == 32 && offsetof(call_block, info) == 44 &&
              offsetof(call_block, speaker) == 64);

enum : std::uint16_t { request_int = 1, request_far_call, request_exit, request_release, request_reclaim };

}  // namespace

}  // namespace morvik::dos

// The image's header, filled in by the start (switch.asm).
extern "C" {
extern std::uint32_t dos_start_block;
extern std::uint32_t dos_image_base;
void dos_rm_down();
}

namespace morvik::dos {

namespace {

call_block& block() { return *reinterpret_cast<call_block*>(low(dos_start_block)); }

void request(std::uint16_t kind, rm_regs& r) {
  call_block& b = block();
  b.kind = kind;
  b.eax = r.eax;
  b.ebx = r.ebx;
  b.ecx = r.ecx;
  b.edx = r.edx;
  b.esi = r.esi;
  b.edi = r.edi;
  b.ebp = r.ebp;
  b.ds = r.ds;
  b.es = r.es;
  asm volatile("" ::: "memory");
  dos_rm_down();
  asm volatile("" ::: "memory");
  r.eax = b.eax;
  r.ebx = b.ebx;
  r.ecx = b.ecx;
  r.edx = b.edx;
  r.esi = b.esi;
  r.edi = b.edi;
  r.ebp = b.ebp;
  r.ds = b.ds;
  r.es = b.es;
  r.flags = b.flags;
}

}  // namespace

std::uint8_t* low(std::uint32_t linear) {
  // The image's selectors wrap around at 4 GB: the offset of any linear
  // address is its distance from the image's base.
  return reinterpret_cast<std::uint8_t*>(static_cast<std::uintptr_t>(linear - dos_image_base));
}

const start_info& start() { return block().info; }

void rm_int(std::uint8_t vector, rm_regs& r) {
  block().vector = vector;
  request(request_int, r);
}

void rm_far_call(std::uint16_t seg, std::uint16_t off, rm_regs& r) {
  block().seg = seg;
  block().off = off;
  request(request_far_call, r);
}

void rm_release() {
  rm_regs r{};
  request(request_release, r);
}

void rm_reclaim() {
  rm_regs r{};
  request(request_reclaim, r);
}

void rm_speaker_guard(bool on) { block().speaker = on ? 1 : 0; }

void rm_exit(int status) {
  rm_regs r{};
  block().status = static_cast<std::uint16_t>(status & 0xFF);
  request(request_exit, r);
  for (;;) {
  }
}

}  // namespace morvik::dos
