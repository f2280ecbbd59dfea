// The evaluator with every handler that has no outside effect. In this build
// the handlers that read the keyboard, run programs, end the process, run
// scripts, write files or wait are inert stand-ins (see the function table),
// the drives are an empty scratch directory and the master environment is a
// block in memory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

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
  putenv(drive);
  putenv(sound);
  putenv(master);
  std::system("mkdir -p /tmp/morvik-fuzz-root/SUB && echo 'A=1' > /tmp/morvik-fuzz-root/F.TXT");
  dos_startup(environ);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > text_max) return 0;
  std::memset(block, 0, sizeof block);
  std::memcpy(block, "PATH=/bin\0A=1,2\0P=(\0", 20);
  master_attach_memory(block, sizeof block, true);
  evaluate_expression(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
