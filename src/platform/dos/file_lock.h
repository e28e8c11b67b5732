// An advisory lock that one run of the program holds on a file for as long
// as it works on what the file stands for (a data directory). The file names
// the holder (process, host and time) for whoever finds it held. The lock
// goes with the process: a run that ends, or is killed, lets go of it.
#pragma once

#include <string>

namespace platform {

enum class LockOutcome {
  Held,         // this process holds it
  Busy,         // another process held it for the whole wait
  Unavailable,  // no lock can be had there (no such folder, read-only, a file
                // system without locks): the caller goes on without one
};

struct LockHolder {
  long Pid = 0;  // 0 when the file does not say
  std::string Host;
  std::string Since;  // local time the holder took it, YYYY-MM-DD HH:MM:SS
};

// Whether taking the lock writes the file: No for a run that must leave every
// byte as it was (the file is then neither created nor given this process's
// name, so another run refused meanwhile names the one before).
enum class LockWrite { Yes, No };

// Takes the lock on the file at the DOS path (created when missing) and
// writes this process into it, waiting up to waitMs of real time for another
// holder to let go. This process holds one lock at a time: taking a new one
// lets go of the old (which is kept when it is the same file). Busy fills
// holder from the file.
LockOutcome HoldLock(const std::string& dosPath, unsigned waitMs, LockHolder& holder,
                     LockWrite write = LockWrite::Yes);
// Lets go of the lock this process holds, if any.
void ReleaseLock();
// The host path of the file locked now, empty when none is held.
std::string HeldLockPath();

// "process 1234 on HOST since 2027-01-03 04:18:03", as far as it is known.
std::string LockHolderText(const LockHolder& holder);

}  // namespace platform
