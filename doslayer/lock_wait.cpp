/*
 * Turns the wait setting into seconds and reports a wait that ran out; the functions share no
 * state, so the caller passes the seconds waited.
 */
#include "doslayer/lock_wait.h"

#include "base/text.h"
#include "doslayer/console.h"
#include "doslayer/process.h"

namespace morvik {

std::uint32_t lock_wait_seconds() {
  const char* s = dos_getenv("MORVIK_LOCK_WAIT");
  if (s == nullptr) return lock_wait_default;
  std::string_view setting(s);
  std::uint64_t v = 0;
  // Digits alone; a number past the largest wait is that wait.
  std::size_t n = read_decimal(setting, lock_wait_max, v);
  // For an empty setting n equals the size, 0, so the zero test is what gives it the default.
  if (n == 0 || n != setting.size()) return lock_wait_default;
  // 5000000 becomes 4294966, whose 4294966000 milliseconds still fit 32 bits.
  return v > lock_wait_max ? lock_wait_max : static_cast<std::uint32_t>(v);
}

int say_lock_wait_ran_out(std::string_view what, std::uint32_t waited, bool taken_before) {
  // A 32-bit count takes at most ten digits.
  char digits[24];
  std::string_view n(digits, write_decimal(digits, waited));
  std::string_view kept = taken_before ? "; what this run stored before it let the lock go is kept" : "";
  con_say({"morvik: master environment ", what, ": in use by another program (waited ", n, " s; MORVIK_LOCK_WAIT sets the wait)",
           kept, "\n"});
  return -1;
}

}  // namespace morvik
