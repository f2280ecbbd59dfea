#include "doslayer/clock.h"

#include "doslayer/time_host.h"

namespace morvik {

namespace {
bool pinned = false;
clock_reading pinned_reading;
}  // namespace

void dos_test_use_clock_reading(const clock_reading* reading) {
  pinned = reading != nullptr;
  if (pinned) pinned_reading = *reading;
}

clock_reading dos_local_now() { return pinned ? pinned_reading : host::clock_local_now(); }

}  // namespace morvik
