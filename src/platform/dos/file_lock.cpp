/*
 * Keeps one flock lock for the process, recorded in gHeld as an open descriptor and its host path.
 * HoldLock opens the new file, tries for its lock until the wait is over, and only then gives up
 * the old one and writes its own name into the file. A Busy result therefore leaves the earlier
 * lock in place, while Unavailable releases it.
 */
#include "platform/dos/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "platform/dos/files.h"

namespace platform {

namespace {

struct HeldLock {
  int Fd = -1;
  std::string Path;
};

HeldLock gHeld;

constexpr auto kRetryEvery = std::chrono::milliseconds(100);

std::string HostName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return "";
  return name;
}

std::string LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

void WriteHolder(int fd) {
  const std::string host = HostName();
  // The dash keeps the host's place in the line, so the date and time are not read as a host;
  // ReadHolder turns it back into an empty name.
  const std::string line = std::to_string(static_cast<long>(getpid())) + " " +
                           (host.empty() ? "-" : host) + " " + LocalTimeNow() + "\n";
  // A lock file that cannot be written (a read-only one) still locks.
  if (ftruncate(fd, 0) != 0) return;
  const ssize_t written = pwrite(fd, line.data(), line.size(), 0);
  static_cast<void>(written);
}

LockHolder ReadHolder(int fd) {
  LockHolder holder;
  char text[512] = {};
  const ssize_t n = pread(fd, text, sizeof text - 1, 0);
  if (n <= 0) return holder;
  long pid = 0;
  char host[256] = {}, day[16] = {}, time[16] = {};
  // A line cut short still gives what it holds: "1234 HOST" fills two fields, so Since stays
  // empty.
  const int fields = std::sscanf(text, "%ld %255s %15s %15s", &pid, host, day, time);
  if (fields >= 1 && pid > 0) holder.Pid = pid;
  if (fields >= 2 && std::string(host) != "-") holder.Host = host;
  if (fields >= 4) holder.Since = std::string(day) + " " + time;
  return holder;
}

bool SameFile(int a, int b) {
  struct stat sa, sb;
  return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

int OpenLockFile(const std::string& host, LockWrite write) {
  int fd = -1;
  if (write == LockWrite::Yes)
    fd = open(host.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
  // A read-only lock file still locks.
  const bool readOnly =
      write == LockWrite::No || (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM));
  // Without O_CREAT a missing file is not made, and HoldLock reports Unavailable.
  if (fd < 0 && readOnly) fd = open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

LockOutcome HoldLock(const std::string& dosPath, unsigned waitMs, LockHolder& holder,
                     LockWrite write) {
  holder = LockHolder{};
  const std::string host = HostPath(dosPath);
  const int fd = OpenLockFile(host, write);
  if (fd < 0) {
    ReleaseLock();  // what is worked on now is elsewhere
    return LockOutcome::Unavailable;
  }
  // flock belongs to the open file, not the process: a second descriptor on the same file would be
  // refused by this process's own lock. Closing the new one leaves the held lock alone.
  if (gHeld.Fd >= 0 && SameFile(fd, gHeld.Fd)) {
    close(fd);
    return LockOutcome::Held;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) break;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) {
      close(fd);
      ReleaseLock();
      return LockOutcome::Unavailable;
    }
    // Checked after a failed try, so waitMs 0 still tries once, and 250 tries at about 0, 100, 200
    // and 300 ms before Busy.
    if (std::chrono::steady_clock::now() >= deadline) {
      holder = ReadHolder(fd);
      close(fd);
      return LockOutcome::Busy;
    }
    std::this_thread::sleep_for(kRetryEvery);
  }
  // Must come before gHeld is filled, since it closes the descriptor recorded there and clears the
  // record.
  ReleaseLock();
  // Written only under the lock, so a waiting run never overwrites the holder's name.
  if (write == LockWrite::Yes) WriteHolder(fd);
  gHeld.Fd = fd;
  gHeld.Path = host;
  return LockOutcome::Held;
}

void ReleaseLock() {
  if (gHeld.Fd < 0) return;
  // Closing the only descriptor ends the lock; the file stays, so that a run
  // waiting on it keeps the same file as everyone else.
  close(gHeld.Fd);
  gHeld = HeldLock{};
}

std::string HeldLockPath() { return gHeld.Path; }

std::string LockHolderText(const LockHolder& holder) {
  std::string text = holder.Pid > 0 ? "process " + std::to_string(holder.Pid) : "another process";
  if (!holder.Host.empty()) text += " on " + holder.Host;
  if (!holder.Since.empty()) text += " since " + holder.Since;
  return text;
}

}  // namespace platform
