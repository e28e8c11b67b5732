// The one error window that reports every failure the user must see, and
// the texts it shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum Severity : std::uint8_t {
  svSilent = 0,  // managed files: errors are kept but never reported
  svInfo = 1,
  svWarning = 2,
  svError = 3,
  svFatal = 4,         // ends the program with exit code 1 after Esc
  svFatalReturns = 5,  // the run-time error handler's: returns after Esc
};

// The advice line a window shows under its detail lines: none, or one of the
// program's advice texts.
enum class ErrorAdvice : std::uint8_t {
  None,
  Customise,           // correct the error with the program's CUSTOM command
  OtherDataDirectory,  // give another data directory with the CUSTOM command
  ContactAuthor,
  CorrectDate,
  FreeMemory,
  ReportToAuthor,
  CheckRecoveredFile,  // a save cut short was put right
  RestartToSave,       // a save refused over a file another program changed
  OtherRelativeFile,   // name another Relative File under Customise
  OtherMoodFile,       // name another Market Mood File under Customise
  RestoreCacheBackup,  // the weeks cache's backup: names the two files
};
constexpr int kErrorAdviceCount = static_cast<int>(ErrorAdvice::RestoreCacheBackup) + 1;

// An advice as a window is given it: the kind, and for RestoreCacheBackup the
// backup to restore and the name to restore it as.
struct AdviceLine {
  AdviceLine(ErrorAdvice kind = ErrorAdvice::None) : Kind(kind) {}
  static AdviceLine RestoreCacheBackup(std::string backup, std::string file);

  ErrorAdvice Kind;
  std::string Backup;
  std::string File;
};

// The line the advice shows; empty for None.
std::string AdviceText(const AdviceLine& advice);

struct ErrorWindowState {
  std::string ErrorBanner;  // at most 78 characters each
  std::string NoticeLine;
  std::string RunTimeErrorText;
  bool ErrorWindowOff = true;
  // A run without a screen: each report goes to standard error as one line
  // and nothing waits for a key.
  bool NoScreen = false;
};

extern ErrorWindowState gErrorWindow;

void ResetErrorWindow();

// code > 0: an operating-system or file error, text a file name; code < 0: a
// graphics library error, text a directory; code 0: text is the message and
// RunTimeErrorText the detail. The heading names the activity the code gives,
// or activity when that is not empty; the advice stands under the detail.
// Waits for Esc; severity 4 then ends the program with exit code 1, every
// other severity returns with the window left on the screen and the current
// attribute 112.
void ShowErrorWindow(std::uint8_t severity, int code, const std::string& text,
                     const AdviceLine& advice = {}, const std::string& activity = {});
// The same window with the caller's own detail lines (rows 13 to 17, at most
// kErrorWindowLines, centred together) in place of the file and reason
// lines; the heading is the severity's word and the activity.
constexpr int kErrorWindowLines = 5;
void ShowErrorLines(std::uint8_t severity, const std::string& activity,
                    const std::vector<std::string>& lines, const AdviceLine& advice = {});
// The detail lines a file error shows: " File info: " + name and
// " Reason   : " + reason.
std::string FileInfoLine(const std::string& name);
std::string ReasonLine(const std::string& reason);
// "ERROR <code> (<message>)"; empty for 0 and 18.
std::string DosErrorText(int code);
// The graphics library's message for one of its (negative) result codes; a
// file the library could not use stands in brackets.
std::string GraphicsErrorMessage(int code);
// Reports a graphics error with the current directory as a fatal error.
[[noreturn]] void ReportGraphicsError(int code);

// A report for the error window that code below the screens hands back
// instead of showing it; the screen that called shows it with ShowReports
// (a run without a screen then writes it on standard error).
struct Report {
  std::uint8_t Severity = svSilent;
  // The window's activity and detail lines; with no lines, Message is shown
  // as ShowErrorWindow shows a code-0 text.
  std::string Activity;
  std::vector<std::string> Lines;
  std::string Message;
  AdviceLine Advice;
};
using Reports = std::vector<Report>;
// A code-0 window's text; one with the caller's activity and detail lines.
Report TextReport(std::uint8_t severity, std::string message, AdviceLine advice = {});
Report LinesReport(std::uint8_t severity, std::string activity, std::vector<std::string> lines,
                   AdviceLine advice = {});
// Shows each report in turn; a fatal one ends the program, a silent one shows
// nothing.
void ShowReport(const Report& report);
void ShowReports(const Reports& reports);
