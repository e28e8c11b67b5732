#include "core/error_window.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "core/profile.h"
#include "platform/console.h"
#include "platform/dos/files.h"
#include "platform/graph/graph.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/output_text.h"
#include "ui/screen.h"

ErrorWindowState gErrorWindow;

namespace {

constexpr std::uint8_t kWindowAttr = 112;  // black on light grey
constexpr std::uint8_t kHeadingAttr = 79;  // white on red
constexpr std::uint8_t kAdviceAttr = 48;   // black on cyan
constexpr std::size_t kLineLimit = 78;     // what fits inside the frame
constexpr std::uint8_t kEsc = 27;

// The window is drawn in text mode. The graphics driver stays loaded, so
// that a chart started later can switch back to its mode.
void LeaveGraphicsForErrorWindow() {
  if (platform::GraphicsActive()) platform::RestoreCrtMode();
}

std::string HeadingWord(std::uint8_t severity) {
  switch (severity) {
    case 0:
    case 1:
      return " Info ";
    case 2:
      return " Warning ";
    case 3:
      return " Error ";
    case 4:
    case 5:
      return " Fatal Error ";
    default:
      return std::string();
  }
}

// A graphics message may name the file the library could not use in
// brackets: the file moves onto line A after the directory, and line B keeps
// the reason with the blank that stood before the bracket.
void MoveBracketedFile(std::string& lineA, std::string& lineB) {
  std::size_t open = lineB.find('(');
  if (open == std::string::npos) return;
  // A directory already ending in a backslash (a drive's root) gets no second one.
  if (lineA.empty() || lineA.back() != '\\') lineA += '\\';
  std::size_t fileStart = lineA.size();
  lineA += lineB.substr(open + 1);
  std::size_t close = lineA.find(')', fileStart);
  if (close != std::string::npos) lineA.erase(close);
  lineB.erase(open);
}

// Waits for Esc; every other key, extended ones included, is ignored.
void WaitForEsc() {
  for (;;) {
    std::uint8_t key = platform::ReadKey();
    if (key == 0) {
      platform::ReadKey();  // the extended code
      continue;
    }
    if (key == kEsc) return;
  }
}

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Without a screen: the heading and the detail lines on one line of
// standard error.
void ReportOnStandardError(std::uint8_t severity, const std::string& activity,
                           const std::vector<std::string>& lines) {
  std::string report = "stockwright: " + Trimmed(HeadingWord(severity) + activity);
  for (const std::string& line : lines)
    if (!Trimmed(line).empty()) report += (report.back() == ':' ? " " : ": ") + Trimmed(line);
  std::fprintf(stderr, "%s\n", platform::PrintableText(report).c_str());
  std::fflush(stderr);
}

// Draws the window with its detail lines, centred together from the column
// of the longest, and waits for Esc.
void DrawWindowAndWait(std::uint8_t severity, const std::string& activity,
                       std::vector<std::string> lines, const AdviceLine& advice) {
  if (gErrorWindow.NoScreen) {
    ReportOnStandardError(severity, activity, lines);
    return;
  }
  LeaveGraphicsForErrorWindow();
  ClearArea(1, 6, 80, 20, kWindowAttr);
  DoubleBox(1, 6, 80, 21, kWindowAttr);
  WriteCentred(8, gErrorWindow.ErrorBanner, kWindowAttr);

  WriteCentred(11, HeadingWord(severity) + activity, kHeadingAttr);

  // A long path is cut at the frame rather than pushed off the screen.
  if (lines.size() > kErrorWindowLines) lines.resize(kErrorWindowLines);
  std::size_t longest = 0;
  for (std::string& line : lines) {
    if (line.size() > kLineLimit) line.resize(kLineLimit);
    longest = std::max(longest, line.size());
  }
  int column = (79 - static_cast<int>(longest)) / 2 + 1;
  for (std::size_t i = 0; i < lines.size(); ++i)
    WriteAt(column, 13 + static_cast<int>(i), lines[i], kWindowAttr);

  WriteCentred(18, AdviceText(advice), kAdviceAttr);
  WriteCentred(20, gErrorWindow.NoticeLine, kWindowAttr);

  // " Press ESC " sits on the bottom frame line, whatever text window is set.
  platform::ConsoleState saved = platform::gConsole;
  platform::Window(1, 1, 80, 25);
  platform::GotoXY(65, 21);
  platform::Write(" Press ESC ", kWindowAttr);
  platform::gConsole = saved;

  WaitForEsc();
}

// The window of ShowErrorWindow: lines A and B and, unless the caller names
// one, the activity from the code.
void DrawErrorWindowAndWait(std::uint8_t severity, int code, const std::string& text,
                            const AdviceLine& advice, const std::string& activityOverride) {
  const std::string info = code < 0 ? platform::FExpand(text) : text;
  std::string lineA = FileInfoLine(info);
  std::string lineB = ReasonLine("");
  std::string activity;
  if (code == 0) {
    lineA = info;
    lineB = gErrorWindow.RunTimeErrorText;
  } else if (code > 0) {
    activity = "performing Input/Output ";
    lineB += DosErrorText(code);
  } else {
    activity = "performing graphics operations ";
    lineB += GraphicsErrorMessage(code);
    MoveBracketedFile(lineA, lineB);
  }
  DrawWindowAndWait(severity, activityOverride.empty() ? activity : activityOverride,
                    {lineA, lineB}, advice);
}

[[noreturn]] void EndAfterFatalWindow() {
  platform::WriteLn({}, kWindowAttr);
  platform::Halt(1);
}

}  // namespace

