// Bytes the terminal backend sends to the terminal for the main menu: one
// move of the highlight (only the changed cells should go out) and a full
// repaint. Reported as the counter "bytes" per iteration.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/terminal/backend.h"
#include "platform/video.h"

namespace {

using platform::gVideo;
using platform::kTextColumns;
using platform::kTextRows;

constexpr std::string_view kItems[6] = {"Analyze", "Update Prices", "TimeSaver",
                                        "Info",    "Customise",     "Exit"};

void PutCell(int row, int column, std::uint8_t character, std::uint8_t attribute) {
  int cell = (row * kTextColumns + column) * 2;
  gVideo.Text[cell] = character;
  gVideo.Text[cell + 1] = attribute;
}

// The main menu's screen with item `current` (0-based) highlighted: banner,
// double rule, the bar of six items, blank rows below.
void FillMainMenu(int current) {
  for (int column = 0; column < kTextColumns; ++column) {
    PutCell(0, column, ' ', 0x70);
    PutCell(1, column, 205, 0x70);
    PutCell(2, column, 0, 0x70);
    for (int row = 3; row < kTextRows; ++row) PutCell(row, column, ' ', 0x9E);
  }
  std::string_view banner = "  Stockwright Version 2.01s";
  for (std::size_t i = 0; i < banner.size(); ++i)
    PutCell(0, static_cast<int>(i), static_cast<std::uint8_t>(banner[i]), 0x70);
  std::string_view reference = "SW/KMT201s";
  for (std::size_t i = 0; i < reference.size(); ++i)
    PutCell(0, 68 + static_cast<int>(i), static_cast<std::uint8_t>(reference[i]), 0x70);
  int column = 0;
  for (int item = 0; item < 6; ++item) {
    column += 5;
    for (std::size_t i = 0; i < kItems[item].size(); ++i, ++column) {
      std::uint8_t attribute = item == current ? 0x4F : i == 0 ? 0x74 : 0x70;
      PutCell(2, column, static_cast<std::uint8_t>(kItems[item][i]), attribute);
    }
  }
  platform::SetCursorType(0x20, 0);  // hidden, as the menu has it
}

// The backend on a temporary file standing for an 80 x 25 xterm.
class MeasuredTerminal {
 public:
  bool Open(std::string& message) {
    // ncurses takes the size of a terminal that is not a tty from these.
    setenv("LINES", "25", 1);
    setenv("COLUMNS", "80", 1);
    in_ = std::fopen("/dev/null", "r");
    out_ = std::tmpfile();
    if (in_ == nullptr || out_ == nullptr) {
      message = "cannot open the files for the terminal";
      return false;
    }
    backend_ = platform::MakeTerminalBackend(in_, out_, "xterm-256color", message);
    return backend_ != nullptr;
  }
  ~MeasuredTerminal() {
    backend_.reset();
    if (in_ != nullptr) std::fclose(in_);
    if (out_ != nullptr) std::fclose(out_);
  }
  platform::Backend& Backend() { return *backend_; }
  long long Written() {
    struct stat status {};
    std::fflush(out_);
    return fstat(fileno(out_), &status) == 0 ? static_cast<long long>(status.st_size) : -1;
  }

 private:
  std::FILE* in_ = nullptr;
  std::FILE* out_ = nullptr;
  std::unique_ptr<platform::Backend> backend_;
};

void BM_HighlightMove(benchmark::State& state) {
  platform::ResetVideo(false);
  MeasuredTerminal terminal;
  std::string message;
  if (!terminal.Open(message)) {
    state.SkipWithError(message.c_str());
    return;
  }
  int current = 0;
  FillMainMenu(current);
  terminal.Backend().Present();
  long long bytes = 0;
  for (auto _ : state) {
    current = (current + 1) % 6;
    FillMainMenu(current);
    long long before = terminal.Written();
    terminal.Backend().Present();
    bytes += terminal.Written() - before;
  }
  state.counters["bytes"] =
      benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HighlightMove);

void BM_FullRepaint(benchmark::State& state) {
  platform::ResetVideo(false);
  FillMainMenu(0);
  long long bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto terminal = std::make_unique<MeasuredTerminal>();
    std::string message;
    if (!terminal->Open(message)) {
      state.SkipWithError(message.c_str());
      break;
    }
    long long before = terminal->Written();
    state.ResumeTiming();
    terminal->Backend().Present();
    state.PauseTiming();
    bytes += terminal->Written() - before;
    terminal.reset();
    state.ResumeTiming();
  }
  state.counters["bytes"] =
      benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FullRepaint);

}  // namespace

BENCHMARK_MAIN();
