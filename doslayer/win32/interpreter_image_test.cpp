// Which image is the command interpreter: a table of paths, in folders of
// the test's own standing for the system's (with long names, so that their
// short forms differ), then the system's own folders.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doslayer/win32/interpreter_image.h"

namespace morvik {
namespace {

// The 8.3 form of a path, or the path itself when there is none to be had. GetShortPathNameW gives
// 0 on failure, as for a file that does not exist, and the size it needs when the buffer is too
// small, so only a result from 1 to 1023 means that `out` was filled.
std::wstring short_form(const std::wstring& p) {
  wchar_t out[1024];
  DWORD n = GetShortPathNameW(p.c_str(), out, 1024);
  return n > 0 && n < 1024 ? std::wstring(out) : p;
}

std::wstring upper(std::wstring s) {
  CharUpperBuffW(s.data(), static_cast<DWORD>(s.size()));
  return s;
}

// Builds a small tree of empty files under the temporary folder for each test and takes it down
// afterwards. The process id in the root's name keeps test processes running side by side apart.
class InterpreterImage : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    root_ = std::wstring(tmp) + L"morvik interpreter test " + std::to_wstring(GetCurrentProcessId());
    // Next to the places that count lie near misses: "System Folder Too" begins with the system
    // folder's whole name, so a comparison of bare prefixes would take it.
    for (const wchar_t* f :
         {L"System Folder\\cmd.exe", L"System Folder\\WindowsPowerShell\\v1.0\\powershell.exe", L"System Folder\\powershell.exe",
          L"System Folder\\Deeper\\cmd.exe", L"System Folder Too\\cmd.exe", L"Wow Folder\\cmd.exe",
          L"Program Files\\PowerShell\\7\\pwsh.exe", L"Program Files\\PowerShell\\7\\preview\\pwsh.exe",
          L"Program Files\\PowerShell\\pwsh.exe", L"Program Files\\pwsh.exe", L"Program Files\\PowerShell\\7\\cmd.exe",
          L"Elsewhere\\cmd.exe", L"Elsewhere\\PowerShell\\7\\pwsh.exe", L"Elsewhere\\WindowsPowerShell\\v1.0\\powershell.exe"})
      make(f);
  }
  void TearDown() override {
    // Backwards, because RemoveDirectoryW takes only an empty folder and each folder was recorded
    // before what lies in it. DeleteFileW fails on a folder, which is how the two kinds are told
    // apart.
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
      if (!DeleteFileW(it->c_str())) RemoveDirectoryW(it->c_str());
    }
  }
  // The file `rel` under the root, with its folders.
  void make(const std::wstring& rel) {
    std::wstring p = root_;
    // The call fails when an earlier file already made the folder, so each folder is recorded
    // once.
    if (CreateDirectoryW(p.c_str(), nullptr)) made_.push_back(p);
    std::size_t at = 0;
    // Makes each parent from the top down: for "Program Files\PowerShell\7\pwsh.exe" the slashes
    // at 13, 24 and 26 give "Program Files", then "Program Files\PowerShell", then "Program
    // Files\PowerShell\7". The name after the last slash is left for the file.
    for (std::size_t slash; (slash = rel.find(L'\\', at)) != std::wstring::npos; at = slash + 1) {
      std::wstring d = root_ + L"\\" + rel.substr(0, slash);
      if (CreateDirectoryW(d.c_str(), nullptr)) made_.push_back(d);
    }
    std::wstring f = root_ + L"\\" + rel;
    HANDLE h = CreateFileW(f.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A failure here leaves only this function, but googletest then skips the test's body and
    // still runs TearDown.
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    made_.push_back(f);
  }
  std::wstring at(const wchar_t* rel) const { return root_ + L"\\" + rel; }

  std::wstring root_;
  // In the order of creation, parents before their contents; TearDown relies on it.
  std::vector<std::wstring> made_;
};

