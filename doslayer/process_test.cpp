// The start-up environment's look-up: a name finds its own entry and no
// other, as the host matches names.
#include <gtest/gtest.h>

#include <cstring>

#include "doslayer/process.h"
#include "doslayer/process_host.h"

namespace morvik {
namespace {

TEST(StartupEnvironment, ANameFindsItsOwnEntryOnly) {
  char fd[] = "MORVIK_MASTER_FD=3,4";
  char drive[] = "=C:=C:\\";
  char master[] = "MORVIK_MASTER=block";
  char one[] = "M=1";
  char path[] = "Path=x";
  char empty[] = "EMPTY=";
  char* env[] = {fd, drive, master, one, path, empty, nullptr};
  char* const* saved = dos_startup_environ();
  dos_startup(env);
  const bool folds = host::process_names_ignore_case();
  struct row {
    const char* name;
    const char* value;  // nullptr: not found
  };
  const row rows[] = {
      {"MORVIK_MASTER", "block"},  // after an entry whose name it begins
      {"MORVIK_MASTER_FD", "3,4"},
      {"MORVIK", nullptr},  // begins two names, is none
      {"M", "1"},
      {"EMPTY", ""},
      {"Path", "x"},
      {"PATH", folds ? "x" : nullptr},
      {"path", folds ? "x" : nullptr},
      {"MORVIK_MASTER_FD=3", nullptr},
      {"NONE", nullptr},
  };
  for (const row& r : rows) {
    const char* got = dos_getenv(r.name);
    if (r.value == nullptr) {
      EXPECT_EQ(got, nullptr) << r.name;
    } else {
      ASSERT_NE(got, nullptr) << r.name;
      EXPECT_STREQ(got, r.value) << r.name;
    }
  }
  dos_startup(const_cast<char**>(saved));
}

}  // namespace
}  // namespace morvik
