// Drives, names and files on a Win32 host, in a fresh directory below the
// temporary directory that is made the process's current directory: short
// names as the file system gives them, the per-drive current directories of
// the "=X:" entries, attributes, times, DOS text mode, and the rules the
// layer keeps on every host.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "base/text.h"
#include "doslayer/drives.h"
#include "doslayer/files.h"
#include "doslayer/find.h"

namespace morvik {
namespace {

namespace fs = std::filesystem;

class Win32Files : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = fs::current_path();
    std::random_device rd;
    do root_ = fs::temp_directory_path() / ("morvik-w32-" + std::to_string(rd()));
    while (!fs::create_directory(root_));
    cd(root_);
  }
  void TearDown() override {
    fs::current_path(saved_);
    dos_drives_reset();
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec))
      SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
    fs::remove_all(root_, ec);
  }
  void cd(const fs::path& p) {
    fs::current_path(p);
    dos_drives_reset();
  }
  fs::path make_file(const std::string& rel, const std::string& bytes = "") {
    const fs::path p = root_ / fs::u8path(rel);
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << bytes;
    return p;
  }
  std::string contents(const std::string& rel) {
    std::ifstream in(root_ / fs::u8path(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The file system's own short name of a path's last component.
  static std::string fs_short_name(const fs::path& p) {
    wchar_t buf[MAX_PATH];
    const DWORD n = GetShortPathNameW(p.c_str(), buf, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return {};
    return fs::path(buf).filename().string();
  }
  // The names a search finds, as DOS gives them.
  static std::vector<std::string> search(const char* pattern, std::uint16_t mask = 0) {
    std::vector<std::string> names;
    std::uint16_t handle = 1, count = 1;
    unsigned char buf[280];
    std::uint16_t st = DosFindFirst(pattern, &handle, mask, buf, sizeof buf, &count, 0);
    while (st == 0 && count == 1) {
      names.emplace_back(reinterpret_cast<const char*>(buf + 23), buf[22]);
      count = 1;
      st = DosFindNext(handle, buf, sizeof buf, &count);
    }
    DosFindClose(handle);
    return names;
  }
  // A failure as "<status>".
  static std::string failed(std::uint16_t st) {
    std::string out = std::to_string(st);
    out.insert(out.begin(), '<');
    out.push_back('>');
    return out;
  }
  static std::string cur_dir(std::uint16_t drive) {
    char buf[300];
    std::int16_t len = sizeof buf;
    const std::uint16_t st = DosQCurDir(drive, buf, &len);
    return st == 0 ? std::string(buf) : failed(st);
  }
  static std::string read_all(const std::string& name, dos_mode mode, std::uint16_t* status = nullptr) {
    dos_file f;
    const std::uint16_t st = dos_open(name, mode, f);
    if (status != nullptr) *status = st;
    if (st != 0) return failed(st);
    std::string out(4096, '\0');
    out.resize(dos_read(f, out.data(), out.size()));
    dos_close(f);
    return out;
  }

  fs::path root_;

 private:
  fs::path saved_;
};

TEST_F(Win32Files, ShortNamesAreTheFileSystemsAndResolveBack) {
  const fs::path file = make_file("A long name.txt", "long\r\n");
  const std::string short_name = fs_short_name(file);
  if (short_name.empty() || short_name == "A long name.txt") GTEST_SKIP() << "this volume keeps no short names";
  EXPECT_EQ(search("*.TXT"), std::vector<std::string>{short_name});
  EXPECT_EQ(read_all(short_name, dos_mode::read_text), "long\n");
  dos_file_info info;
  EXPECT_EQ(dos_file_status(short_name, info), 0);
  EXPECT_EQ(info.size, 6u);

  // The current directory in the DOS form: the short names of its parts.
  const fs::path dir = root_ / "Long directory name";
  fs::create_directory(dir);
  const std::string dir_short = fs_short_name(dir);
  cd(dir);
  const std::string here = cur_dir(0);
  ASSERT_GE(here.size(), dir_short.size());
  EXPECT_EQ(here.substr(here.size() - dir_short.size()), dir_short);
  EXPECT_EQ(read_all("..\\" + short_name, dos_mode::read_binary), "long\r\n");
}

TEST_F(Win32Files, NamesTheCodePageCannotShowAreReachedByTheirShortNames) {
  const fs::path dir = root_ / fs::u8path("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e");  // three CJK characters
  fs::create_directory(dir);
  { std::ofstream(dir / fs::u8path("\xe6\x97\xa5\xe6\x9c\xac.txt"), std::ios::binary) << "east"; }
  { std::ofstream(dir / "PLAIN.TXT", std::ios::binary) << "plain"; }
  if (fs_short_name(dir).empty()) GTEST_SKIP() << "this volume keeps no short names";
  cd(dir);
  // The current directory is named by its short form, so names relative to
  // it reach their files.
  EXPECT_EQ(read_all("PLAIN.TXT", dos_mode::read_binary), "plain");
  EXPECT_EQ(cur_dir(0).find('?'), std::string::npos) << cur_dir(0);
  const std::vector<std::string> found = search("*.TXT");
  ASSERT_EQ(found.size(), 2u);
  for (const std::string& name : found) EXPECT_NE(read_all(name, dos_mode::read_binary)[0], '<') << name;
}

TEST_F(Win32Files, DrivesAreTheMachinesAndTheirCurrentDirectoriesTheProcesss) {
  std::uint16_t drive = 0;
  std::uint32_t map = 0;
  ASSERT_EQ(DosQCurDisk(&drive, &map), 0);
  EXPECT_EQ(map, GetLogicalDrives() & 0x3FFFFFF);
  const std::string cwd = fs::current_path().string();
  EXPECT_EQ(drive, std::toupper(static_cast<unsigned char>(cwd[0])) - 'A' + 1);
  std::uint64_t total = 0, available = 0;
  EXPECT_EQ(dos_disk_space(0, total, available), 0);
  EXPECT_GT(total, 0u);
  EXPECT_LE(available, total);
  int missing = 0;
  for (int d = 26; d >= 1 && missing == 0; --d)
    if ((map & (1u << (d - 1))) == 0) missing = d;
  if (missing != 0) {
    EXPECT_EQ(cur_dir(static_cast<std::uint16_t>(missing)), "<15>");
    EXPECT_EQ(dos_disk_space(static_cast<std::uint16_t>(missing), total, available), 15);
  }

  // Another drive stands where its "=X:" entry says, as cmd.exe hands it down.
  int other = 0;
  for (int d = 3; d <= 26 && other == 0; ++d)
    if (d != drive && (map & (1u << (d - 1))) != 0) other = d;
  if (other == 0) GTEST_SKIP() << "no second drive";
  const wchar_t letter = static_cast<wchar_t>(L'A' + other - 1);
  wchar_t root[] = {letter, L':', L'\\', 0};
  wchar_t name[] = {L'=', letter, L':', 0};
  wchar_t probe[MAX_PATH];
  std::wstring sub;
  if (GetTempFileNameW(root, L"mvk", 0, probe) == 0) GTEST_SKIP() << "the second drive cannot be written";
  DeleteFileW(probe);
  sub = probe;
  ASSERT_NE(CreateDirectoryW(sub.c_str(), nullptr), 0);
  const fs::path in_sub = fs::path(sub) / "NOTE.TXT";
  { std::ofstream(in_sub, std::ios::binary) << "there"; }
  SetEnvironmentVariableW(name, sub.c_str());
  dos_drives_reset();
  const std::string dos_drive(1, static_cast<char>('A' + other - 1));
  EXPECT_EQ(read_all(dos_drive + ":NOTE.TXT", dos_mode::read_binary), "there");
  std::string dir_name = fs::path(sub).filename().string();
  for (char& c : dir_name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(cur_dir(static_cast<std::uint16_t>(other)), dir_name);
  SetEnvironmentVariableW(name, nullptr);
  dos_drives_reset();
  EXPECT_EQ(cur_dir(static_cast<std::uint16_t>(other)), "");
  fs::remove(in_sub);
  RemoveDirectoryW(sub.c_str());
}

TEST_F(Win32Files, AttributesAreTheFileSystemsLowSixBits) {
  make_file("PLAIN.TXT");
  make_file("SECRET.TXT");
  make_file("LOCKED.TXT");
  fs::create_directory(root_ / "SUB");
  SetFileAttributesW((root_ / "SECRET.TXT").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
  SetFileAttributesW((root_ / "LOCKED.TXT").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
  struct row {
    const char* name;
    std::uint8_t attributes;
  } rows[] = {{"PLAIN.TXT", dos_attr_archive},
              {"secret.txt", dos_attr_hidden | dos_attr_system | dos_attr_archive},
              {"LOCKED.TXT", dos_attr_readonly | dos_attr_archive},
              {"SUB", dos_attr_directory},
              {"\\", dos_attr_directory}};  // a root as DOS gives it, whatever the volume marks it
  for (const row& r : rows) {
    std::uint8_t a = 0;
    EXPECT_EQ(dos_get_attributes(r.name, a), 0) << r.name;
    EXPECT_EQ(a, r.attributes) << r.name;
  }
  EXPECT_EQ(search("*.*"), (std::vector<std::string>{"LOCKED.TXT", "PLAIN.TXT"}));
  EXPECT_EQ(search("*.*", dos_attr_hidden | dos_attr_system | dos_attr_directory),
            (std::vector<std::string>{".", "..", "LOCKED.TXT", "PLAIN.TXT", "SECRET.TXT", "SUB"}));
}

TEST_F(Win32Files, TheTimeOfLastWriteInLocalTimeAsDosPacksIt) {
  const fs::path p = make_file("DATED.TXT", "x");
  // 2020-06-15 12:34:57 UTC: DOS keeps even seconds.
  const std::int64_t when = 1592224497;
  const std::uint64_t ticks = (static_cast<std::uint64_t>(when) + 11644473600u) * 10000000u;
  FILETIME ft{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  HANDLE h = CreateFileW(p.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  SetFileTime(h, nullptr, nullptr, &ft);
  CloseHandle(h);
  const std::time_t t = static_cast<std::time_t>(when);
  const std::tm* local = std::localtime(&t);
  ASSERT_NE(local, nullptr);
  dos_file_info info;
  ASSERT_EQ(dos_file_status("DATED.TXT", info), 0);
  EXPECT_EQ(info.written.year, local->tm_year + 1900);
  EXPECT_EQ(info.written.month, local->tm_mon + 1);
  EXPECT_EQ(info.written.day, local->tm_mday);
  EXPECT_EQ(info.written.hour, local->tm_hour);
  EXPECT_EQ(info.written.minute, local->tm_min);
  EXPECT_EQ(info.written.second, local->tm_sec & ~1);
}

TEST_F(Win32Files, TextModeIsTheLayersOwn) {
  make_file("LINES.TXT", "one\r\ntwo\rthree\r\n\x1Ahidden");
  EXPECT_EQ(read_all("LINES.TXT", dos_mode::read_text), "one\ntwo\rthree\n");
  EXPECT_EQ(read_all("LINES.TXT", dos_mode::read_binary), "one\r\ntwo\rthree\r\n\x1Ahidden");

  // Appending: every LF as CR LF, a Ctrl-Z that ends the file removed first,
  // a missing file made.
  make_file("LOG.TXT", "old\r\n\x1A");
  for (const char* name : {"LOG.TXT", "NEW.TXT"}) {
    dos_file f;
    ASSERT_EQ(dos_open(name, dos_mode::append_text, f), 0) << name;
    EXPECT_EQ(dos_write_text(f, "a\nb\n"), 0);
    EXPECT_EQ(dos_close(f), 0);
  }
  EXPECT_EQ(contents("LOG.TXT"), "old\r\na\r\nb\r\n");
  EXPECT_EQ(contents("NEW.TXT"), "a\r\nb\r\n");

  dos_file f;
  ASSERT_EQ(dos_open("LINES.TXT", dos_mode::read_text, f), 0);
  char line[dos_line_buffer];
  EXPECT_EQ(dos_fgets(f, line, sizeof line), 4);
  EXPECT_STREQ(line, "one\n");
  std::uint64_t count = 0;
  EXPECT_EQ(dos_count_lines(f, dos_line_buffer, count), 0);
  EXPECT_EQ(count, 1u);  // "two\rthree\n", and nothing after the Ctrl-Z
  EXPECT_EQ(dos_seek(f, 5), 0);
  EXPECT_EQ(dos_fgets(f, line, sizeof line), 10);
  EXPECT_STREQ(line, "two\rthree\n");
  std::uint64_t size = 0;
  EXPECT_EQ(dos_file_size(f, size), 0);
  EXPECT_EQ(size, 23u);
  dos_close(f);
}

TEST_F(Win32Files, TheRulesTheLayerKeepsOnEveryHost) {
  make_file("FILE.TXT", "x");
  make_file("LOCKED.TXT", "kept");
  SetFileAttributesW((root_ / "LOCKED.TXT").c_str(), FILE_ATTRIBUTE_READONLY);
  fs::create_directory(root_ / "SUB");
  struct row {
    const char* name;
    dos_mode mode;
    std::uint16_t status;
  } rows[] = {
      {"FILE.TXT\\", dos_mode::read_text, 3},   // a trailing separator names a directory
      {"FILE.TXT/", dos_mode::append_text, 3},  // and nothing is made through it
      {"NEWFILE\\", dos_mode::append_text, 3},
      {"SUB", dos_mode::read_binary, 5},  // a directory cannot be opened
      {"SUB\\", dos_mode::append_text, 5},
      {"LOCKED.TXT", dos_mode::append_text, 5},  // the read-only attribute holds
      {"MISSING.TXT", dos_mode::read_text, 2},
      {"NOWHERE\\X.TXT", dos_mode::append_text, 3},
      {"FILE.TXT:stream", dos_mode::append_text, 3},  // no other stream of a file
      {"Q?.TXT", dos_mode::read_text, 2},
  };
  for (const row& r : rows) {
    dos_file f;
    EXPECT_EQ(dos_open(r.name, r.mode, f), r.status) << r.name;
    dos_close(f);
  }
  EXPECT_EQ(contents("LOCKED.TXT"), "kept");
  EXPECT_FALSE(fs::exists(root_ / "NEWFILE"));
  dos_file_info info;
  EXPECT_EQ(dos_file_status("FILE.TXT\\", info), 3);
  EXPECT_EQ(dos_file_status("SUB\\", info), 0);
  EXPECT_EQ(dos_probe_directory("SUB\\"), 0);
  EXPECT_EQ(dos_probe_directory("FILE.TXT"), 3);
  host_path_text path;
  EXPECT_EQ(dos_resolve_exec("SUB", path), 5);
  EXPECT_EQ(dos_resolve_exec("file.txt", path), 0);
  EXPECT_EQ(fs::path(path.c_str()), root_ / "file.txt");
}

TEST_F(Win32Files, LongPathsGoThroughTheExtendedForm) {
  std::string rel;
  for (int i = 0; i < 30; ++i) rel += "directory" + std::to_string(i) + "\\";
  std::error_code ec;
  fs::create_directories(root_ / rel, ec);
  if (ec) GTEST_SKIP() << "the host makes no paths this long: " << ec.message();
  make_file(rel + "DEEP.TXT", "deep");
  EXPECT_GT((root_ / rel).string().size(), 300u);
  EXPECT_EQ(read_all(rel + "DEEP.TXT", dos_mode::read_binary), "deep");
}

}  // namespace
}  // namespace morvik
