// The program as the tests that kill a writer of the block file run it: the
// same program, with the fault seam armed at the moment that
// MORVIK_TEST_KILL names (see doslayer/fault_seam.h). Built for the tests
// only; the shipped program reads no such setting.
#include "core/program.h"
#include "doslayer/console.h"
#include "doslayer/fault_seam.h"
#include "doslayer/process.h"

int main(int argc, char** argv, char** envp) {
  morvik::dos_startup(envp);
  if (const char* moment = morvik::dos_getenv("MORVIK_TEST_KILL"); moment != nullptr && *moment != '\0') {
    if (!morvik::dos_test_kill_at(moment)) {
      morvik::con_say({"morvik_faulty: MORVIK_TEST_KILL names no moment: ", moment, "\n"});
      return 125;
    }
  }
  morvik::dos_exit(morvik::morvik_main(argc, argv));
}
