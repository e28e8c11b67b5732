// Turning a 640 x 480 graphics frame into terminal output: time per frame,
// and the bytes sent as the counter "bytes", as Unicode symbols over a
// 100 x 30 terminal and as a sixel image over the same cells at 8 x 16
// pixels each (the picture 4:3 in 800 x 480: 640 x 480). One step of a
// chart's cursor (the line moved by a slot, a few digits of the statistics
// box written again) as symbols, sixels and kitty images: only the cells
// that changed go out; target under 4 KB to a sixel terminal. And what asking
// the terminal what it shows adds to a start: the terminal backend started
// on a pseudo-terminal that never answers and on one that answers at once,
// against a start that asks nothing (symbols forced).
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/graph/graph.h"
#include "platform/graphics_screen.h"
#include "platform/machine.h"
#include "platform/terminal/backend.h"
#include "platform/terminal/graphics.h"

namespace {

using platform::GraphicsScreenState;
using platform::PictureColours;
using platform::PictureForm;

// A chart-like frame: a black field with a grid, a zigzag price line and
// bars of several colours, in the EGA's default palette.
std::unique_ptr<GraphicsScreenState> ChartFrame() {
  static constexpr std::uint32_t kEgaColours[16] = {
      0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
      0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  auto screen = std::make_unique<GraphicsScreenState>();
  screen->Active = true;
  screen->Width = 640;
  screen->Height = 480;
  screen->ColourCount = 16;
  for (int i = 0; i < 16; ++i) screen->PaletteRgb[i] = kEgaColours[i];
  auto put = [&](int x, int y, std::uint8_t colour) {
    if (x >= 0 && x < 640 && y >= 0 && y < 480) screen->Pixels[y * 640 + x] = colour;
  };
  for (int y = 0; y < 480; y += 40)
    for (int x = 0; x < 640; ++x) put(x, y, 8);
  for (int x = 0; x < 640; x += 64)
    for (int y = 0; y < 480; ++y) put(x, y, 8);
  for (int x = 0; x < 640; ++x) {
    int y = 240 + ((x / 16) % 2 == 0 ? x % 16 : 16 - x % 16) * 6 - (x / 4);
    put(x, y, 14);
    put(x, y + 1, 14);
  }
  for (int bar = 0; bar < 64; ++bar) {
    int height = 20 + (bar * 37) % 100;
    for (int y = 480 - height; y < 480; ++y)
      for (int x = bar * 10 + 2; x < bar * 10 + 8; ++x)
        put(x, y, static_cast<std::uint8_t>(1 + bar % 15));
  }
  screen->Changes = 1;
  return screen;
}

// The bytes sent over the run, as the counter "bytes" per iteration.
void CountBytes(benchmark::State& state, long long bytes) {
  state.counters["bytes"] =
      benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}

// A 100 x 30 terminal in direct colour, its cells 8 x 16 pixels as it says.
platform::TerminalPicture Terminal100x30(PictureForm form) {
  platform::TerminalPicture picture;
  picture.Form = form;
  picture.Colours = PictureColours::Direct;
  picture.Columns = 100;
  picture.Rows = 30;
  picture.CellsMeasured = true;
  return picture;
}

void Convert(benchmark::State& state, PictureForm form) {
  auto screen = ChartFrame();
  platform::TerminalGraphics graphics;
  graphics.SetPicture(Terminal100x30(form));
  long long bytes = 0;
  std::string out;
  for (auto _ : state) {
    out.clear();
    graphics.Forget();  // every frame in full, as after a change
    if (!graphics.Frame(*screen, out)) {
      state.SkipWithError("no frame came out");
      break;
    }
    bytes += static_cast<long long>(out.size());
    benchmark::DoNotOptimize(out.data());
  }
  CountBytes(state, bytes);
}

void BM_FrameAsSymbols(benchmark::State& state) { Convert(state, PictureForm::Symbols); }
BENCHMARK(BM_FrameAsSymbols)->Unit(benchmark::kMillisecond);

// The first frame a run shows as symbols: nothing drawn before it.
void BM_FirstFrameAsSymbols(benchmark::State& state) {
  auto screen = ChartFrame();
  long long bytes = 0;
  std::string out;
  for (auto _ : state) {
    state.PauseTiming();
    auto graphics = std::make_unique<platform::TerminalGraphics>();
    graphics->SetPicture(Terminal100x30(PictureForm::Symbols));
    out.clear();
    state.ResumeTiming();
    if (!graphics->Frame(*screen, out)) {
      state.SkipWithError("no frame came out");
      break;
    }
    bytes += static_cast<long long>(out.size());
    state.PauseTiming();
    graphics.reset();
    state.ResumeTiming();
  }
  CountBytes(state, bytes);
}
BENCHMARK(BM_FirstFrameAsSymbols)->Unit(benchmark::kMillisecond);

void BM_FrameAsSixels(benchmark::State& state) { Convert(state, PictureForm::Sixel); }
BENCHMARK(BM_FrameAsSixels)->Unit(benchmark::kMillisecond);

// A frame that did not change: what a delay loop costs.
void BM_UnchangedFrame(benchmark::State& state) {
  auto screen = ChartFrame();
  platform::TerminalGraphics graphics;
  graphics.SetPicture(Terminal100x30(PictureForm::Symbols));
  std::string out;
  graphics.Frame(*screen, out);
  long long bytes = 0;
  for (auto _ : state) {
    out.clear();
    ++screen->Changes;  // drawn again, to the same pixels
    graphics.Frame(*screen, out);
    bytes += static_cast<long long>(out.size());
  }
  CountBytes(state, bytes);
}
BENCHMARK(BM_UnchangedFrame);

// A chart's frame on VGA as the graphics library draws it, with a
// statistics box of 18 x 10 characters of the 8 x 8 font at the top left
// and the cursor, a one-pixel line, down the chart; and the frame after one
// step of the cursor: the line a slot (2 pixels) on, and the date and three
// of the values in the box written again with a few digits changed.
struct CursorStep {
  std::unique_ptr<GraphicsScreenState> Screens[2];
  std::vector<platform::TextLogEntry> Texts[2];
};

CursorStep& TheCursorStep() {
  static CursorStep step = [] {
    using namespace platform;
    CursorStep made;
    StartTestMachine("");
    ResetGraph();
    RegisterDriver(kEgaDriver);
    int driver = kDetect, mode = 0;
    InitGraph(driver, mode, "");
    auto chart = ChartFrame();
    std::copy_n(chart->Pixels, 640 * 480, gGraphicsScreen.Pixels);
    ++gGraphicsScreen.Changes;

    constexpr int kLeft = 8, kTop = 8, kLineStep = 10, kCursorX = 400, kSlot = 2;
    SetFillStyle(kSolidFill, 0);
    Bar(kLeft - 4, kTop - 4, kLeft + 18 * 8 + 4, kTop + 10 * kLineStep + 2);
    SetColor(15);
    const char* const lines[10] = {"Date      21/08/98", "Close       123.45", "MA 5        121.07",
                                   "MA 20       119.80", "MA 50       117.33", "Mom 3        +2.10",
                                   "% Chg 5      +1.52", "Rel 20      101.20", "Chan hi     130.00",
                                   "Chan lo     110.00"};
    for (int line = 0; line < 10; ++line) OutTextXY(kLeft, kTop + line * kLineStep, lines[line]);
    // The cursor: drawn over the chart, and taken off again by putting the
    // chart's pixels back.
    auto cursor = [&](int x, bool shown) {
      for (int y = 120; y < 470; ++y) PutPixel(x, y, shown ? 13 : chart->Pixels[y * 640 + x]);
    };
    cursor(kCursorX, true);
    auto keep = [&](int at) {
      made.Screens[at] = std::make_unique<GraphicsScreenState>(gGraphicsScreen);
      made.Texts[at] = gGraph.TextLog;
    };
    keep(0);

    cursor(kCursorX, false);
    cursor(kCursorX + kSlot, true);
    const std::pair<int, const char*> changed[] = {{0, "Date      24/08/98"},
                                                   {1, "Close       124.10"},
                                                   {2, "MA 5        121.33"},
                                                   {5, "Mom 3        +2.65"}};
    for (auto [line, text] : changed) {
      SetFillStyle(kSolidFill, 0);
      Bar(kLeft, kTop + line * kLineStep, kLeft + 18 * 8 - 1, kTop + line * kLineStep + 7);
      OutTextXY(kLeft, kTop + line * kLineStep, text);
    }
    keep(1);
    ResetGraph();
    return made;
  }();
  return step;
}

// Steps the cursor to and fro, one frame a step; as symbols, with the
// statistics box's texts drawn as characters, or (withTexts false) the
// picture's symbols alone.
void StepCursor(benchmark::State& state, PictureForm form, bool withTexts = true) {
  CursorStep& step = TheCursorStep();
  platform::TerminalGraphics graphics;
  graphics.SetPicture(Terminal100x30(form));
  std::string out;
  // Each frame another change, as the program's drawing would make it.
  std::uint64_t changes = 0;
  auto frame = [&](int at) {
    out.clear();
    GraphicsScreenState& screen = *step.Screens[at];
    screen.Changes = ++changes;
    return withTexts ? graphics.Frame(screen, out, step.Texts[at]) : graphics.Frame(screen, out);
  };
  frame(0);
  long long bytes = 0;
  int at = 0;
  for (auto _ : state) {
    at ^= 1;
    if (!frame(at)) {
      state.SkipWithError("the step sent nothing");
      break;
    }
    bytes += static_cast<long long>(out.size());
  }
  CountBytes(state, bytes);
}

void BM_CursorStepAsSymbols(benchmark::State& state) { StepCursor(state, PictureForm::Symbols); }
BENCHMARK(BM_CursorStepAsSymbols)->Unit(benchmark::kMicrosecond);

void BM_CursorStepAsSymbolsWithoutTexts(benchmark::State& state) {
  StepCursor(state, PictureForm::Symbols, false);
}
BENCHMARK(BM_CursorStepAsSymbolsWithoutTexts)->Unit(benchmark::kMicrosecond);

void BM_CursorStepAsSixels(benchmark::State& state) { StepCursor(state, PictureForm::Sixel); }
BENCHMARK(BM_CursorStepAsSixels)->Unit(benchmark::kMicrosecond);

void BM_CursorStepAsKitty(benchmark::State& state) { StepCursor(state, PictureForm::Kitty); }
BENCHMARK(BM_CursorStepAsKitty)->Unit(benchmark::kMicrosecond);

// A 100 x 30 pseudo-terminal whose other end reads all the program writes
// and, when it answers, replies to the device attributes query (the last of
// each round) as a sixel terminal does, with its window's pixels first.
class PseudoTerminal {
 public:
  explicit PseudoTerminal(bool answers) : answers_(answers) {
    winsize size{};
    size.ws_row = 30;
    size.ws_col = 100;
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
    reader_ = std::thread([this] { Serve(); });
  }
  ~PseudoTerminal() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }
  int Slave() const { return slave_; }

 private:
  void Serve() {
    static constexpr char kReply[] = "\x1b[4;480;800t\x1b[?63;1;2;4;6;9;15;22c";
    char buffer[65536];
    std::string tail;
    while (!stop_) {
      pollfd ready{master_, POLLIN, 0};
      if (poll(&ready, 1, 2) <= 0) continue;
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) continue;
      tail.append(buffer, static_cast<std::size_t>(n));
      if (answers_ && tail.find("\x1b[c") != std::string::npos) {
        if (write(master_, kReply, sizeof kReply - 1) < 0) return;
      }
      tail.erase(0, tail.size() > 2 ? tail.size() - 2 : 0);
    }
  }