TEST_F(InterpreterImage, OnlyTheInterpretersInTheirOwnFoldersAreTaken) {
  struct row {
    const wchar_t* image;
    bool taken;
  };
  // The rows that differ only in case name the same files on disk. "cmd.exe.exe" is never created,
  // so its short form falls back to the long one.
  const row rows[] = {
      {L"System Folder\\cmd.exe", true},
      {L"System Folder\\CMD.EXE", true},
      {L"system folder\\Cmd.Exe", true},
      {L"Wow Folder\\cmd.exe", true},
      {L"System Folder\\WindowsPowerShell\\v1.0\\powershell.exe", true},
      {L"SYSTEM FOLDER\\windowspowershell\\V1.0\\PowerShell.EXE", true},
      {L"Program Files\\PowerShell\\7\\pwsh.exe", true},
      {L"program files\\powershell\\7\\PWSH.EXE", true},
      {L"System Folder\\..\\System Folder\\cmd.exe", true},
      // Elsewhere, deeper, or beside: refused.
      {L"Elsewhere\\cmd.exe", false},
      {L"System Folder\\Deeper\\cmd.exe", false},
      {L"System Folder Too\\cmd.exe", false},
      {L"System Folder\\powershell.exe", false},
      {L"Elsewhere\\WindowsPowerShell\\v1.0\\powershell.exe", false},
      {L"Program Files\\PowerShell\\7\\preview\\pwsh.exe", false},
      {L"Program Files\\PowerShell\\pwsh.exe", false},
      {L"Program Files\\pwsh.exe", false},
      {L"Program Files\\PowerShell\\7\\cmd.exe", false},
      {L"Elsewhere\\PowerShell\\7\\pwsh.exe", false},
      {L"System Folder\\cmd.exe.exe", false},
  };
  // The folders and the images each in their long and their short forms.
  const std::wstring system = at(L"System Folder"), wow = at(L"Wow Folder"), programs = at(L"Program Files");
  const std::wstring system_short = short_form(system), wow_short = short_form(wow), programs_short = short_form(programs);
  // The struct holds bare pointers, so the strings above must be named variables that outlive it.
  const interp::interpreter_folders long_folders{system.c_str(), wow.c_str(), programs.c_str()};
  const interp::interpreter_folders short_folders{system_short.c_str(), wow_short.c_str(), programs_short.c_str()};
  for (const row& r : rows) {
    std::wstring image = at(r.image);
    std::wstring image_short = short_form(image);
    std::string shown(image.begin(), image.end());
    // One side is shortened at a time, so that a plain comparison of the text would miss the rows
    // to be taken.
    EXPECT_EQ(interp::is_system_interpreter(image.c_str(), &long_folders), r.taken) << shown;
    EXPECT_EQ(interp::is_system_interpreter(image_short.c_str(), &long_folders), r.taken) << shown << " (short)";
    EXPECT_EQ(interp::is_system_interpreter(image.c_str(), &short_folders), r.taken) << shown << " (folders short)";
  }
  // Without a second system folder, or without Program Files, nothing is in them.
  const interp::interpreter_folders no_others{system.c_str(), nullptr, nullptr};
  // The table takes all three of these images with every folder given, so the two refusals below
  // come from the null folders alone.
  EXPECT_TRUE(interp::is_system_interpreter(at(L"System Folder\\cmd.exe").c_str(), &no_others));
  EXPECT_FALSE(interp::is_system_interpreter(at(L"Wow Folder\\cmd.exe").c_str(), &no_others));
  EXPECT_FALSE(interp::is_system_interpreter(at(L"Program Files\\PowerShell\\7\\pwsh.exe").c_str(), &no_others));
  EXPECT_FALSE(interp::is_system_interpreter(L"", &long_folders));
  EXPECT_FALSE(interp::is_system_interpreter(L"cmd.exe", &long_folders)) << "a bare name";
}

TEST_F(InterpreterImage, TheSystemsOwnFoldersComeFromTheSystemNotTheEnvironment) {
  wchar_t sys[MAX_PATH];
  ASSERT_GT(GetSystemDirectoryW(sys, MAX_PATH), 0u);
  const std::wstring cmd = std::wstring(sys) + L"\\cmd.exe";
  EXPECT_TRUE(interp::is_system_interpreter(cmd.c_str()));
  EXPECT_TRUE(interp::is_system_interpreter(upper(cmd).c_str()));
  EXPECT_TRUE(interp::is_system_interpreter(short_form(cmd).c_str()));
  EXPECT_TRUE(interp::is_system_interpreter((std::wstring(sys) + L"\\WindowsPowerShell\\v1.0\\powershell.exe").c_str()));
  // The table takes this same file when the test's folders are passed; without them it is just a
  // file elsewhere.
  EXPECT_FALSE(interp::is_system_interpreter(at(L"System Folder\\cmd.exe").c_str()));
  EXPECT_FALSE(interp::is_system_interpreter((std::wstring(sys) + L"\\pwsh.exe").c_str()));

  // Program Files as the environment gave it at the start; then the
  // variables point elsewhere, and what lies there is still not taken.
  std::wstring saved[2];
  const wchar_t* names[2] = {L"ProgramW6432", L"ProgramFiles"};
  for (int i = 0; i < 2; ++i) {
    wchar_t v[MAX_PATH];
    DWORD n = GetEnvironmentVariableW(names[i], v, MAX_PATH);
    // An unset variable gives 0 and leaves the entry empty, which the last loop turns into a
    // removal.
    if (n > 0 && n < MAX_PATH) saved[i] = v;
  }
  // ProgramW6432 goes first because in a 32-bit process on 64-bit Windows ProgramFiles names the
  // x86 folder.
  const std::wstring pf = !saved[0].empty() ? saved[0] : saved[1];
  ASSERT_FALSE(pf.empty());
  // Nothing here creates this file or checks for it, so the answer is expected from the path
  // alone, whether or not PowerShell 7 is installed.
  EXPECT_TRUE(interp::is_system_interpreter((pf + L"\\PowerShell\\7\\pwsh.exe").c_str()));
  EXPECT_FALSE(interp::is_system_interpreter((pf + L"\\PowerShell\\7\\x\\pwsh.exe").c_str()));
  const std::wstring fake = at(L"Program Files");
  for (const wchar_t* name : names) SetEnvironmentVariableW(name, fake.c_str());
  // Checked with EXPECT, not ASSERT: leaving early would skip the loop that restores the
  // variables, which belong to the whole process and would reach later tests.
  EXPECT_FALSE(interp::is_system_interpreter(at(L"Program Files\\PowerShell\\7\\pwsh.exe").c_str()));
  EXPECT_TRUE(interp::is_system_interpreter((pf + L"\\PowerShell\\7\\pwsh.exe").c_str()));
  for (int i = 0; i < 2; ++i) SetEnvironmentVariableW(names[i], saved[i].empty() ? nullptr : saved[i].c_str());
}

}  // namespace
}  // namespace morvik
