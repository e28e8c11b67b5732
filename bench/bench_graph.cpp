// Drawing a full 640 x 480 screen through the graphics library: lines in
// each style, and rows of text in the bitmap font and in both stroked fonts.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/graph/graph.h"
#include "platform/machine.h"

namespace {

using namespace platform;

void StartVga() {
  PlatformOptions options;
  options.DisplayAdapter = Adapter::Vga;
  StartTestMachine("", options);
  ResetGraph();
  RegisterDriver(kEgaDriver);
  RegisterFont(kSmallFont);
  RegisterFont(kTriplexFont);
  int driver = kVgaDriver, mode = kVgaHi;
  InitGraph(driver, mode, "");
}

// A line per row and per column, and diagonals, cycling through the styles.
void BM_FullScreenOfLines(benchmark::State& state) {
  StartVga();
  SetWriteMode(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    int n = 0;
    for (int y = 0; y <= 479; ++y, ++n) {
      SetColor(1 + n % 15);
      SetLineStyle(n % 5, 0x8080, n % 7 == 0 ? kThickWidth : kNormWidth);
      Line(0, y, 639, y);
    }
    for (int x = 0; x <= 639; x += 2, ++n) {
      SetColor(1 + n % 15);
      Line(x, 0, 639 - x, 479);
    }
    benchmark::DoNotOptimize(GetPixel(320, 240));
  }
  state.SetItemsProcessed(state.iterations() * (480 + 320));
}
BENCHMARK(BM_FullScreenOfLines)->Arg(kCopyPut)->Arg(kXorPut);

// Rows of 80 characters filling the screen in the font.
void BM_FullScreenOfText(benchmark::State& state) {
  StartVga();
  const int font = static_cast<int>(state.range(0));
  SetTextStyle(font, kHorizDir, 4);
  if (font == kDefaultFont) SetTextStyle(font, kHorizDir, 1);
  std::string row;
  for (int i = 0; i < 80; ++i) row += static_cast<char>('!' + i % 94);
  const int height = TextHeight(row) + 2;
  int characters = 0;
  for (auto _ : state) {
    ClearDevice();
    characters = 0;
    for (int y = 0; y + height <= 480; y += height, characters += 80) OutTextXY(0, y, row);
    benchmark::DoNotOptimize(GetPixel(320, 240));
  }
  state.SetItemsProcessed(state.iterations() * characters);
}
BENCHMARK(BM_FullScreenOfText)->Arg(kDefaultFont)->Arg(kSmallFont)->Arg(kTriplexFont);

}  // namespace

BENCHMARK_MAIN();
