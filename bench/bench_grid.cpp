// One keystroke on the Update Prices grid: a cell's price changed (its last
// digit rubbed out and typed anew) and Down to the next row, over a roster of
// twenty shares on a Wednesday: three keys. Reported per edit: the CPU time
// of the whole program's work for it and the bytes the terminal backend
// sends to an 80 x 25 xterm; and the bytes per key.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "bench_support.h"
#include "core/calendar.h"
#include "entry/update_prices.h"
#include "platform/backend.h"
#include "platform/machine.h"
#include "platform/terminal_backend.h"
#include "ui/text_scheme.h"

namespace {

constexpr int kRosterShares = 20;
constexpr int kEdits = 2000;
constexpr int kKeysPerEdit = 3;

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Plays the edits and then leaves the grid abandoning them (Esc, Y); every
// screen the program shows goes through a terminal backend writing to a
// temporary file, whose growth between the first and the last edit is
// counted.
class GridKeys : public platform::Backend {
 public:
  explicit GridKeys(std::string& message) {
    setenv("LINES", "25", 1);
    setenv("COLUMNS", "80", 1);
    in_ = std::fopen("/dev/null", "r");
    out_ = std::tmpfile();
    if (in_ != nullptr && out_ != nullptr)
      terminal_ = platform::MakeTerminalBackend(in_, out_, "xterm-256color", message);
  }
  ~GridKeys() override {
    terminal_.reset();
    if (in_ != nullptr) std::fclose(in_);
    if (out_ != nullptr) std::fclose(out_);
  }
  bool Ready() const { return terminal_ != nullptr; }
  long long EditBytes() const { return lastEditBytes_ - firstEditBytes_; }

  bool KeyWaiting() override { return false; }
  platform::PcKey WaitKey() override {
    terminal_->Present();
    const int edit = key_ / kKeysPerEdit;
    const int step = key_ % kKeysPerEdit;
    if (key_ == 0) firstEditBytes_ = Written();
    if (key_ == kEdits * kKeysPerEdit) lastEditBytes_ = Written();
    ++key_;
    if (edit >= kEdits) return step == 0 ? platform::PcKey{27, 1} : platform::PcKey{'y', 21};
    if (step == 0) return {8, 14};  // Backspace
    // Each lap of the roster types the other last digit, so every edit changes the cell.
    if (step == 1) return {static_cast<std::uint8_t>((edit / kRosterShares) % 2 ? '0' : '1'), 2};
    return {0, 80};  // Down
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
  std::FILE* in_ = nullptr;
  std::FILE* out_ = nullptr;
  std::unique_ptr<platform::Backend> terminal_;
  int key_ = 0;
  long long firstEditBytes_ = 0;
  long long lastEditBytes_ = 0;
};

void BM_GridEditAndMove(benchmark::State& state) {
  BenchDataFolder folder;
  ResetTextColours();
  ApplyTextScheme();
  const DayNo base = DateToDayNo(28, 6, 92);
  gCalendar.Today = static_cast<DayNo>(base + 3);
  gWeeksCache.Roster.Header.Version.Set(3);
  gWeeksCache.Roster.Header.WeekBase.Set(base);
  gWeeksCache.WeekBase = base;
  gWeeksCache.EventCount = 0;
  gWeeksCache.ShareCount = kRosterShares;
  for (int i = 1; i <= kRosterShares; ++i) {
    RosterEntry& entry = gWeeksCache.Entry(i);
    entry.Name = "SHARE" + std::to_string(i) + ".SH3";
    entry.DayPrice[2].Set(1500);
    entry.LastPrice.Set(1500);
  }
  SaveWeeksCache();

  std::unique_ptr<platform::Backend> headless = std::move(platform::gMachine.ActiveBackend);
  double cpu = 0;
  long long bytes = 0;
  for (auto _ : state) {
    std::string message;
    auto keys = std::make_unique<GridKeys>(message);
    if (!keys->Ready()) {
      state.SkipWithError(message.c_str());
      return;
    }
    GridKeys& played = *keys;
    platform::gMachine.ActiveBackend = std::move(keys);
    const double start = CpuSeconds();
    UpdatePrices();
    cpu += CpuSeconds() - start;
    bytes += played.EditBytes();
    platform::gMachine.ActiveBackend.reset();
  }
  platform::gMachine.ActiveBackend = std::move(headless);
  const double edits = static_cast<double>(state.iterations()) * kEdits;
  state.counters["cpu_us_per_edit"] = cpu / edits * 1e6;
  state.counters["bytes_per_edit"] = static_cast<double>(bytes) / edits;
  state.counters["bytes_per_key"] = static_cast<double>(bytes) / (edits * kKeysPerEdit);
}
BENCHMARK(BM_GridEditAndMove)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