void ResetErrorWindow() { gErrorWindow = ErrorWindowState{}; }

void ShowErrorWindow(std::uint8_t severity, int code, const std::string& text,
                     const AdviceLine& advice, const std::string& activity) {
  DrawErrorWindowAndWait(severity, code, text, advice, activity);
  if (severity == svFatal) EndAfterFatalWindow();
}

void ShowErrorLines(std::uint8_t severity, const std::string& activity,
                    const std::vector<std::string>& lines, const AdviceLine& advice) {
  DrawWindowAndWait(severity, activity, lines, advice);
  if (severity == svFatal) EndAfterFatalWindow();
}

AdviceLine AdviceLine::RestoreCacheBackup(std::string backup, std::string file) {
  AdviceLine advice(ErrorAdvice::RestoreCacheBackup);
  advice.Backup = std::move(backup);
  advice.File = std::move(file);
  return advice;
}

std::string AdviceText(const AdviceLine& advice) {
  switch (advice.Kind) {
    case ErrorAdvice::None:
      break;
    case ErrorAdvice::Customise:
      return gProfile.CustomAdvice;
    case ErrorAdvice::OtherDataDirectory:
      return DataDirectoryAdvice();
    case ErrorAdvice::ContactAuthor:
      return "Contact author for support";
    case ErrorAdvice::CorrectDate:
      return "Please correct date and rerun program";
    case ErrorAdvice::FreeMemory:
      return "Remove other programs from memory";
    case ErrorAdvice::ReportToAuthor:
      return "Please report above information to author";
    case ErrorAdvice::CheckRecoveredFile:
      return " A save was cut short: check the file before you go on ";
    case ErrorAdvice::RestartToSave:
      return " Nothing saved: note your changes, leave Stockwright and start it again ";
    case ErrorAdvice::OtherRelativeFile:
      return " Name another Relative File, or none, under Customise, Directories/Files ";
    case ErrorAdvice::OtherMoodFile:
      return " Name another Market Mood File, or none, under Customise, Directories/Files ";
    case ErrorAdvice::RestoreCacheBackup:
      return " Restore " + advice.Backup + " (the cache before its last save) as " + advice.File +
             " ";
  }
  return std::string();
}

std::string FileInfoLine(const std::string& name) { return " File info: " + name; }
std::string ReasonLine(const std::string& reason) { return " Reason   : " + reason; }

std::string DosErrorText(int code) {
  if (code == platform::kDosOk || code == platform::kDosNoMoreFiles) return std::string();
  std::string_view message = platform::DosErrorMessage(code);
  if (message.empty()) message = "Internal error";
  return "ERROR " + std::to_string(code) + " (" + std::string(message) + ")";
}

std::string GraphicsErrorMessage(int code) { return platform::GraphErrorMsg(code); }

Report TextReport(std::uint8_t severity, std::string message, AdviceLine advice) {
  Report report;
  report.Severity = severity;
  report.Message = std::move(message);
  report.Advice = std::move(advice);
  return report;
}

Report LinesReport(std::uint8_t severity, std::string activity, std::vector<std::string> lines,
                   AdviceLine advice) {
  Report report;
  report.Severity = severity;
  report.Activity = std::move(activity);
  report.Lines = std::move(lines);
  report.Advice = std::move(advice);
  return report;
}

void ShowReport(const Report& report) {
  if (report.Severity == svSilent) return;
  if (report.Lines.empty())
    ShowErrorWindow(report.Severity, 0, report.Message, report.Advice, report.Activity);
  else
    ShowErrorLines(report.Severity, report.Activity, report.Lines, report.Advice);
}

void ShowReports(const Reports& reports) {
  for (const Report& report : reports) ShowReport(report);
}

void ReportGraphicsError(int code) {
  std::string directory = platform::GetCurrentDir().substr(0, 50);
  DrawErrorWindowAndWait(svFatal, code, directory, ErrorAdvice::Customise, {});
  EndAfterFatalWindow();
}
