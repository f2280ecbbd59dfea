// For tests only, never part of the shipped program: the calls of the layer
// made to fail at a chosen moment, as a full disk, a failing device, an
// interrupted lock or a killed process would, every other call passed to
// the host. The block file's calls are struck through its table
// (doslayer/blockfile_host.h), and the reads and writes of files and the
// reads of directories through the file services' table
// (doslayer/fs_calls.h, over the calls in place, a test's fake host too),
// alike on every host.
//
// A fault is named by the call, the kind of file it is made on, and which of
// those calls it strikes: the nth one, and with `lasting` every later one
// too. The kind of file: the block file's journal, a directory (the one
// that holds the journal, its sync; one being listed), or any other file
// (the block file, a file being read or written). Its
// error is one of a few kinds, which each host makes its own error of.
#pragma once

#include <cstdint>

namespace morvik {

// The block file's calls: open (the block, its journal, opened or
// created), pread and pwrite (any transfer of the block or the journal),
// fsync, lock, fstat (the block or the journal examined), unlink (the
// journal removed), fallocate (the space of a sparse block taken). The
// calls of files and listings: read and write (a file's, as a stream reads
// or writes it), readdir (the read of a directory's whole listing).
enum class fault_call : std::uint8_t { open, read, write, pread, pwrite, fsync, lock, fstat, unlink, fallocate, readdir };

enum class fault_file : std::uint8_t { any, file, journal, directory };

enum class fault_kind : std::uint8_t {
  fail,  // the call fails with `error`
  // The short kinds cut a transfer (read, write, pread, pwrite) to half its bytes.
  short_transfer,   // half the bytes are transferred; the caller goes on
  short_then_fail,  // half the bytes are transferred; the next such call fails with `error`
  kill,             // the process is killed in place of the call
  short_then_kill,  // half the bytes are transferred, then the process is killed
};

// What a failing call says, in the host's own words. An interrupted call is
// made again where the host's loop does so (a transfer), and a lock that
// was interrupted is waited for.
enum class fault_error : std::uint8_t { none, io_error, no_space, interrupted, access_denied, lock_refused };

struct fault_plan {
  fault_call call = fault_call::pwrite;
  fault_file file = fault_file::any;
  fault_kind kind = fault_kind::fail;
  fault_error error = fault_error::none;
  int nth = 1;                 // the first call struck: 1 for the first such call
  bool lasting = false;        // every later such call is struck as well
  bool after_journal = false;  // only calls made once a journal was created count
};

// Makes the layer's calls through tables that carry out `plan` (copied),
// counting from now; nullptr puts the host's own calls back.
void dos_test_inject_fault(const fault_plan* plan);

// How many calls the plan in place has struck.
int dos_test_faults_struck();

// The host's error number for a kind of error (errno, a Windows error code).
std::uint32_t dos_test_fault_error(fault_error e);

// How a process killed by a fault ends: the exit status a shell sees (128
// and the signal's number where there are signals).
inline constexpr int fault_killed_status = 137;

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
