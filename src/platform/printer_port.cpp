#include "platform/printer_port.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <thread>
#include <vector>

#include "platform/machine.h"

extern char** environ;

namespace platform {
namespace {

constexpr int kPorts = 3;
constexpr std::size_t kBlockBytes = 4096;
// A printer that takes no byte for this long has timed out, as the PC's
// printer service gives up on one that stays busy.
constexpr auto kPrinterPatience = std::chrono::seconds(3);
// How long a command is given to end once its input is closed, so that its
// failure still counts as the job's fault; after that it is left to finish.
constexpr auto kCommandEndPatience = std::chrono::seconds(2);
constexpr auto kPollPause = std::chrono::milliseconds(10);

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
// Commands whose input has ended but which had not ended themselves; each is
// reaped once it has, when a later job starts or ends.
std::vector<pid_t> gLeftRunning;

void ReapLeftRunning() {
  std::erase_if(gLeftRunning, [](pid_t pid) {
    int waitStatus = 0;
    const pid_t done = waitpid(pid, &waitStatus, WNOHANG);
    return done == pid || (done < 0 && errno == ECHILD);
  });
}

// Writes the bytes to the port's descriptor (non-blocking): kPrinterReady,
// kPrinterTimeOut when the printer took nothing for kPrinterPatience, or
// kPrinterIoError.
std::uint8_t WriteAll(int fd, const std::uint8_t* bytes, std::size_t count) {
  auto deadline = std::chrono::steady_clock::now() + kPrinterPatience;
  bool saidReady = false;  // the last wait ended with the port ready
  while (count > 0) {
    const ssize_t n = write(fd, bytes, count);
    if (n > 0) {
      bytes += n;
      count -= static_cast<std::size_t>(n);
      deadline = std::chrono::steady_clock::now() + kPrinterPatience;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return kPrinterIoError;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return kPrinterTimeOut;
    // A device without a wait of its own reports ready at once: pause.
    if (saidReady) std::this_thread::sleep_for(kPollPause);
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
    pollfd waitFor = {fd, POLLOUT, 0};
    saidReady = poll(&waitFor, 1, static_cast<int>(left.count())) > 0;
  }
  return kPrinterReady;
}

// Waits a while for the command to end: true with its status when it did.
bool AwaitCommand(pid_t pid, int& waitStatus) {
  const auto deadline = std::chrono::steady_clock::now() + kCommandEndPatience;
  for (;;) {
    const pid_t done = waitpid(pid, &waitStatus, WNOHANG);
    if (done == pid) return true;
    if (done < 0 && errno != EINTR) return false;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollPause);
  }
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
  // Its own process group: what it starts can be ended with it.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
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

std::uint8_t Flush(PrinterPort& port) {
  const std::uint8_t status =
      port.Gathered == 0 ? kPrinterReady : WriteAll(port.Fd, port.Block, port.Gathered);
  port.Gathered = 0;
  return status;
}

}  // namespace

std::string PrinterPortName(int portIndex) {
  const std::string& given = gMachine.Options.Lpt[portIndex];
  return given.empty() ? "LPT" + std::to_string(portIndex + 1) + ".PRN" : given;
}

std::string PrinterPortPath(int portIndex) {
  const std::string name = PrinterPortName(portIndex);
  return gMachine.Options.Lpt[portIndex].empty() ? gMachine.StartDirectory + "/" + name : name;
}

std::uint8_t PrintCharacter(int portIndex, std::uint8_t character) {
  if (portIndex < 0 || portIndex >= kPorts) return kPrinterTimeOut;
  PrinterPort& port = gPorts[portIndex];
  if (!port.InJob) {
    ReapLeftRunning();
    port.InJob = true;
    port.Sent = 0;
    port.Status = OpenPort(port, portIndex);
    // A device or pipe that takes nothing times out instead of blocking.
    if (port.Fd >= 0) fcntl(port.Fd, F_SETFL, fcntl(port.Fd, F_GETFL) | O_NONBLOCK);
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
  if (port.Sent == 1 || port.Gathered == kBlockBytes) port.Status = Flush(port);
  return port.Status;
}

std::uint8_t EndPrinterJob(int portIndex) {
  if (portIndex < 0 || portIndex >= kPorts) return kPrinterTimeOut;
  PrinterPort& port = gPorts[portIndex];
  if (!port.InJob) return kPrinterReady;
  std::uint8_t status = port.Status;
  if (port.Fd >= 0) {
    if (status == kPrinterReady) status = Flush(port);
    port.Gathered = 0;
    close(port.Fd);
    port.Fd = -1;
  }
  if (port.Command > 0) {
    // A command still running after its input ended (one that never reads,
    // or a slow spooler) is left to finish on its own; a job that failed
    // already does not wait for it at all.
    int waitStatus = 0;
    if (status != kPrinterReady || !AwaitCommand(port.Command, waitStatus)) {
      gLeftRunning.push_back(port.Command);
    } else if (!WIFEXITED(waitStatus) || WEXITSTATUS(waitStatus) != 0) {
      status = kPrinterIoError;
    }
    port.Command = -1;
  }
  ReapLeftRunning();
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

int PrinterCommandsLeftRunning() {
  ReapLeftRunning();
  return static_cast<int>(gLeftRunning.size());
}

void ResetPrinterPorts() {
  for (int i = 0; i < kPorts; ++i) {
    EndPrinterJob(i);
    gPorts[i].FaultAfter = -1;
  }
  for (pid_t pid : gLeftRunning) kill(-pid, SIGKILL);
  for (pid_t pid : gLeftRunning) waitpid(pid, nullptr, 0);
  gLeftRunning.clear();
}

}  // namespace platform
