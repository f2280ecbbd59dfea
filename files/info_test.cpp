// exist, size, fdate, diff, attr and label over small trees.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "core/test_support.h"
#include "doslayer/test_drive_tree.h"
#include "files/files.h"

namespace morvik {
namespace {

using testing::check_calls;
using testing::fails;

// Each test builds a small host directory tree, maps parts of it to DOS drives with entries such
// as "@C=c", and checks function-call texts against the exact result or error line expected. The
// drive mapping comes first, then the files, then cd, because relative names in the calls resolve
// against the directory that cd selects. Properties a plain write does not give, such as a write
// time, a huge size or a missing write permission, are applied once the file is there.
class Info : public testing::drive_tree {};

TEST_F(Info, ExistFollowsTheFileStatusQuery) {
  environment({"@C=c", "@D=d"});
  make_file("c/work/A.BAT");
  make_file("c/work/.hidden");
  // Its short name is LONGFI~1.TEX: blanks dropped, six characters kept before ~1, the extension
  // cut to three.
  make_file("c/work/Long File Name.text");
  make_dir("c/work/sub");
  cd("c/work");
  check_calls({
      {"exist(A.BAT)", "1"},
      {"exist(a.bat)", "1"},
      {"exist(*.BAT)", "0"},  // a wildcard never exists
      {"exist(A?BAT)", "0"},
      {"exist(.hidden)", "1"},
      {"exist(HIDDEN~1)", "1"},  // its short name
      {"exist(LONGFI~1.TEX)", "1"},
      {"exist(sub)", "1"},
      {"exist(sub\\)", "1"},
      {"exist(..)", "1"},
      {"exist(.)", "1"},
      {"exist(C:\\)", "1"},
      {"exist(\\)", "1"},
      {"exist(d:\\)", "1"},
      {"exist(d:..)", "1"},  // at a root, '..' is the root
      {"exist(C:)", "0"},    // no '.', '/' or '\': the probe is not tried
      {"exist(q:\\)", "0"},
      {"exist(missing)", "0"},
      {"exist(nodir\\A.BAT)", "0"},
      {"exist()", "0"},
  });
  cd("c");
  check_calls({{"exist(..)", "1"}, {"exist(work\\..\\work\\A.BAT)", "1"}});
  cd("c/work/sub");
  check_calls({{"dir()", "C:\\WORK\\SUB"}});  // the probes left the current directory as it was
}

TEST_F(Info, SizeAndFdate) {
  environment({"@C=c"});
  make_file("c/ten.txt", "0123456789");
  make_file("c/empty");
  make_dir("c/sub");
  const std::int64_t when = 1234567891;  // odd seconds
  // This must follow make_file, since writing the content would set a new time.
  set_written("c/ten.txt", when);
  std::time_t t = static_cast<std::time_t>(when);
  // The expected text is built in local time, so the test holds in whatever time zone it runs.
  std::tm local = *std::localtime(&t);
  char want[128];
  // DOS keeps file times in two-second steps, so the odd second is rounded down: 31 / 2 * 2 = 30.
  std::snprintf(want, sizeof want, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                local.tm_hour, local.tm_min, local.tm_sec / 2 * 2);
  cd("c");
  check_calls({
      {"size(ten.txt)", "10"},
      {"size(empty)", "0"},
      {"size(sub)", "0"},
      {"size(\\)", "0"},
      fails("size(missing)", "size(missing): can't open\n"),
      fails("size(*.txt)", "size(*.txt): can't open\n"),
      {"fdate(ten.txt)", want},
      {"fdate(C:\\)", "1980-01-01 00:00:00"},
      fails("fdate(missing)", "fdate(missing): can't open\n"),
  });
}

// Sizes are true byte counts, beyond 32 bits too.
TEST_F(Info, SizeBeyondFourGibibytes) {
  environment({"@C=c"});
  make_file("c/big");
  resize("c/big", (std::uint64_t{1} << 32) + 5);  // sparse
  make_file("c/small", "12345");
  cd("c");
  check_calls({{"size(big)", "4294967301"}, {"diff(big,small)", "3"}});
}

TEST_F(Info, DiffResults) {
  environment({"@C=c"});
  make_file("c/a", "same bytes");
  make_file("c/a2", "same bytes");
  // Same length as c/a, so only a comparison of the contents can tell them apart; c/short covers
  // the unequal length.
  make_file("c/b", "same byteZ");
  make_file("c/short", "same");
  make_file("c/empty");
  make_file("c/x,y", "same bytes");
  make_dir("c/d1");
  make_dir("c/d2");
  std::string big(100000, 'x');
  make_file("c/big1", big);
  // Index 99999 is the final byte, so the difference shows only if the comparison reads all 100000
  // bytes.
  big[99999] = 'y';
  make_file("c/big2", big);
  cd("c");
  // Results: 0 for equal contents, 3 for different ones, 1 when the first file is missing (even if
  // the second is too), 2 when only the second is.
  check_calls({
      {"diff(a,a)", "0"},
      {"diff(a,A2)", "0"},
      {"diff(a,b)", "3"},
      {"diff(a,short)", "3"},
      {"diff(big1,big2)", "3"},  // the last byte differs
      {"diff(big1,big1)", "0"},
      {"diff(missing,also missing)", "1"},
      {"diff(a,missing)", "2"},
      {"diff(a,x,y)", "0"},  // the second name is the whole rest
      {"diff(a, a)", "2"},   // leading blanks belong to the name
      fails("diff(a)", "diff(a): invalid arguments\n"),
      fails("diff(,a)", "diff(,a): invalid arguments\n"),
      fails("diff(a,)", "diff(a,): invalid arguments\n"),
      fails("diff(d1,d2)", "diff(d1,d2): can't open d1\n"),  // both of size 0
      fails("diff(empty,d2)", "diff(empty,d2): can't open d2\n"),
  });
}

TEST_F(Info, AttrValues) {
  environment({"@C=c"});
  make_file("c/plain");
  make_file("c/ro");
  set_attributes("c/ro", dos_attr_readonly);
  make_file("c/.hidden");
  make_dir("c/sub");
  make_dir("c/.hdir");
  cd("c");
  check_calls({
      {"attr(plain)", "32"},
      {"attr(ro)", "33"},
      {"attr(.hidden)", "34"},
      {"attr(sub)", "16"},
      {"attr(.hdir)", "18"},
      {"attr(\\)", "16"},
      fails("attr(missing)", "attr(missing): path or file name not found\n"),
      fails("attr(*)", "attr(*): path or file name not found\n"),
      fails("attr(q:x)", "attr(q:x): path or file name not found\n"),
  });
}

TEST_F(Info, LabelSetUnsetAndInvalid) {
  environment({"@C=c", "@D=d", "@E=e", "MORVIK_LABEL_C=hello world", "MORVIK_LABEL_D=", "MORVIK_LABEL_E=DATA   "});
  cd("c");
  // Only the first character of the argument picks the drive. '[' is code 91, and 91 - 64 = 27 is
  // one past Z, so it fails, while q is a valid letter without a drive and gives an empty label.
  check_calls({
      {"label()", "HELLO WORLD"},  // the inner blank is kept
      {"label(c)", "HELLO WORLD"},
      {"label(C:\\x)", "HELLO WORLD"},
      {"label(@)", "HELLO WORLD"},  // the character before A: the current drive
      {"label(d)", ""},             // set but empty: no label
      {"label(e)", "DATA"},
      {"label(q)", ""},  // no such drive
      fails("label(1)", "label(1): invalid drive\n"),
      fails("label([)", "label([): invalid drive\n"),
  });
}

}  // namespace
}  // namespace morvik
