/*
 * Forks a child to run the work, so that a kill ends the child alone and the parent learns the
 * outcome from its wait status or through a pipe.
 */
#include "support/crash_points.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "platform/dos/files.h"

bool RunKilledBeforeDosCall(std::int64_t n, const std::function<void()>& work) {
  const pid_t child = fork();
  if (child == 0) {
    platform::KillBeforeDosCall(n);
    work();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

std::int64_t CountDosCalls(const std::function<void()>& work) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    platform::KillBeforeDosCall(0);
    work();
    const std::int64_t calls = platform::DosCallCount();
    if (write(pipeEnds[1], &calls, sizeof calls) != sizeof calls) _exit(1);
    _exit(0);
  }
  // If the parent kept this write end open, read would block forever on a child that died without
  // writing; closed, it returns 0.
  close(pipeEnds[1]);
  std::int64_t calls = -1;
  if (read(pipeEnds[0], &calls, sizeof calls) != sizeof calls) calls = -1;
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return calls;
}
