// Stockwright: parses the platform's options, brings the machine up and
// hands over to the start-up sequence.
#include <cstdio>

#include "platform/machine.h"
#include "platform/options.h"
#include "platform/output_text.h"
#include "shell/chart_picture.h"
#include "shell/command_line.h"
#include "shell/import_prices.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
  platform::PlatformOptions options;
  std::string message;
  switch (platform::ParseCommandLine(argc, argv, options, message)) {
    case platform::ParseOutcome::PrintedAndExit:
      std::fputs(message.c_str(), stdout);
      return 0;
    case platform::ParseOutcome::BadUsage:
      // The reason and the usage line, the program's own (two lines).
      std::fprintf(stderr, "%s\n", message.c_str());
      return 2;
    case platform::ParseOutcome::Run:
      break;
  }
  if (!options.Chart.empty()) {
    // The chart is drawn on the headless machine's graphics screen, which
    // no terminal shows.
    platform::StartTestMachine("", options);
    platform::Halt(RunChartWithoutScreen(options));
  }
  if (!options.Export.empty()) {
    platform::StartTestMachine("", options);
    platform::Halt(RunExportWithoutScreen(options.Export));
  }
  if (!options.ImportPrices.empty()) {
    platform::StartTestMachine("", options);
    platform::Halt(RunPriceImportWithoutScreen(
        {.File = options.ImportPrices, .DryRun = options.DryRun, .Create = options.Create}));
  }
  if (options.ListShares) {
    platform::StartTestMachine("", options);
    platform::Halt(RunListSharesWithoutScreen());
  }
  if (options.TimeSaver) {
    // No terminal: a headless machine with no keys, which nothing waits on
    // because every report goes to standard error.
    platform::StartTestMachine("", options);
    platform::Halt(RunTimeSaverWithoutScreen());
  }
  if (int exitCode = ClaimDataDirectoryBeforeStart(options); exitCode != 0) return exitCode;
  if (int exitCode = platform::StartMachine(options, message); exitCode != 0) {
    // One line, which may quote the key script.
    std::fprintf(stderr, "%s\n", platform::PrintableText(message).c_str());
    return exitCode;
  }
  RunStockwright(options.Quick ? StartPace::Quick : StartPace::Full);
  platform::Halt(0);
}
