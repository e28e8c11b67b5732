#include "shell/startup.h"

#include <cstdio>
#include <memory>
#include <string>

#include "analyse/timesaver_scan.h"
#include "chart/chart_graphics.h"
#include "core/error_window.h"
#include "core/machine_speed.h"
#include "core/managed_file.h"
#include "core/profile.h"
#include "core/runtime_errors.h"
#include "indicators/mood.h"
#include "platform/console.h"
#include "platform/dos/clock.h"
#include "platform/dos/files.h"
#include "platform/machine.h"
#include "platform/output_text.h"
#include "print/printer_select.h"
#include "shell/command_line.h"
#include "shell/info_screens.h"
#include "shell/main_menu.h"
#include "shell/title_screen.h"
#include "store/weeks_cache.h"
#include "ui/file_list.h"
#include "ui/screen.h"
#include "ui/text_scheme.h"
#include "values/calendar.h"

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
    std::fprintf(stderr, "stockwright: %s not scanned: %s\n", platform::PrintableText(name).c_str(),
                 ShareUnreadableReason(ioResult).c_str());
  }
  void AllProcessed() override {}
};

// How long a run without a screen waits for another run to let go of the
// data directory.
constexpr unsigned kDataDirectoryWaitMs = 5000;

// The data directory the profile names, read without a word: a profile that
// cannot be used gives the default one (the start that follows reports it).
std::string ProfileDataDirectory() {
  CustomProfile profile;
  BuildDefaultProfile(profile);
  ManagedFile file;
  OpenManaged(mmRead, file, kProfileFileName, svSilent);
  const std::uint32_t size = ManagedFileSize(file);
  if (file.ErrorCode == 0 && (size == kProfileBytes || size == kShortProfileBytes)) {
    auto read = std::make_unique<CustomProfile>();
    std::size_t done = 0;
    ReadWriteManaged(file, read.get(), size, done);
    if (file.ErrorCode == 0 && done == size && read->ProfileVersion.Get() == kProfileVersion &&
        read->DataDirectory.Length <= decltype(read->DataDirectory)::Capacity)
      profile.DataDirectory = read->DataDirectory;
  }
  CloseManaged(file);
  return profile.DataDirectory.Str();
}

// The live data directory for this run; another run's is the fatal window
// that names it.
void HoldLiveDataDirectory() {
  const std::string directory = gProfile.LiveDataDirectory.Str();
  std::string holder;
  if (HoldDataDirectory(directory, 0, holder)) return;
  ShowErrorLines(svFatal, "opening the data directory ",
                 {" Folder   : " + platform::FExpand(directory),
                  ReasonLine("in use by another run of Stockwright"), " Holder   : " + holder});
}

}  // namespace

int ClaimDataDirectoryBeforeStart(const platform::PlatformOptions& options) {
  platform::StartTestMachine("", options);
  const std::string first = platform::ParamStr(1);
  if (!first.empty() && UpCase(static_cast<std::uint8_t>(first[0])) == 'C') return 0;
  const std::string directory = ProfileDataDirectory();
  std::string holder;
  if (HoldDataDirectory(directory, 0, holder)) return 0;
  std::fprintf(stderr, "stockwright: %s\n", DataDirectoryBusyText(directory, holder).c_str());
  return 1;
}

void ApplySettings(Session& session, MenuDef& mainMenu) {
  AccessProfile(ProfileAccess::Apply);
  session.TextColours = ApplyTextScheme(gProfile.ActiveProfile.TextColours);
  // Saves cut short are put right, and a new installation gets an empty
  // weeks cache, before the first load; all of it by the one run that holds
  // the data directory (again once a new one has been made).
  HoldLiveDataDirectory();
  RecoverDataFiles();
  ShowReports(CreateWeeksCacheIfNew());
  HoldLiveDataDirectory();
  ShowReports(ReloadWeeksCache());
  OpenMood(session.Mood, gProfile.ActiveProfile.MoodFileName.Str());
  BuildMainMenu(mainMenu, session);
}

void RunStockwright(StartPace pace) {
  const bool full = pace == StartPace::Full;
  auto session = std::make_unique<Session>();
  auto mainMenu = std::make_unique<MenuDef>();
  // Screen: the adapter, its buffer and any shadow buffer.
  InitScreen();
  InstallRunTimeErrorHandler();
  CalendarStartUp();
  InitWeeksCache();
  InitSharedFileList();
  // Error window texts, the date check, and the profile.
  ProfileStartUp();
  SelectProfilePrinter(session->Printer);
  session->TextColours = ApplyTextScheme(gProfile.ActiveProfile.TextColours);
  CheckCommandLine(*session);
  // The title stays up in graphics mode while the settings are applied; a
  // quick start applies them on the text screen, reports and all.
  if (full) {
    ShowStartInfo();
    ShowTitle(session->ChartGraphics);
  }

  ApplySettings(*session, *mainMenu);
  session->CursorDelayMs = CalibrateCursorDelay();
  if (full) {
    platform::Delay(kTitleShownMs);
    LeaveChartGraphics(session->ChartGraphics);
  }

  do {
    session->RestartRequested = false;
    RunMainMenu(*mainMenu);
    if (session->RestartRequested) ApplySettings(*session, *mainMenu);
  } while (session->RestartRequested);

  // Nothing is written after the main menu: another run may have the data
  // directory while the closing screens wait for their keys.
  LetGoOfDataDirectory();
  if (full) ShowClosingInfo();
  // The bottom line is left in the console's attribute at start.
  platform::GotoXY(1, 25);
  platform::ClrEol(platform::gConsole.NormalAttr);
}

void ReadSettingsWithoutScreen(DataUse use) {
  gErrorWindow.NoScreen = true;
  InitScreen();
  InstallRunTimeErrorHandler();
  CalendarStartUp();
  InitWeeksCache();
  InitSharedFileList();
  ProfileStartUp(use == DataUse::Write ? LeftoverSaves::PutRight : LeftoverSaves::Leave);
  // The settings as ApplySettings takes them, but a missing weeks cache is
  // not created here: with no installation there is nothing to read.
  AccessProfile(ProfileAccess::Apply);
}

void StartWithoutScreen(DataUse use) {
  ReadSettingsWithoutScreen(use);
  if (use != DataUse::ReadOnly) {
    // Another run on the data directory has a few seconds to end.
    const std::string directory = gProfile.LiveDataDirectory.Str();
    std::string holder;
    const platform::LockWrite write =
        use == DataUse::Write ? platform::LockWrite::Yes : platform::LockWrite::No;
    if (!HoldDataDirectory(directory, kDataDirectoryWaitMs, holder, write)) {
      std::fprintf(stderr, "stockwright: %s\n", DataDirectoryBusyText(directory, holder).c_str());
      platform::Halt(1);
    }
  }
  if (use == DataUse::Write) RecoverDataFiles();
  ShowReports(ReloadWeeksCache());
}

int RunTimeSaverWithoutScreen() {
  auto session = std::make_unique<Session>();
  StartWithoutScreen();
  OpenMood(session->Mood, gProfile.ActiveProfile.MoodFileName.Str());

  PrintedReport report;
  const TimeSaverSummary summary = TimeSaverScan(session->Mood, true, report);
  std::printf("%s\n", platform::PrintableText(summary.Message.substr(1)).c_str());
  std::fflush(stdout);
  // The scan saves when it scanned: a save refused because the file changed
  // meanwhile kept nothing of it.
  return summary.Scanned && WeeksCacheChangedOnDisk() ? 1 : 0;
}
