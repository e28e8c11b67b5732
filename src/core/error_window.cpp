#include "core/error_window.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "core/profile.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/graph.h"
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
void DrawWindowAndWait(std::uint8_t severity, std::string activity,
                       std::vector<std::string> lines) {
  if (!gErrorWindow.ActivityOverride.empty()) activity = gErrorWindow.ActivityOverride;
  if (gErrorWindow.NoScreen) {
    ReportOnStandardError(severity, activity, lines);
    return;
  }
  LeaveGraphicsForErrorWindow();
  platform::gConsole.TextAttr = kWindowAttr;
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

  WriteCentred(18, gErrorWindow.ErrorAdvice, kAdviceAttr);
  WriteCentred(20, gErrorWindow.NoticeLine, kWindowAttr);

  // " Press ESC " sits on the bottom frame line, whatever text window is set.
  platform::ConsoleState saved = platform::gConsole;
  platform::Window(1, 1, 80, 25);
  platform::GotoXY(65, 21);
  platform::Write(" Press ESC ");
  saved.TextAttr = platform::gConsole.TextAttr;
  platform::gConsole = saved;

  WaitForEsc();
}

// The window of ShowErrorWindow: lines A and B and the activity from the code.
void DrawErrorWindowAndWait(std::uint8_t severity, int code, const std::string& text) {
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
  DrawWindowAndWait(severity, activity, {lineA, lineB});
}

[[noreturn]] void EndAfterFatalWindow() {
  platform::WriteLn();
  platform::Halt(1);
}

}  // namespace

void ResetErrorWindow() { gErrorWindow = ErrorWindowState{}; }

void ShowErrorWindow(std::uint8_t severity, int code, const std::string& text) {
  DrawErrorWindowAndWait(severity, code, text);
  if (severity == svFatal) EndAfterFatalWindow();
}

void ShowErrorLines(std::uint8_t severity, const std::string& activity,
                    const std::vector<std::string>& lines) {
  DrawWindowAndWait(severity, activity, lines);
  if (severity == svFatal) EndAfterFatalWindow();
}

std::string FileInfoLine(const std::string& name) { return " File info: " + name; }
std::string ReasonLine(const std::string& reason) { return " Reason   : " + reason; }

std::string DosErrorText(int code) {
  if (code == 0 || code == 18) return std::string();
  struct Entry {
    int Code;
    const char* Message;
  };
  static constexpr Entry kMessages[] = {
      {2, "File not found"},
      {3, "Path not found"},
      {4, "Too many open files"},
      {5, "Access denied"},
      {6, "Invalid file handle"},
      {8, "Not enough memory"},
      {15, "Invalid Drive"},
      {16, "Directory not empty"},
      {17, "Cannot move to disk"},
      {100, "Read error"},
      {101, "Write error - Disk Full"},
      {103, "File not open"},
      {104, "File not open for Read"},
      {105, "File not open for Write"},
      {150, "Disk Write Protected"},
      {152, "Drive Not Ready"},
  };
  const char* message = "Internal error";
  for (const Entry& entry : kMessages)
    if (entry.Code == code) message = entry.Message;
  return "ERROR " + std::to_string(code) + " (" + message + ")";
}

std::string GraphicsErrorMessage(int code) { return platform::GraphErrorMsg(code); }

Report TextReport(std::uint8_t severity, std::string message, int adviceMode) {
  Report report;
  report.Severity = severity;
  report.Message = std::move(message);
  report.AdviceMode = adviceMode;
  return report;
}

Report LinesReport(std::uint8_t severity, std::string activity, std::vector<std::string> lines,
                   int adviceMode) {
  Report report;
  report.Severity = severity;
  report.Activity = std::move(activity);
  report.Lines = std::move(lines);
  report.AdviceMode = adviceMode;
  return report;
}

Report AdviceOnlyReport(int adviceMode) {
  Report report;
  report.AdviceMode = adviceMode;
  return report;
}

void ShowReport(const Report& report) {
  if (report.AdviceMode != kAdviceAsIs) SetErrorAdvice(report.AdviceMode);
  if (report.Severity == svSilent) return;
  if (!report.Advice.empty()) gErrorWindow.ErrorAdvice = report.Advice;
  if (report.Lines.empty())
    ShowErrorWindow(report.Severity, 0, report.Message);
  else
    ShowErrorLines(report.Severity, report.Activity, report.Lines);
}

void ShowReports(const Reports& reports) {
  for (const Report& report : reports) ShowReport(report);
}

void ReportGraphicsError(int code) {
  std::string directory = platform::GetCurrentDir().substr(0, 50);
  SetErrorAdvice(2);
  DrawErrorWindowAndWait(svFatal, code, directory);
  EndAfterFatalWindow();
}
