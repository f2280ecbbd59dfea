// Running a program on a POSIX host: posix_spawn with the words as separate
// arguments; while it runs, SIGINT and SIGQUIT are ignored here and keep
// their default handling in the child, so Ctrl-C reaches it. A child ended
// by a signal gives 256 plus the signal number.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

#include "doslayer/console.h"
#include "doslayer/spawn.h"

namespace morvik {

spawn_error dos_spawn(const char* path, char* const* argv, char* const* envp, std::uint32_t& result) {
  con_flush();  // what this program wrote comes before what the child writes

  // As system() does: ignore SIGINT and SIGQUIT while waiting, and let the
  // child start with their default handling and an unblocked mask.
  struct sigaction ignore {
  }, old_int{}, old_quit{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &old_int);
  sigaction(SIGQUIT, &ignore, &old_quit);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults, empty;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  sigemptyset(&empty);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &empty);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  pid_t pid = 0;
  int err = posix_spawn(&pid, path, nullptr, &attr, argv, envp);
  posix_spawnattr_destroy(&attr);
  spawn_error outcome = spawn_error::none;
  if (err == 0) {
    int st = 0;
    while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(st)) result = 256u + static_cast<std::uint32_t>(WTERMSIG(st));
    else result = static_cast<std::uint32_t>(WEXITSTATUS(st));
  } else if (err == ENOENT || err == ENOTDIR) {
    outcome = spawn_error::not_found;
  } else if (err == EACCES || err == ENOEXEC || err == EISDIR || err == EPERM || err == ELIBBAD) {
    outcome = spawn_error::not_executable;
  } else if (err == ENOMEM || err == E2BIG) {
    outcome = spawn_error::no_memory;
  } else {
    outcome = spawn_error::other;
  }
  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGQUIT, &old_quit, nullptr);
  return outcome;
}

}  // namespace morvik
