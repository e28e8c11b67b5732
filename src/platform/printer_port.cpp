#include "platform/printer_port.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include "platform/machine.h"

extern char** environ;

namespace platform {
namespace {

constexpr int kPorts = 3;
constexpr std::size_t kBlockBytes = 4096;

struct PrinterPort {
  bool InJob = false;
  std::uint8_t Status = kPrinterReady;  // kPrinterReady, or the job's fault
  int Fd = -1;
  pid_t Command = -1;  // the command a "|" port feeds, -1 for a file or device
  bool PipeSignalSaved = false;
  struct sigaction PipeSignal = {};  // the SIGPIPE action before the command's job
  std::uint8_t Block[kBlockBytes] = {};
  std::size_t Gathered = 0;
  long Sent = 0;  // bytes of this job taken so far
  // The injected fault: after FaultAfter bytes of the next job, FaultStatus.
  long FaultAfter = -1;
  std::uint8_t FaultStatus = 0;
};

PrinterPort gPorts[kPorts];

bool WriteAll(int fd, const std::uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t n = write(fd, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

// Starts the shell on the command with a pipe to its standard input; its
// output is dropped, as the screen belongs to the program.
bool StartCommand(PrinterPort& port, const std::string& command) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // The command gets the signal actions a shell would give it, whatever the
  // program has set for itself.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  char shell[] = "/bin/sh", dashC[] = "-c";
  std::string text = command;
  char* argv[] = {shell, dashC, text.data(), nullptr};
  pid_t pid = -1;
  const int result = posix_spawn(&pid, "/bin/sh", &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(fds[0]);
  if (result != 0) {
    close(fds[1]);
    return false;
  }
  // A command that ends early must make the writes fail, not end the program.
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  port.PipeSignalSaved = sigaction(SIGPIPE, &ignore, &port.PipeSignal) == 0;
  port.Fd = fds[1];
  port.Command = pid;
  return true;
}

// Opens the port for a new job; the fault status when it cannot be opened.
std::uint8_t OpenPort(PrinterPort& port, int portIndex) {
  const std::string path = PrinterPortPath(portIndex);
  if (path.size() > 1 && path[0] == '|')
    return StartCommand(port, path.substr(1)) ? kPrinterReady : kPrinterIoError;
  // A device is opened as it is; a missing one is not made as a file. The
  // LPTn.PRN file nobody named is no link: one planted there is not followed.
  const bool device = path.starts_with("/dev/");
  const bool named = !gMachine.Options.Lpt[portIndex].empty();
  const int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | (device ? 0 : O_CREAT) |
                    (named ? 0 : O_NOFOLLOW);
  port.Fd = open(path.c_str(), flags, 0644);
  if (port.Fd >= 0) return kPrinterReady;
  return (errno == ENOENT || errno == ENXIO || errno == ENODEV) ? kPrinterTimeOut : kPrinterIoError;
}

bool Flush(PrinterPort& port) {
  const bool written = port.Gathered == 0 || WriteAll(port.Fd, port.Block, port.Gathered);
  port.Gathered = 0;
  return written;
}

}  // namespace

std::string PrinterPortPath(int portIndex) {
  const std::string& given = gMachine.Options.Lpt[portIndex];
  if (!given.empty()) return given;
  return gMachine.StartDirectory + "/LPT" + std::to_string(portIndex + 1) + ".PRN";
}

std::uint8_t PrintCharacter(int portIndex, std::uint8_t character) {
  if (portIndex < 0 || portIndex >= kPorts) return kPrinterTimeOut;
  PrinterPort& port = gPorts[portIndex];
  if (!port.InJob) {
    port.InJob = true;
    port.Sent = 0;
    port.Status = OpenPort(port, portIndex);
  }
  if (port.Status != kPrinterReady) return port.Status;
  if (port.FaultAfter >= 0 && port.Sent >= port.FaultAfter) {
    port.Status = port.FaultStatus;
    port.FaultAfter = -1;
    Flush(port);
    return port.Status;
  }
  ++port.Sent;
  port.Block[port.Gathered++] = character;
  // The first byte goes out at once: it finds a printer that is not there.
  if ((port.Sent == 1 || port.Gathered == kBlockBytes) && !Flush(port))
    port.Status = kPrinterIoError;
  return port.Status;
}

std::uint8_t EndPrinterJob(int portIndex) {
  if (portIndex < 0 || portIndex >= kPorts) return kPrinterTimeOut;
  PrinterPort& port = gPorts[portIndex];
  if (!port.InJob) return kPrinterReady;
  std::uint8_t status = port.Status;
  if (port.Fd >= 0) {
    if (status == kPrinterReady && !Flush(port)) status = kPrinterIoError;
    port.Gathered = 0;
    close(port.Fd);
    port.Fd = -1;
  }
  if (port.Command > 0) {
    int waitStatus = 0;
    pid_t done;
    do {
      done = waitpid(port.Command, &waitStatus, 0);
    } while (done < 0 && errno == EINTR);
    if (done != port.Command || !WIFEXITED(waitStatus) || WEXITSTATUS(waitStatus) != 0)
      status = status == kPrinterReady ? kPrinterIoError : status;
    port.Command = -1;
  }
  if (port.PipeSignalSaved) sigaction(SIGPIPE, &port.PipeSignal, nullptr);
  port.PipeSignalSaved = false;
  port.InJob = false;
  port.Status = kPrinterReady;
  return status;
}

void InjectPrinterFault(int portIndex, long goodBytes, std::uint8_t status) {
  gPorts[portIndex].FaultAfter = goodBytes;
  gPorts[portIndex].FaultStatus = status;
}

void ResetPrinterPorts() {
  for (int i = 0; i < kPorts; ++i) {
    EndPrinterJob(i);
    gPorts[i].FaultAfter = -1;
  }
}

}  // namespace platform
