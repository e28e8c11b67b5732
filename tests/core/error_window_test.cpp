/*
 * Checks the error window by showing it on a scripted machine and then reading the characters and
 * attributes that stay on the screen after it closes. The fixture's Start sets up the keys and the
 * fixed texts, a call to ShowErrorWindow or ShowErrorLines draws the window, and the helpers
 * compare rows with the expected centring. The heading is on row 11, the detail lines start on row
 * 13 and the advice is on row 18. Errors that end the program run as death tests, where an exit
 * procedure prints the rows for the parent to match. Two further tests check the advice and DOS
 * error texts without a window.
 */
#include "core/error_window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/profile.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "support/test_machine.h"

namespace {

// This has 51 characters, and FileErrorDrawsTheWholeWindow reads it with a fixed + 50, so a banner
// of another length needs that number changed too.
constexpr const char* kBanner = "Stockwright   Version 2.01s   Reference: SW/KMT201s";

// Columns 2..79 of a row, trailing blanks removed.
std::string Inside(int row) {
  std::string text = ScreenText(row, 2, 79);
  // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is an empty
  // string.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The column where a centred text of this length starts.
int CentreColumn(const std::string& text) { return (82 - static_cast<int>(text.size())) / 2; }

// Prints the window's text rows on standard error when the program ends, so
// that a death test can look at the window its child showed.
void PrintWindowRows(int) {
  // The bar marks where the trimmed row ends, so a pattern that closes with it also proves that
  // nothing follows the text.
  for (int row : {11, 13, 14, 18}) std::fprintf(stderr, "row %d:%s|\n", row, Inside(row).c_str());
}

// Fixture that gives each test a fresh machine and known window texts. Tests that loop over cases
// call Start once per case, so no case sees the screen or the leftover keys of the one before.
class ErrorWindowTest : public ::testing::Test {
 protected:
  // The window waits for Esc, so a script needs one for the call to return; when the keys run out
  // first, the program ends with exit code 99. The texts are set after ResetErrorWindow so that
  // they hold whatever the reset does to them.
  void Start(const std::string& script = "<Esc>") {
    StartProgramMachine(script);
    ResetErrorWindow();
    gErrorWindow.ErrorBanner = kBanner;
    gErrorWindow.NoticeLine = "Notice line";
  }
  // Checks that lines A and B stand on rows 13 and 14, both from the column
  // that centres the longer of them.
  void ExpectDetailLines(const std::string& lineA, const std::string& lineB) {
    // Lines of 34 and 36 characters start at (79 - 36) / 2 + 1 = 22. This is not CentreColumn's
    // formula: for an even length the result is one column further left, 27 instead of 28 for 26
    // characters.
    int column = (79 - static_cast<int>(std::max(lineA.size(), lineB.size()))) / 2 + 1;
    EXPECT_EQ(ScreenText(13, column, column + static_cast<int>(lineA.size()) - 1), lineA);
    EXPECT_EQ(ScreenText(14, column, column + static_cast<int>(lineB.size()) - 1), lineB);
    // Inside begins at column 2, hence column - 2 blanks before the text. It also trims the end,
    // so lineA must not end in a blank.
    EXPECT_EQ(Inside(13), std::string(static_cast<std::size_t>(column - 2), ' ') + lineA);
    // Only the length is compared, with lineB's trailing blanks taken off, because the graphics
    // reasons end in a blank that Inside removes.
    EXPECT_EQ(Inside(14).size(),
              static_cast<std::size_t>(column - 2) + lineB.find_last_not_of(' ') + 1);
  }
};

TEST_F(ErrorWindowTest, FileErrorDrawsTheWholeWindow) {
  // The three keys before Esc must be passed over without closing the window.
  Start("x<F1><Enter><Esc>");
  ShowErrorWindow(svError, 2, "C:\\SHARES\\DATA\\ABC.SH3", ErrorAdvice::ContactAuthor);

  // Frame over rows 6 to 21, rows 6 to 20 cleared in 112, rows above and below untouched.
  EXPECT_EQ(ScreenChar(1, 6), 201);
  EXPECT_EQ(ScreenChar(80, 6), 187);
  EXPECT_EQ(ScreenChar(1, 21), 200);
  EXPECT_EQ(ScreenChar(80, 21), 188);
  EXPECT_EQ(ScreenChar(1, 12), 186);
  EXPECT_EQ(ScreenAttr(40, 7), 112);
  EXPECT_EQ(ScreenAttr(40, 5), 0x07);
  EXPECT_EQ(ScreenAttr(40, 22), 0x07);

  const std::string banner = kBanner;
  EXPECT_EQ(ScreenText(8, CentreColumn(banner), CentreColumn(banner) + 50), banner);
  const std::string heading = " Error performing Input/Output ";
  EXPECT_EQ(ScreenText(11, CentreColumn(heading), CentreColumn(heading) + 30), heading);
  EXPECT_EQ(ScreenAttr(CentreColumn(heading), 11), 79);
  // The heading's own colour covers its text and the blank at each end; one column to the left the
  // window's colour is still there.
  EXPECT_EQ(ScreenAttr(CentreColumn(heading) - 1, 11), 112);
  ExpectDetailLines(" File info: C:\\SHARES\\DATA\\ABC.SH3",
                    " Reason   : ERROR 2 (File not found)");
  const std::string advice = "Contact author for support";
  EXPECT_EQ(Inside(18),
            std::string(static_cast<std::size_t>(CentreColumn(advice) - 2), ' ') + advice);
  EXPECT_EQ(ScreenAttr(CentreColumn(advice), 18), 48);
  EXPECT_EQ(ScreenAttr(CentreColumn(advice) - 1, 18), 112);
  // The notice's column is left unchecked. If the row were blank, substr would get npos and throw,
  // which also fails the test.
  EXPECT_EQ(Inside(20).substr(Inside(20).find_first_not_of(' ')), "Notice line");

  EXPECT_EQ(ScreenText(21, 65, 75), " Press ESC ");
  EXPECT_EQ(ScreenAttr(65, 21), 112);
  EXPECT_EQ(ScreenChar(76, 21), 205);
}

TEST_F(ErrorWindowTest, PressEscStaysOnTheFrameInsideATextWindow) {
  Start();
  // This text window ends at column 40 and row 12, so the frame's row 21 lies outside it. Window
  // takes positions from 1 while gConsole holds them from 0, hence 9 and 11 below.
  platform::Window(10, 3, 40, 12);
  ShowErrorWindow(svInfo, 2, "X");
  EXPECT_EQ(ScreenText(21, 65, 75), " Press ESC ");
  // The caller's text window is kept.
  EXPECT_EQ(platform::gConsole.WindowLeft, 9);
  EXPECT_EQ(platform::gConsole.WindowBottom, 11);
}

TEST_F(ErrorWindowTest, HeadingWordOfEachSeverity) {
  struct Case {
    std::uint8_t Severity;
    std::string Heading;
  } cases[] = {{0, " Info "},        {1, " Info "}, {2, " Warning "}, {3, " Error "},
               {5, " Fatal Error "}, {6, ""},       {255, ""}};
  for (const Case& c : cases) {
    Start();
    gErrorWindow.RunTimeErrorText = "detail";
    ShowErrorWindow(c.Severity, 0, "message");
    // " Warning " has 9 characters and starts at column 36, so 34 blanks come first; its last
    // blank is dropped because Inside trims the row.
    std::string expected =
        c.Heading.empty()
            ? std::string()
            : std::string(static_cast<std::size_t>(CentreColumn(c.Heading) - 2), ' ') +
                  c.Heading.substr(0, c.Heading.size() - 1);
    // Converted to int because a std::uint8_t would be printed as a character.
    EXPECT_EQ(Inside(11), expected) << int{c.Severity};
  }
}

TEST_F(ErrorWindowTest, TheCallersActivityReplacesTheCodes) {
  Start();
  // Code 5 alone would give "performing Input/Output", as the second call shows; the caller's
  // activity takes its place.
  ShowErrorWindow(svWarning, 5, "C:\\SHWEEKS3.BIN", {}, "accessing Weeks Cache file ");
  EXPECT_EQ(Inside(11).substr(Inside(11).find_first_not_of(' ')),
            "Warning accessing Weeks Cache file");
  // Severity 6 and over: the heading is the activity alone.
  Start();
  ShowErrorWindow(6, 5, "C:\\X");
  EXPECT_EQ(Inside(11).substr(Inside(11).find_first_not_of(' ')), "performing Input/Output");
}

TEST_F(ErrorWindowTest, MessageWithoutCodeShowsTextAndRunTimeDetail) {
  Start();
  gErrorWindow.RunTimeErrorText = "Range check error at address 1A2B:000C";
  ShowErrorWindow(svFatalReturns, 0, "Problem with Program Logic");
  // The second line is the longer one, with 38 characters, and so sets the column for both: (79 -
  // 38) / 2 + 1 = 21.
  ExpectDetailLines("Problem with Program Logic", "Range check error at address 1A2B:000C");
  EXPECT_EQ(Inside(11).substr(Inside(11).find_first_not_of(' ')), "Fatal Error");
}

TEST_F(ErrorWindowTest, GraphicsErrorNamesTheFileWithItsDirectory) {
  struct Case {
    int Code;
    std::string Directory, LineA, LineB;
  } cases[] = {
      // The reason keeps the blank that stood before the bracket.
      {-8, "C:\\APP", " File info: C:\\APP\\TRIP.CHR", " Reason   : Font file not found "},
      {-3, "C:\\APP", " File info: C:\\APP\\EGAVGA.BGI",
       " Reason   : Device driver file not found "},
      // A drive's root gets no second backslash.
      {-8, "C:\\", " File info: C:\\TRIP.CHR", " Reason   : Font file not found "},
      // A relative directory is expanded first.
      {-8, "FONTS", " File info: C:\\FONTS\\TRIP.CHR", " Reason   : Font file not found "},
      // A bracket in the directory stays: the cut is in the appended file.
      {-8, "C:\\A)B", " File info: C:\\A)B\\TRIP.CHR", " Reason   : Font file not found "},
      // No file in the message: the directory alone.
      {-2, "C:\\APP", " File info: C:\\APP", " Reason   : Graphics adapter not detected"},
  };
  for (const Case& c : cases) {
    Start();
    platform::gMachine.Options.Root = platform::gMachine.StartDirectory;
    ShowErrorWindow(svError, c.Code, c.Directory);
    SCOPED_TRACE(c.LineA);
    // The blank at the end of a reason counts in the centring: with TRIP.CHR in C:\APP the reason
    // has 32 characters, so both lines start at column 24, where 31 would give 25.
    ExpectDetailLines(c.LineA, c.LineB);
    EXPECT_EQ(Inside(11).substr(Inside(11).find_first_not_of(' ')),
              "Error performing graphics operations");
  }
}

TEST_F(ErrorWindowTest, LongFileNameIsCutAtTheFrame) {
  Start();
  std::string name = "C:\\" + std::string(85, 'A');
  ShowErrorWindow(svError, 2, name);
  // The whole line would have 12 + 88 = 100 characters. Cut to 78, it starts at (79 - 78) / 2 + 1
  // = 1 and ends before the right frame in column 80.
  std::string lineA = (" File info: " + name).substr(0, 78);
  EXPECT_EQ(ScreenText(13, 1, 78), lineA);
  EXPECT_EQ(ScreenChar(80, 13), 186);
}

TEST_F(ErrorWindowTest, CallersLinesStandTogetherUnderTheHeading) {
  Start();
  const std::vector<std::string> lines = {
      FileInfoLine("C:\\SHARES\\DATA\\MOOD.SH3"), ReasonLine("2 price records out of order:"), "",
      "   a line longer than any of the other lines here", "fifth"};
  ShowErrorLines(svWarning, "reading the file ", lines);
  EXPECT_EQ(Inside(11).substr(Inside(11).find_first_not_of(' ')), "Warning reading the file");
  // The longest line sets the column for all, its leading blanks included: 49 characters give
  // column 16. The empty line still takes up its row, so "fifth" stands on row 17.
  const int column = (79 - static_cast<int>(lines[3].size())) / 2 + 1;
  for (std::size_t i = 0; i < lines.size(); ++i)
    EXPECT_EQ(
        Inside(13 + static_cast<int>(i)),
        lines[i].empty() ? "" : std::string(static_cast<std::size_t>(column - 2), ' ') + lines[i])
        << i;
  EXPECT_EQ(ScreenText(21, 65, 75), " Press ESC ");

  // More lines than the rows hold are cut off before the advice row.
  Start();
  ShowErrorLines(svFatalReturns, "accessing Weeks Cache file ", {"1", "2", "3", "4", "5", "6", "7"},
                 ErrorAdvice::ContactAuthor);
  EXPECT_EQ(Inside(11).substr(Inside(11).find_first_not_of(' ')),
            "Fatal Error accessing Weeks Cache file");
  // Five lines fit on rows 13 to 17, so "6" and "7" are dropped and row 18 keeps the advice.
  EXPECT_EQ(Inside(17).substr(Inside(17).find_first_not_of(' ')), "5");
  EXPECT_EQ(Inside(18).substr(Inside(18).find_first_not_of(' ')), "Contact author for support");
}

TEST(ErrorAdviceText, EveryAdviceHasItsOwnLineThatFitsTheScreen) {
  gProfile.CustomAdvice =
      " Please use \" stockwright CUSTOM \" to correct the error and try again ";
  EXPECT_EQ(AdviceText(ErrorAdvice::None), "");
  std::vector<std::string> seen;
  // The backup advice names two files and is therefore built by its own function; the other kinds
  // convert straight from the enum value. A new kind below kErrorAdviceCount is covered by this
  // loop without further work.
  for (int kind = 1; kind < kErrorAdviceCount; ++kind) {
    const AdviceLine advice =
        static_cast<ErrorAdvice>(kind) == ErrorAdvice::RestoreCacheBackup
            ? AdviceLine::RestoreCacheBackup("SHWEEKS3.BIN.BAK", "SHWEEKS3.BIN")
            : AdviceLine(static_cast<ErrorAdvice>(kind));
    const std::string text = AdviceText(advice);
    EXPECT_FALSE(text.empty()) << kind;
    EXPECT_LE(text.size(), 80u) << kind;
    for (const std::string& other : seen) EXPECT_NE(text, other) << kind;
    seen.push_back(text);
  }
  EXPECT_EQ(AdviceText(AdviceLine::RestoreCacheBackup("SHWEEKS3.BIN.BAK", "SHWEEKS3.BIN")),
            " Restore SHWEEKS3.BIN.BAK (the cache before its last save) as SHWEEKS3.BIN ");
  // gProfile is global, so the text is cleared again for the tests that run after this one.
  gProfile.CustomAdvice.clear();
}

TEST(DosErrorText, EveryCodeOfTheTable) {
  struct Case {
    int Code;
    std::string Text;
  } cases[] = {
      {0, ""},
      {18, ""},
      {2, "ERROR 2 (File not found)"},
      {3, "ERROR 3 (Path not found)"},
      {4, "ERROR 4 (Too many open files)"},
      {5, "ERROR 5 (Access denied)"},
      {6, "ERROR 6 (Invalid file handle)"},
      {8, "ERROR 8 (Not enough memory)"},
      {15, "ERROR 15 (Invalid Drive)"},
      {16, "ERROR 16 (Directory not empty)"},
      {17, "ERROR 17 (Cannot move to disk)"},
      {100, "ERROR 100 (Read error)"},
      {101, "ERROR 101 (Write error - Disk Full)"},
      {103, "ERROR 103 (File not open)"},
      {104, "ERROR 104 (File not open for Read)"},
      {105, "ERROR 105 (File not open for Write)"},
      {150, "ERROR 150 (Disk Write Protected)"},
      {152, "ERROR 152 (Drive Not Ready)"},
      {1, "ERROR 1 (Internal error)"},
      {29, "ERROR 29 (Internal error)"},
      {65535, "ERROR 65535 (Internal error)"},
  };
  // Codes 0 and 18 give no text at all, while 1, 29 and 65535 stand for codes without a wording of
  // their own, which are reported as internal errors with their number.
  for (const Case& c : cases) EXPECT_EQ(DosErrorText(c.Code), c.Text) << c.Code;
}

using ErrorWindowDeathTest = ErrorWindowTest;

// Exit code 99 shows that the script ran out while the window was still waiting. Had one of the
// keys closed it, std::exit(0) would be reached and the test would fail.
TEST_F(ErrorWindowDeathTest, OnlyEscClosesTheWindow) {
  // Every other key is read and ignored until the script is used up.
  EXPECT_EXIT(
      {
        Start("x<Enter><F1><Alt-X><Space>");
        ShowErrorWindow(svInfo, 2, "X");
        std::exit(0);
      },
      ::testing::ExitedWithCode(99), "");
}

// The window closes on Esc, but the call must not return: reaching std::exit(0) would give the
// wrong code. The exit procedure is therefore registered beforehand and prints the rows while the
// child ends.
TEST_F(ErrorWindowDeathTest, FatalErrorEndsWithExitCodeOne) {
  EXPECT_EXIT(
      {
        Start();
        platform::AddExitProcedure(PrintWindowRows);
        ShowErrorWindow(svFatal, 3, "C:\\NOWHERE\\X.SH3");
        std::exit(0);
      },
      ::testing::ExitedWithCode(1), "row 11: +Fatal Error performing Input/Output\\|");
}

// ReportGraphicsError takes only the code, so the file is expected in the root set here, as
// C:\TRIP.CHR. The pattern spans three printed rows in the order PrintWindowRows writes them, so a
// change to its row list or format has to be made here too.
TEST_F(ErrorWindowDeathTest, GraphicsErrorReportIsFatal) {
  EXPECT_EXIT(
      {
        Start();
        platform::gMachine.Options.Root = platform::gMachine.StartDirectory;
        platform::AddExitProcedure(PrintWindowRows);
        ReportGraphicsError(-8);
      },
      ::testing::ExitedWithCode(1),
      "row 11: +Fatal Error performing graphics operations\\|\n"
      "row 13: + File info: C:\\\\TRIP.CHR\\|\n"
      "row 14: + Reason   : Font file not found\\|");
}

}  // namespace
