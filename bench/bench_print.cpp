// Bench: one VGA screen dump for each printer kind, to /dev/null, of a
// screen drawn full of runs and scattered pixels.
#include <benchmark/benchmark.h>

#include "platform/graph/graph.h"
#include "platform/machine.h"
#include "platform/printer_port.h"
#include "print/printer_kinds.h"
#include "print/printer_select.h"
#include "print/screen_dump.h"

namespace {

void StartVgaScreen() {
  platform::PlatformOptions options;
  options.Lpt[0] = "/dev/null";
  platform::StartTestMachine("", options);
  platform::ResetGraph();
  platform::RegisterDriver(platform::kEgaDriver);
  int driver = platform::kVgaDriver, mode = platform::kVgaHi;
  platform::InitGraph(driver, mode, "");
  // GetMaxX and GetMaxY are the last valid coordinates, hence <=. On row 0, x 48 to 63 passes the
  // first test and makes a run in colour 3, while x = 20 passes only the second and stands alone
  // in colour 1.
  for (int y = 0; y <= platform::GetMaxY(); ++y)
    for (int x = 0; x <= platform::GetMaxX(); ++x)
      if ((x / 16 + y / 9) % 3 == 0 || (x * 7 + y * 13) % 5 == 0)
        platform::PutPixel(x, y, (x / 16 + y / 23 + x * y) % 16);
}

void BM_VgaDump(benchmark::State& state) {
  StartVgaScreen();
  const int kind = static_cast<int>(state.range(0));
  PrinterInUse printer;
  SelectPrinter(printer, kind, PrinterInk::Colours, LptPort::Lpt1);
  // The screen is drawn and the printer selected before the loop, so only the dump is timed.
  for (auto _ : state) DumpGraphicsScreen(printer, platform::kVgaDriver);
  // A kind above PrinterKindCount() gets a fixed label, so its name is not looked up.
  state.SetLabel(kind <= PrinterKindCount() ? GetPrinterKindName(kind).Name
                                            : "kind 5 (stored only)");
  platform::ResetGraph();
}
// DenseRange includes both ends, so kinds 1 to 5 each run separately.
BENCHMARK(BM_VgaDump)->DenseRange(1, 5)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