  bool answers_;
  int master_ = -1, slave_ = -1;
  std::thread reader_;
  std::atomic<bool> stop_{false};
};

void StartOn(benchmark::State& state, bool answers, platform::GraphicsChoice choice) {
  // A plain terminal, not one inside a multiplexer.
  unsetenv("TMUX");
  unsetenv("STY");
  setenv("LINES", "30", 1);
  setenv("COLUMNS", "100", 1);
  platform::gMachine.Options.Graphics = choice;
  PseudoTerminal terminal(answers);
  for (auto _ : state) {
    std::FILE* in = fdopen(dup(terminal.Slave()), "r");
    std::FILE* out = fdopen(dup(terminal.Slave()), "w");
    std::string message;
    auto backend = platform::MakeTerminalBackend(in, out, "xterm-256color", message);
    if (!backend) {
      state.SkipWithError(message.c_str());
      break;
    }
    backend.reset();
    std::fclose(in);
    std::fclose(out);
  }
  platform::gMachine.Options.Graphics = platform::GraphicsChoice::Auto;
}

void BM_StartAskingNothing(benchmark::State& state) {
  StartOn(state, false, platform::GraphicsChoice::Symbols);
}
BENCHMARK(BM_StartAskingNothing)->Unit(benchmark::kMillisecond);

void BM_StartOnATerminalThatNeverAnswers(benchmark::State& state) {
  StartOn(state, false, platform::GraphicsChoice::Auto);
}
BENCHMARK(BM_StartOnATerminalThatNeverAnswers)->Unit(benchmark::kMillisecond);

void BM_StartOnATerminalThatAnswers(benchmark::State& state) {
  StartOn(state, true, platform::GraphicsChoice::Auto);
}
BENCHMARK(BM_StartOnATerminalThatAnswers)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
