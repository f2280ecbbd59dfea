// peak_rss CMD ARGS...: runs the command and prints the peak resident set of
// the child in KiB. Built static and tiny, so that the pages of the measuring
// process itself (which the kernel counts for the child until its exec) stay
// negligible.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv, char** envp) {
  if (argc < 2) return 2;
  pid_t pid = fork();
  if (pid == 0) {
    execve(argv[1], argv + 1, envp);
    _exit(127);
  }
  int st = 0;
  struct rusage ru {};
  wait4(pid, &st, 0, &ru);
  std::printf("%ld\n", ru.ru_maxrss);
  return 0;
}
