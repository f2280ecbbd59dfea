// The program as the fault tests run it: the same program, with the fault
// seam armed as MORVIK_TEST_FAULT says (a moment at which a writer of the
// block file is killed, or a failing call: see doslayer/fault_seam.h).
// Built for the tests only; the shipped program reads no such setting.
#include "app/function_table.h"
#include "core/program.h"
#include "doslayer/console.h"
#include "doslayer/fault_seam.h"
#include "doslayer/process.h"

int main(int argc, char** argv, char** envp) {
  morvik::dos_startup(envp);
  morvik::use_builtin_functions();
  if (const char* fault = morvik::dos_getenv("MORVIK_TEST_FAULT"); fault != nullptr && *fault != '\0') {
    if (!morvik::dos_test_inject_fault_named(fault)) {
      morvik::con_say({"morvik_faulty: MORVIK_TEST_FAULT names no fault: ", fault, "\n"});
      return 125;
    }
  }
  morvik::dos_exit(morvik::morvik_main(argc, argv));
}
