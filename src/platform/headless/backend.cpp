#include "platform/headless/backend.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

#include "platform/headless/key_script.h"
#include "platform/headless/snapshot.h"
#include "platform/machine.h"
#include "platform/output_text.h"

namespace platform {
namespace {

constexpr int kScriptUsedUpExitCode = 99;
constexpr int kSnapshotFailedExitCode = 1;

SnapshotWriter gSnapshotWriter = nullptr;  // nullptr = text snapshots
int gBellCount = 0;

// Plays the script against virtual time. Items run strictly in order; the
// front item decides what happens next:
// - an untimed item waits until the program blocks reading a key with an
//   empty type-ahead;
// - a timed item falls due WaitMs after the previous item happened, and
//   happens then: in the middle of a delay, or when a blocking read moves
//   the clock on to it.
// After every call the front item is either untimed or due in the future.
class HeadlessBackend final : public Backend {
 public:
  HeadlessBackend(std::vector<ScriptItem> items, std::string snapDir)
      : items_(std::move(items)), snapDir_(std::move(snapDir)) {
    RunDueItems(now_);  // items timed <wait 0> from the start
  }

  bool KeyWaiting() override { return !typeAhead_.empty(); }

  PcKey WaitKey() override {
    for (;;) {
      if (!typeAhead_.empty()) {
        PcKey key = typeAhead_.front();
        typeAhead_.pop_front();
        return key;
      }
      if (next_ == items_.size()) {
        Snapshot("end");
        Halt(kScriptUsedUpExitCode);
      }
      const ScriptItem& item = items_[next_];
      if (item.Timed) now_ = std::max(now_, lastMoment_ + item.WaitMs);
      PerformNext();
      RunDueItems(now_);
    }
  }

  void Delay(unsigned ms) override {
    const std::int64_t end = now_ + ms;
    RunDueItems(end);
    now_ = end;
  }

  std::int64_t ElapsedMs() override { return now_; }
  void Present() override {}
  void Bell() override { ++gBellCount; }
  void Shutdown() override {}

 private:
  // Performs, each at its own moment, the timed items due by limit.
  void RunDueItems(std::int64_t limit) {
    while (next_ < items_.size() && items_[next_].Timed &&
           lastMoment_ + items_[next_].WaitMs <= limit) {
      now_ = std::max(now_, lastMoment_ + items_[next_].WaitMs);
      PerformNext();
    }
  }

  // Performs the front item at the current moment.
  void PerformNext() {
    const ScriptItem& item = items_[next_++];
    switch (item.What) {
      case ScriptItem::Kind::Keys:
        // Script keys are never dropped: the type-ahead grows past the PC's
        // 15 keys when a script queues more, and holds at most the script.
        typeAhead_.insert(typeAhead_.end(), item.Keys.begin(), item.Keys.end());
        break;
      case ScriptItem::Kind::Snap:
        Snapshot(item.Name);
        break;
      case ScriptItem::Kind::Pause:
        break;
    }
    lastMoment_ = now_;
  }

  // A snapshot that cannot be written ends the run at once: whoever reads
  // the snapshots would otherwise compare against files that are not there.
  void Snapshot(const std::string& name) {
    const SnapshotWriter writer = gSnapshotWriter ? gSnapshotWriter : WriteTextSnapshot;
    errno = 0;
    if (writer(snapDir_, name)) return;
    const int error = errno;
    std::fprintf(stderr, "stockwright: cannot write the snapshot %s in %s%s%s\n",
                 PrintableText(name).c_str(), PrintableText(snapDir_).c_str(),
                 error != 0 ? ": " : "", error != 0 ? std::strerror(error) : "");
    Halt(kSnapshotFailedExitCode);
  }

  std::vector<ScriptItem> items_;
  std::size_t next_ = 0;  // the front item
  std::deque<PcKey> typeAhead_;
  std::int64_t now_ = 0;         // the virtual clock
  std::int64_t lastMoment_ = 0;  // when the previous item happened
  std::string snapDir_;
};

}  // namespace

std::unique_ptr<Backend> MakeHeadlessBackend(const std::string& script, const std::string& snapDir,
                                             std::string& message) {
  std::vector<ScriptItem> items;
  if (!ParseKeyScript(script, items, message)) {
    message = "stockwright: " + message;
    return nullptr;
  }
  gSnapshotWriter = nullptr;
  gBellCount = 0;
  return std::make_unique<HeadlessBackend>(std::move(items), snapDir);
}

void SetSnapshotWriter(SnapshotWriter writer) { gSnapshotWriter = writer; }

int HeadlessBellCount() { return gBellCount; }

}  // namespace platform
