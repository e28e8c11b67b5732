// One keystroke in the events editor (the selection moved up or down a list
// of 60 events) and in the historic editor (the cursor moved left or right
// over a share's year of prices). Reported per key: the CPU time of the
// whole editor run divided by its keys, and the bytes the terminal backend
// sends to an 80 x 25 xterm for the keys after the first screen.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "bench_support.h"
#include "core/calendar.h"
#include "entry/events_editor.h"
#include "entry/history_editor.h"
#include "platform/backend.h"
#include "platform/machine.h"
#include "platform/terminal_backend.h"
#include "ui/text_scheme.h"

namespace {

constexpr int kKeys = 4000;
constexpr platform::PcKey kUp{0, 72}, kDown{0, 80}, kLeft{0, 75}, kRight{0, 77}, kEsc{27, 1};

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Plays kKeys keys from keyAt and then Esc; every screen goes through a
// terminal backend writing to a temporary file, whose growth over the keys
// is counted.
class EditorKeys : public platform::Backend {
 public:
  EditorKeys(std::function<platform::PcKey(int)> keyAt, std::string& message)
      : keyAt_(std::move(keyAt)) {
    setenv("LINES", "25", 1);
    setenv("COLUMNS", "80", 1);
    in_ = std::fopen("/dev/null", "r");
    out_ = std::tmpfile();
    if (in_ != nullptr && out_ != nullptr)
      terminal_ = platform::MakeTerminalBackend(in_, out_, "xterm-256color", message);
  }
  ~EditorKeys() override {
    terminal_.reset();
    if (in_ != nullptr) std::fclose(in_);
    if (out_ != nullptr) std::fclose(out_);
  }
  bool Ready() const { return terminal_ != nullptr; }
  long long KeyBytes() const { return lastBytes_ - firstBytes_; }

  bool KeyWaiting() override { return false; }
  platform::PcKey WaitKey() override {
    terminal_->Present();
    if (key_ == 0) firstBytes_ = Written();
    if (key_ == kKeys) lastBytes_ = Written();
    const int key = key_++;
    return key < kKeys ? keyAt_(key) : kEsc;
  }
  void Delay(unsigned) override { terminal_->Present(); }
  std::int64_t ElapsedMs() override { return 0; }
  void Present() override { terminal_->Present(); }
  void Bell() override {}
  void Shutdown() override { terminal_->Shutdown(); }

 private:
  long long Written() const {
    struct stat status {};
    std::fflush(out_);
    return fstat(fileno(out_), &status) == 0 ? static_cast<long long>(status.st_size) : -1;
  }
  std::function<platform::PcKey(int)> keyAt_;
  std::FILE* in_ = nullptr;
  std::FILE* out_ = nullptr;
  std::unique_ptr<platform::Backend> terminal_;
  int key_ = 0;
  long long firstBytes_ = 0;
  long long lastBytes_ = 0;
};

// ACME.SH3 on the roster: a year of prices up to last Friday and 60 events.
void SaveBenchShare(DayNo base) {
  auto share = std::make_unique<ShareData>();
  share->Header.Version.Set(3);
  int n = 0;
  for (int week = 52; week >= 1; --week) {
    for (int day = 1; day <= 5; ++day) {
      ++n;
      share->Records[n].Day.Set(static_cast<DayNo>(base - 7 * week + day));
      share->Records[n].Price.Set(static_cast<Price>(1500 + (n % 37)));
    }
  }
  share->RecordCount = static_cast<std::uint16_t>(n);
  for (int i = 1; i <= 60; ++i) {
    EventRecord& e = share->Events[i];
    e.Code = ekSuspension;
    e.Day.Set(static_cast<DayNo>(base - 400 + 5 * i));
    e.Value1.Set(static_cast<std::uint16_t>(1000 + i));
  }
  share->Header.EventCount.Set(60);
  SaveShare(*share, "ACME.SH3");
  SaveBenchRoster(base, 1, [](int) { return std::string("ACME.SH3"); });
}

void RunEditorKeys(benchmark::State& state, std::function<platform::PcKey(int)> keyAt,
                   bool (*editor)(int, RosterEntry&)) {
  BenchDataFolder folder;
  ResetTextColours();
  ApplyTextScheme();
  const DayNo base = DateToDayNo(28, 6, 92);
  gCalendar.Today = static_cast<DayNo>(base + 3);
  SaveBenchShare(base);

  std::unique_ptr<platform::Backend> headless = std::move(platform::gMachine.ActiveBackend);
  double cpu = 0;
  long long bytes = 0;
  for (auto _ : state) {
    std::string message;
    auto keys = std::make_unique<EditorKeys>(keyAt, message);
    if (!keys->Ready()) {
      state.SkipWithError(message.c_str());
      return;
    }
    EditorKeys& played = *keys;
    platform::gMachine.ActiveBackend = std::move(keys);
    const double start = CpuSeconds();
    editor(1, gWeeksCache.Entry(1));
    cpu += CpuSeconds() - start;
    bytes += played.KeyBytes();
    platform::gMachine.ActiveBackend.reset();
  }
  platform::gMachine.ActiveBackend = std::move(headless);
  const double keys = static_cast<double>(state.iterations()) * kKeys;
  state.counters["cpu_us_per_key"] = cpu / keys * 1e6;
  state.counters["bytes_per_key"] = static_cast<double>(bytes) / keys;
}

void BM_EventsEditorKey(benchmark::State& state) {
  RunEditorKeys(
      state, [](int key) { return key % 2 == 0 ? kUp : kDown; }, EditEvents);
}
BENCHMARK(BM_EventsEditorKey)->Unit(benchmark::kMillisecond);

void BM_HistoryEditorKey(benchmark::State& state) {
  RunEditorKeys(
      state, [](int key) { return key % 2 == 0 ? kLeft : kRight; }, EditHistory);
}
BENCHMARK(BM_HistoryEditorKey)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
