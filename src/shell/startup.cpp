#include "shell/startup.h"

#include <cstdio>
#include <memory>
#include <string>

#include "analyse/timesaver_scan.h"
#include "analysis/mood.h"
#include "chart/chart_graphics.h"
#include "core/calendar.h"
#include "core/error_window.h"
#include "core/machine_speed.h"
#include "core/profile.h"
#include "core/runtime_errors.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/output_text.h"
#include "print/printer_select.h"
#include "shell/command_line.h"
#include "shell/info_screens.h"
#include "shell/main_menu.h"
#include "shell/title_screen.h"
#include "store/weeks_cache.h"
#include "ui/screen.h"
#include "ui/text_scheme.h"

namespace {

// How long the title screen stays after the settings are applied.
constexpr unsigned kTitleShownMs = 3000;

// The scan's report without a screen: new signals on standard output,
// shares that could not be read on standard error.
class PrintedReport : public TimeSaverListener {
 public:
  void ShareBegun(const std::string&) override {}
  void SignalFound(const TimeSaverSignal& signal) override {
    std::printf("%s\n", platform::PrintableText(TimeSaverSignalLine(signal)).c_str());
  }
  void ShareUnreadable(const std::string& name, std::uint16_t ioResult) override {
    const std::string reason = ioResult == kShareHeaderIncorrect ? std::string("not a share file")
                                                                 : ShareResultReason(ioResult);
    std::fprintf(stderr, "stockwright: %s not scanned: %s\n", platform::PrintableText(name).c_str(),
                 reason.c_str());
  }
  void AllProcessed() override {}
};

}  // namespace

void ApplySettings(ProgramSession& session, MenuDef& mainMenu) {
  AccessProfile('U');
  ApplyTextScheme();
  // Saves cut short are put right, and a new installation gets an empty
  // weeks cache, before the first load.
  RecoverDataFiles();
  CreateWeeksCacheIfNew();
  ReloadWeeksCache();
  OpenMood(session.Mood, gProfile.ActiveProfile.MoodFileName.Str());
  BuildMainMenu(mainMenu, session);
}

void RunStockwright() {
  auto session = std::make_unique<ProgramSession>();
  auto mainMenu = std::make_unique<MenuDef>();
  // Screen: the adapter, its buffer and any shadow buffer.
  InitScreen();
  InstallRunTimeErrorHandler();
  CalendarStartUp();
  InitWeeksCache();
  ResetTextColours();
  // The console's attribute at start comes back at the end.
  const std::uint8_t startAttribute = platform::gConsole.TextAttr;
  // Error window texts, the date check, and the profile.
  ProfileStartUp();
  SelectProfilePrinter();
  ApplyTextScheme();
  CheckCommandLine();
  ShowStartInfo();
  // The title stays up in graphics mode while the settings are applied.
  ShowTitle();

  ApplySettings(*session, *mainMenu);
  CalibrateCursorDelay();
  platform::Delay(kTitleShownMs);
  LeaveChartGraphics();

  do {
    session->RestartRequested = false;
    RunMainMenu(*mainMenu);
    if (session->RestartRequested) ApplySettings(*session, *mainMenu);
  } while (session->RestartRequested);

  ShowClosingInfo();
  platform::NormVideo();
  platform::gConsole.TextAttr = startAttribute;
  platform::GotoXY(1, 25);
  platform::ClrEol();
}

void StartWithoutScreen() {
  gErrorWindow.NoScreen = true;
  InitScreen();
  InstallRunTimeErrorHandler();
  CalendarStartUp();
  InitWeeksCache();
  ResetTextColours();
  ProfileStartUp();
  ApplyTextScheme();
  // The settings as ApplySettings takes them, but a missing weeks cache is
  // not created here: with no installation there is nothing to read.
  AccessProfile('U');
  RecoverDataFiles();
  ReloadWeeksCache();
}

int RunTimeSaverWithoutScreen() {
  auto session = std::make_unique<ProgramSession>();
  StartWithoutScreen();
  OpenMood(session->Mood, gProfile.ActiveProfile.MoodFileName.Str());

  PrintedReport report;
  const TimeSaverSummary summary = TimeSaverScan(session->Mood, true, report);
  std::printf("%s\n", platform::PrintableText(summary.Message.substr(1)).c_str());
  std::fflush(stdout);
  return 0;
}
