// Path dissection (no disk), completion from the drives, and wildcard counts
// and expansion over small trees.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/test_support.h"
#include "doslayer/test_drive_tree.h"
#include "files/files.h"

namespace morvik {
namespace {

using testing::check_calls;
using testing::fails;
using testing::via;

TEST(SplitPath, ThePartFunctions) {
  struct row {
    std::string path, file, name, ext, drive, directory;
  };
  const std::string dirs(text_max - 2, 'd'), bs(1, '\\');
  const row rows[] = {
      {"C:\\DOS\\FORMAT.COM", "FORMAT.COM", "FORMAT", ".COM", "C:", "\\DOS\\"},
      {"README", "README", "README", "", "", ""},
      {"README.TEXT", "README.TEX", "README", ".TEX", "", ""},  // parts are cut, not refused
      {"VERYLONGNAME.C", "VERYLONG.C", "VERYLONG", ".C", "", ""},
      {"MY.FILE.TXT", "MY.FILE.TXT", "MY.FILE", ".TXT", "", ""},  // the last '.' starts the extension
      {"C:\\DOS\\", "", "", "", "C:", "\\DOS\\"},
      {"..\\README", "README", "README", "", "", "..\\"},  // a '.' before the separator
      {".PROFILE", ".PRO", "", ".PRO", "", ""},
      {"1:X", "X", "X", "", "1:", ""},                    // any character before ':'
      {"c:foo.bar", "foo.bar", "foo", ".bar", "c:", ""},  // case is kept
      {"a/b\\c.txt", "c.txt", "c", ".txt", "", "a/b\\"},
      {"x.y/z", "z", "z", "", "", "x.y/"},
      {"abc.", "abc.", "abc", ".", "", ""},
      {" a b . c ", " a b . c ", " a b ", ". c ", "", ""},  // blanks are characters
      {"C:", "", "", "", "C:", ""},
      {":", ":", ":", "", "", ""},
      {"", "", "", "", "", ""},
      {bs + dirs + bs, "", "", "", "", bs + dirs + bs},  // a directory as long as the argument text
  };
  for (const row& r : rows) {
    check_calls({{"file(" + r.path + ")", r.file},
                 {"name(" + r.path + ")", r.name},
                 {"ext(" + r.path + ")", r.ext},
                 {"drive(" + r.path + ")", r.drive},
                 {"path(" + r.path + ")", r.directory}},
                via::dispatcher);
  }
}

TEST(SplitPath, MakePathAddsTheSeparatorsItNeeds) {
  path_parts p;
  p.drive.assign("cx");
  p.directory.assign("\\A");
  p.name.assign("N");
  p.extension.assign("E");
  text out;
  make_path(out, p);
  EXPECT_EQ(std::string(out.view()), "c:\\A\\N.E");
  p.directory.assign("A/");
  p.extension.assign(".E");
  out.clear();
  make_path(out, p);
  EXPECT_EQ(std::string(out.view()), "c:A/N.E");
}

TEST(Wild, WildcardCharacters) {
  check_calls({{"wild(A?C)", "1"}, {"wild(ABC)", "0"}, {"wild(*.*)", "1"}, {"wild()", "0"}, {"wild(a,*)", "1"}});
}

class Paths : public testing::drive_tree {};

TEST_F(Paths, FullAndDirInASubdirectory) {
  environment({"@C=c", "@D=d"});
  make_dir("c/Long Directory Name");
  cd("c/work");
  check_calls({
      {"full(FOO.TXT)", "C:\\WORK\\FOO.TXT"},
      {"full(\\FOO.TXT)", "C:\\FOO.TXT"},
      {"full(SUB\\FOO.TXT)", "C:SUB\\FOO.TXT"},  // a relative directory stays relative
      {"full()", "C:\\WORK\\"},
      {"full(c:foo)", "c:\\WORK\\foo"},
      {"full(d:foo.txt)", "d:\\foo.txt"},  // every other drive stands at its root
      {"full(README.TEXT)", "C:\\WORK\\README.TEX"},
      {"full(q:x)", "q:\\x"},  // no drive Q: the bare backslash
      {"full(1:x)", "1:\\x"},
      {"dir()", "C:\\WORK"},
      {"dir(c)", "C:\\WORK"},
      {"dir(d:\\x)", "D:\\"},
      {"dir(q)", "Q:\\"},
      {"dir(1)", "1:\\"},
      {"dir(@)", "@:\\WORK"},  // the character before A: drive 0, the current one
  });
  cd("c/Long Directory Name");
  check_calls({{"dir()", "C:\\LONGDI~1"}, {"full(x)", "C:\\LONGDI~1\\x"}});
}

TEST_F(Paths, FullAndDirAtARoot) {
  environment({"@C=c", "@D=d"});
  cd("d");
  check_calls({{"full(x.y)", "D:\\x.y"}, {"full()", "D:\\"}, {"dir()", "D:\\"}, {"dir(C)", "C:\\"}, {"expand()", "D:\\"}});
}

// DOS's directory text is 129 places; paths beyond 131 characters fail as
// too long, never cut.
TEST_F(Paths, LongResultsFailAsTooLong) {
  environment({"@C=c"});
  std::string deep = "c";
  for (int i = 0; i < 14; ++i) deep += "/DIRNAMEX";  // 14 * 9 - 1 = 125 characters below the root
  cd(deep);
  make_file(deep + "/A");
  std::string cur = "C:";
  for (int i = 0; i < 14; ++i) cur += "\\DIRNAMEX";
  check_calls({
      {"dir()", cur},
      {"full()", cur + "\\"},
      {"full(AB)", cur + "\\AB"},
      {"full(ABC)", cur + "\\ABC"},  // beyond DOS's 131 characters, well within a working text
      {"expand(A)", cur + "\\A"},
      {"expand(????????.??"
       "?)",
       cur + "\\A"},  // the pattern is longer than the result
      {"expand(B)", ""},
  });
  make_file(deep + "/ABCDEFGH.TXT");
  check_calls({{"expand(ABCDEFGH.TXT)", cur + "\\ABCDEFGH.TXT"}});
  // Argument texts this long come only from the dispatcher (an expression
  // holds the name and the parentheses as well).
  const std::string fits = std::string(text_max - 3, 'n') + "\\";  // C: and this: a whole working text
  check_calls({{"full(" + fits + ")", "C:" + fits}, fails("full(n" + fits + ")", "full(n" + fits + "): result too long\n")},
              via::dispatcher);
  cd("c");
  const std::string whole = std::string(1, '\\').append(text_max - 2, 'd').append(1, '\\');
  check_calls({fails("full(" + whole + ")", "full(" + whole + "): result too long\n"),  // C: makes it too long
               {"expand(" + whole + ")", ""},                                           // no such directory
               {"path(" + whole + ")", whole}},
              via::dispatcher);
}

// A current directory that has no name on the host (here: removed) is no
// root: the calls that would fill it in fail, the others are as ever.
TEST_F(Paths, ACurrentDirectoryWithoutAHostNameIsNeverFilledIn) {
  environment({"@C=c", "@D=d"});
  cd("c/gone");
  remove("c/gone");
  dos_drives_reset();
  check_calls({
      fails("dir()", "dir(): path or file name not found\n"),
      fails("dir(c)", "dir(c): path or file name not found\n"),
      fails("full(x)", "full(x): path or file name not found\n"),
      fails("full(c:x)", "full(c:x): path or file name not found\n"),
      fails("expand()", "expand(): path or file name not found\n"),
      fails("expand(*.*,2)", "expand(*.*,2): path or file name not found\n"),
      {"full(\\x)", "C:\\x"},
      {"full(sub\\x)", "C:sub\\x"},
      {"full(d:x)", "d:\\x"},
      {"dir(d)", "D:\\"},
      {"matches(*.*)", "0"},
  });
}

TEST_F(Paths, MatchesCountsNormalFilesOnly) {
  environment({"@C=c"});
  make_file("c/work/A.BAT");
  make_file("c/work/b.bat");
  make_file("c/work/C.TXT");
  make_file("c/work/.hidden.bat");
  make_dir("c/work/DIR.BAT");
  make_dir("c/only/.x");
  make_file("c/only/.y");
  make_file("c/work/sub/D.BAT");
  cd("c/work");
  check_calls({
      {"matches(*.BAT)", "2"},
      {"matches(*.*)", "3"},
      {"matches(*.bat)", "2"},
      {"matches(sub\\*.bat)", "1"},
      {"matches(C:\\WORK\\SUB\\*.*)", "1"},
      {"matches(..\\only\\*.*)", "0"},  // hidden files and directories only
      {"matches(A.BAT)", "1"},
      {"matches(*.X)", "0"},
      {"matches(nodir\\*.*)", "0"},
      {"matches(q:*.*)", "0"},
      {"matches(LONGNAMES.*)", "0"},  // rejected by the search
      {"matches()", "0"},
  });
}

TEST_F(Paths, ExpandGivesTheNthNormalFile) {
  environment({"@C=c", "@D=d"});
  make_file("c/work/B.BAT");
  make_file("c/work/a.bat");
  make_file("c/work/.c.bat");
  make_dir("c/work/C.BAT");
  make_file("c/work/D.BAT");
  make_file("c/work/sub/e.txt");
  make_file("d/F.BAT");
  cd("c/work");
  check_calls({
      {"expand(*.BAT)", "C:\\WORK\\A.BAT"},  // directory order, names from the disk
      {"expand(*.BAT,2)", "C:\\WORK\\B.BAT"},
      {"expand(*.bat, 3)", "C:\\WORK\\D.BAT"},  // hidden files and directories do not count
      {"expand(*.BAT,4)", ""},
      {"expand(*.BAT,99)", ""},
      {"expand(*.BAT,-1)", ""},
      {"expand(*.BAT,x)", "C:\\WORK\\A.BAT"},
      fails("expand(*.BAT,0)", "expand(*.BAT,0): invalid arguments\n"),
      fails("expand(,0)", "expand(,0): invalid arguments\n"),
      {"expand(sub\\*.*)", "C:sub\\E.TXT"},
      {"expand(d:*.*)", "d:\\F.BAT"},
      {"expand(d.bat)", "C:\\WORK\\D.BAT"},
      {"expand(missing.txt)", ""},
      {"expand()", "C:\\WORK\\"},
      {"expand(,2)", ""},
  });
}

// A count beyond 65535 does not wrap.
TEST_F(Paths, MatchesCountsBeyondSixteenBits) {
  environment({"@C=c"});
  make_dir("c/many");
  std::vector<std::string> names;
  for (int i = 0; i < 65537; ++i) {
    names.push_back(std::string("F").append(std::to_string(i)));
    make_file("c/many/" + names.back());
  }
  std::sort(names.begin(), names.end());  // directory order: byte order of the DOS names
  cd("c");
  check_calls({{"matches(many\\*.*)", "65537"}, {"expand(many\\*,-1)", "C:many\\" + names[65534]}});
}

}  // namespace
}  // namespace morvik
