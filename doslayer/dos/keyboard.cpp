// The keyboard on DOS: not offered yet (services.cpp), so the functions that
// read keys refuse before they get here. What the shared part links to reads
// nothing: the input has ended.
#include "doslayer/keyboard.h"
#include "doslayer/keyboard_host.h"

namespace morvik {

int host::keyboard_read_byte() { return -1; }
int host::keyboard_peek_byte() { return -1; }
bool host::keyboard_wait_input(std::int64_t) { return true; }

bool kbd_is_terminal() { return false; }
void kbd_begin(kbd_mode) {}
void kbd_end() {}
int kbd_read_key() { return kbd_end_of_input; }
bool kbd_wait_key(std::int64_t) { return true; }

}  // namespace morvik
