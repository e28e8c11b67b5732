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

struct ErrorWindowState {
  std::string ErrorBanner;  // at most 78 characters each
  std::string NoticeLine;
  std::string ErrorAdvice;       // empty = none
  std::string ActivityOverride;  // empty = none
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
// RunTimeErrorText the detail. Waits for Esc; severity 4 then ends the
// program with exit code 1, every other severity returns with the window
// left on the screen and the current attribute 112.
void ShowErrorWindow(std::uint8_t severity, int code, const std::string& text);
// The same window with the caller's own detail lines (rows 13 to 17, at most
// kErrorWindowLines, centred together) in place of the file and reason
// lines; the heading is the severity's word and the activity, which the
// activity override replaces as in ShowErrorWindow.
constexpr int kErrorWindowLines = 5;
void ShowErrorLines(std::uint8_t severity, const std::string& activity,
                    const std::vector<std::string>& lines);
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
inline constexpr int kAdviceAsIs = -1;
struct Report {
  std::uint8_t Severity = svSilent;
  // The window's activity and detail lines; with no lines, Message is shown
  // as ShowErrorWindow shows a code-0 text.
  std::string Activity;
  std::vector<std::string> Lines;
  std::string Message;
  // The advice: SetErrorAdvice's mode, kAdviceAsIs for the advice already
  // set; Advice, when not empty, then replaces the mode's text.
  int AdviceMode = kAdviceAsIs;
  std::string Advice;
};
using Reports = std::vector<Report>;
// A code-0 window's text; one with the caller's activity and detail lines;
// one that shows nothing and only sets the advice mode.
Report TextReport(std::uint8_t severity, std::string message, int adviceMode = kAdviceAsIs);
Report LinesReport(std::uint8_t severity, std::string activity, std::vector<std::string> lines,
                   int adviceMode = kAdviceAsIs);
Report AdviceOnlyReport(int adviceMode);
// Shows each report in turn; a fatal one ends the program. A silent one shows
// nothing and only sets its advice mode, as the code that made it had.
void ShowReport(const Report& report);
void ShowReports(const Reports& reports);
