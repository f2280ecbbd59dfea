// The evaluator with every handler that has no outside effect. In this build
// the handlers that read the keyboard, run programs, end the process, run
// scripts, write files or wait are inert stand-ins (see the function table),
// the drives are an empty scratch directory and the master environment is a
// block in memory; the ports name no device.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "app/function_table.h"
#include "core/evaluator.h"
#include "doslayer/master.h"
#include "doslayer/process.h"

extern char** environ;

using namespace morvik;

namespace {
char block[4096];
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static char drive[] = "MORVIK_DRIVE_C=/tmp/morvik-fuzz-root";
  static char sound[] = "MORVIK_SOUND=none";
  static char master[] = "MORVIK_MASTER=";
  static char ports[][32] = {"MORVIK_LPT1=/nonexistent", "MORVIK_LPT2=/nonexistent", "MORVIK_LPT3=/nonexistent",
                             "MORVIK_COM1=/nonexistent", "MORVIK_COM2=/nonexistent", "MORVIK_COM3=/nonexistent",
                             "MORVIK_COM4=/nonexistent"};
  putenv(drive);
  putenv(sound);
  putenv(master);
  for (char* p : ports) putenv(p);
  std::system("mkdir -p /tmp/morvik-fuzz-root/SUB && echo 'A=1' > /tmp/morvik-fuzz-root/F.TXT");
  dos_startup(environ);
  use_builtin_functions();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > text_max) return 0;
  std::memset(block, 0, sizeof block);
  std::memcpy(block, "PATH=/bin\0A=1,2\0P=(\0", 20);
  dos_test_use_master_memory(block, sizeof block, true);
  evaluate_expression(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
