#include "platform/dos/file_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/test_machine.h"

namespace {

namespace fs = std::filesystem;
using platform::LockHolder;
using platform::LockOutcome;

class FileLockTest : public TempRootTest {
 protected:
  void SetUp() override {
    StartInRoot("");
    fs::create_directories(fs::path(root_) / "A");
    fs::create_directories(fs::path(root_) / "B");
  }
  void TearDown() override {
    platform::ReleaseLock();
    TempRootTest::TearDown();
  }

  // What another process finds when it tries the lock: its outcome (as a
  // number) in the exit code, the holder it was told of in a file.
  struct Other {
    LockOutcome Outcome = LockOutcome::Unavailable;
    std::string Holder;
  };
  Other TryInOtherProcess(const std::string& dosPath, unsigned waitMs = 0) {
    const std::string told = root_ + "/told.txt";
    const pid_t child = fork();
    if (child == 0) {
      // The copy of the parent's lock that came with the fork is not the
      // child's to hold; closing it leaves the parent holding.
      platform::ReleaseLock();
      LockHolder holder;
      const LockOutcome outcome = platform::HoldLock(dosPath, waitMs, holder);
      std::ofstream(told) << platform::LockHolderText(holder);
      _exit(static_cast<int>(outcome));
    }
    int status = 0;
    waitpid(child, &status, 0);
    Other other;
    other.Outcome = static_cast<LockOutcome>(WEXITSTATUS(status));
    std::ifstream in(told);
    std::getline(in, other.Holder);
    return other;
  }
};

TEST_F(FileLockTest, OneProcessHoldsTheLockAndOthersAreToldWhichOne) {
  LockHolder holder;
  ASSERT_EQ(platform::HoldLock("C:\\A\\RUN.LCK", 0, holder), LockOutcome::Held);
  // The same file under another spelling is the lock already held.
  EXPECT_EQ(platform::HoldLock("C:\\a\\run.lck", 0, holder), LockOutcome::Held);

  const Other other = TryInOtherProcess("C:\\A\\RUN.LCK", 300);
  EXPECT_EQ(other.Outcome, LockOutcome::Busy);
  const std::string pid = "process " + std::to_string(getpid()) + " on ";
  EXPECT_EQ(other.Holder.rfind(pid, 0), 0u) << other.Holder;
  EXPECT_NE(other.Holder.find(" since 20"), std::string::npos) << other.Holder;

  // Moving to another file lets go of the first.
  ASSERT_EQ(platform::HoldLock("C:\\B\\RUN.LCK", 0, holder), LockOutcome::Held);
  EXPECT_EQ(TryInOtherProcess("C:\\A\\RUN.LCK").Outcome, LockOutcome::Held);
  EXPECT_EQ(TryInOtherProcess("C:\\B\\RUN.LCK").Outcome, LockOutcome::Busy);
  platform::ReleaseLock();
  EXPECT_EQ(platform::HeldLockPath(), "");
  EXPECT_EQ(TryInOtherProcess("C:\\B\\RUN.LCK").Outcome, LockOutcome::Held);
}

TEST_F(FileLockTest, AProcessThatEndsLetsGoWithinTheWait) {
  const pid_t child = fork();
  if (child == 0) {
    LockHolder holder;
    if (platform::HoldLock("C:\\A\\RUN.LCK", 0, holder) != LockOutcome::Held) _exit(1);
    usleep(300 * 1000);
    _exit(0);
  }
  // The child has it once its name is in the file.
  const fs::path file = fs::path(root_) / "A" / "RUN.LCK";
  for (int i = 0; i < 200 && !(fs::exists(file) && fs::file_size(file) > 0); ++i) usleep(10000);
  LockHolder holder;
  EXPECT_EQ(platform::HoldLock("C:\\A\\RUN.LCK", 5000, holder), LockOutcome::Held);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(FileLockTest, WhereNoLockCanBeHadTheCallerGoesOnWithout) {
  fs::create_directories(fs::path(root_) / "A" / "DIR.LCK");
  fs::create_symlink(fs::path(root_) / "B" / "TARGET", fs::path(root_) / "A" / "LINK.LCK");
  LockHolder holder;
  ASSERT_EQ(platform::HoldLock("C:\\B\\RUN.LCK", 0, holder), LockOutcome::Held);
  for (const char* path : {"C:\\MISSING\\RUN.LCK", "C:\\A\\DIR.LCK", "C:\\A\\LINK.LCK"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(platform::HoldLock(path, 0, holder), LockOutcome::Unavailable);
    // What the run works on now is elsewhere: the old lock is let go.
    EXPECT_EQ(platform::HeldLockPath(), "");
  }
  EXPECT_FALSE(fs::exists(fs::path(root_) / "B" / "TARGET"));
}

}  // namespace
