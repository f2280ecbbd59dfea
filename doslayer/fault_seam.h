// For tests only, never part of the shipped program: a table of system
// calls that makes one chosen call of the layer fail, as a full disk, a
// failing device, an interrupted lock or a killed process would, and passes
// every other call to the system.
//
// A fault is named by the call, the kind of file it is made on, and which of
// those calls it strikes: the nth one, and with `lasting` every later one
// too. The file's kind is known from the name or the flags it was opened
// with: a directory, the block file's journal (a name ending in ".journal"),
// or any other file the layer opened (the block file, a file being read).
#pragma once

#include <cstdint>

namespace morvik {

enum class fault_call : std::uint8_t { open, read, write, pread, pwrite, fsync, lock, fstat, unlink, fallocate, readdir };

enum class fault_file : std::uint8_t { any, file, journal, directory };

enum class fault_kind : std::uint8_t {
  fail,  // the call fails with `error`
  // The short kinds cut a transfer (read, write, pread, pwrite) to half its bytes.
  short_transfer,   // half the bytes are transferred; the caller goes on
  short_then_fail,  // half the bytes are transferred; the next such call fails with `error`
  kill,             // the process is killed (SIGKILL) in place of the call
  short_then_kill,  // half the bytes are transferred, then the process is killed
};

struct fault_plan {
  fault_call call = fault_call::pwrite;
  fault_file file = fault_file::any;
  fault_kind kind = fault_kind::fail;
  int error = 0;               // errno of a failing call
  int nth = 1;                 // the first call struck: 1 for the first such call
  bool lasting = false;        // every later such call is struck as well
  bool after_journal = false;  // only calls made once a journal was created count
};

// Makes the layer's calls through a table that carries out `plan` (copied),
// counting from now; nullptr puts the system's own calls back.
void dos_test_inject_fault(const fault_plan* plan);

// How many calls the plan in place has struck.
int dos_test_faults_struck();

// A fault given as text, as the test build of the program takes it:
//   after-journal  the writer of the block file is killed once the journal
//                  is on the disk, before the block is written;
//   mid-write      it is killed with half of the block's bytes written;
//   CALL,FILE,KIND,ERROR[,NTH[,lasting]]  a plan by its names, such as
//                  pwrite,journal,short_then_fail,ENOSPC or read,file,fail,EIO,2
//                  (ERROR: EIO, ENOSPC, EINTR, EACCES, ENOLCK or 0).
// Puts it in place; false (nothing changed) when the text names no fault.
bool dos_test_inject_fault_named(const char* fault);

}  // namespace morvik
