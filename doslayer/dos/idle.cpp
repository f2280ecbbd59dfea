// The idle step (realmode.h). The release call is asked once: a system that
// does not answer it (plain DOS leaves AL as it was) is not asked again, and
// the image halts the processor itself. It runs at privilege 0 with
// interrupts on, so the next hardware interrupt, served by its real-mode
// handler, wakes it.
#include "doslayer/dos/realmode.h"

namespace morvik::dos {

namespace {

bool release_answers = true;  // until the call shows otherwise

}  // namespace

void dos_idle() {
  if (release_answers) {
    rm_regs r{};
    r.eax = 0x1680;
    rm_int(0x2F, r);
    if ((r.eax & 0xFF) == 0) return;
    release_answers = false;
  }
  asm volatile("hlt" ::: "memory");
}

}  // namespace morvik::dos
