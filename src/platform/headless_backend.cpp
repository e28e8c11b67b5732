#include "platform/headless_backend.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <utility>
#include <vector>

#include "platform/key_script.h"
#include "platform/machine.h"
#include "platform/snapshot.h"

namespace platform {
namespace {

constexpr int kScriptUsedUpExitCode = 99;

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

  void Snapshot(const std::string& name) {
    const SnapshotWriter writer = gSnapshotWriter ? gSnapshotWriter : WriteTextSnapshot;
    if (writer(snapDir_, name) || reportedSnapFailure_) return;
    // Told once: a missing snap folder would otherwise repeat it for every snapshot.
    std::fprintf(stderr, "stockwright: cannot write the snapshot %s in %s\n", name.c_str(),
                 snapDir_.c_str());
    reportedSnapFailure_ = true;
  }

  std::vector<ScriptItem> items_;
  std::size_t next_ = 0;  // the front item
  std::deque<PcKey> typeAhead_;
  std::int64_t now_ = 0;         // the virtual clock
  std::int64_t lastMoment_ = 0;  // when the previous item happened
  std::string snapDir_;
  bool reportedSnapFailure_ = false;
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
