#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/e2e_support.h"
#include "e2e/file_bytes.h"
#include "e2e/golden_snapshots.h"
#include "support/key_scripts.h"

namespace {

namespace fs = std::filesystem;
using file_bytes::Bytes;
using file_bytes::DefaultProfileBytes;
using file_bytes::PutProfileString;

// Keys past the start-up Info screens to the main menu, and from the main
// menu through Exit and the closing Info screens.
// From the customisation menu's first item: the printer options, then
// Epson on LPT2.
constexpr const char* kEpsonOnLpt2 =
    "<Down><Down><Down><Down><Down><Enter><Down><Enter><Down><Enter>";

std::string ProfilePath(const ProgramRun& run) { return run.Folder + "/SWCUSTOM.PRF"; }

using file_bytes::ReadBytes;
using file_bytes::WriteBytes;

Bytes WithPrinter(int protocol, int port, int blackOnly) {
  Bytes b = DefaultProfileBytes();
  b[468] = static_cast<std::uint8_t>(protocol);
  b[469] = static_cast<std::uint8_t>(port);
  b[470] = static_cast<std::uint8_t>(blackOnly);
  return b;
}

TEST(Customise, LeavingWithoutAChangeAsksNothing) {
  // Quit and Esc both go straight back to the main menu; nothing is written.
  ProgramRun run =
      RunProgram(std::string(kToMenu) + "c<snap menu>q<snap quit>c<Esc><snap esc>" + kExit);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_TRUE(MatchesGolden(run, "menu"));
  EXPECT_TRUE(MatchesGolden(run, "quit"));
  EXPECT_TRUE(MatchesGolden(run, "esc", "quit"));
  EXPECT_FALSE(fs::exists(ProfilePath(run)));
}

TEST(Customise, TheColourTestShowsSixteenBandsUntilEnterOrEsc) {
  ProgramRun run = RunProgram(std::string(kToMenu) +
                              "c<Enter><snap bands>x<Esc><snap menu><Enter><Enter>q" + kExit);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_TRUE(MatchesGolden(run, "bands"));
  EXPECT_TRUE(MatchesGolden(run, "menu"));
}

TEST(Customise, EscAfterAChangeAsksAndEachAnswerDoesItsOwn) {
  // C keeps the menu open, Y leaves with nothing kept.
  ProgramRun discard = RunProgram(std::string(kToMenu) + "c" + kEpsonOnLpt2 +
                                  "<Esc><snap ask>C<snap kept><Esc>Y<snap menu>" + kExit);
  EXPECT_EQ(discard.ExitCode, 0) << discard.Stderr;
  EXPECT_TRUE(MatchesGolden(discard, "ask"));
  EXPECT_TRUE(MatchesGolden(discard, "kept"));
  EXPECT_TRUE(MatchesGolden(discard, "menu"));
  EXPECT_FALSE(fs::exists(ProfilePath(discard)));

  // N saves as Exit (with Save) does, and the main menu starts again on its
  // first item.
  ProgramRun keep =
      RunProgram(std::string(kToMenu) + "c" + kEpsonOnLpt2 + "<Esc>N<snap restarted>" + kExit);
  EXPECT_EQ(keep.ExitCode, 0) << keep.Stderr;
  EXPECT_TRUE(MatchesGolden(keep, "restarted"));
  EXPECT_EQ(ReadBytes(ProfilePath(keep)), WithPrinter(1, 2, 1));
}

TEST(Customise, AValueTypedAndTypedBackIsNoChange) {
  // A longer directory, then the old one again: the tail the longer one
  // left in the field does not count.
  ProgramRun run = RunProgram(std::string(kToMenu) +
                              "c<Down><Enter><Enter><Backspace>XYZ\\<Enter><snap longer>"
                              "<Enter><Backspace><Backspace><Backspace><Backspace>\\<Enter>"
                              "<snap back><Esc>q<snap menu>" +
                              kExit);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_TRUE(MatchesGolden(run, "longer"));
  EXPECT_TRUE(MatchesGolden(run, "back"));
  EXPECT_TRUE(MatchesGolden(run, "menu"));
  EXPECT_FALSE(fs::exists(ProfilePath(run)));
}

TEST(Customise, UseKeepsTheChangeForTheRunAndALaterExitSavesIt) {
  const std::string folder = NewStartFolder();
  ProgramRun use = RunProgramIn(folder, std::string(kToMenu) + "c" + kEpsonOnLpt2 + "u<snap menu>" +
                                            "c<snap again><Esc>" + kExit);
  EXPECT_EQ(use.ExitCode, 0) << use.Stderr;
  EXPECT_TRUE(MatchesGolden(use, "menu"));
  // The settings in use hold the change: leaving again asks nothing.
  EXPECT_TRUE(MatchesGolden(use, "again"));
  EXPECT_FALSE(fs::exists(ProfilePath(use)));

  // In one run: Use, then Exit (with Save) compares with the stored copy.
  ProgramRun save = RunProgramIn(folder, std::string(kToMenu) + "c" + kEpsonOnLpt2 + "uce" + kExit);
  EXPECT_EQ(save.ExitCode, 0) << save.Stderr;
  EXPECT_EQ(ReadBytes(ProfilePath(save)), WithPrinter(1, 2, 1));
}

TEST(Customise, ExitWithSaveOfTheStoredValuesAfterUseTakesThemBackIntoUse) {
  // Epson on LPT2 used for the run; then the stored "No printer" on LPT1
  // chosen again (Epson on LPT1 first, as "No printer" asks no port) and
  // Exit (with Save): nothing to write, but the printer in use is none
  // again, as the printer options opened once more show.
  const std::string printerOptions = "<Down><Down><Down><Down><Down><Enter>";
  const std::string backToStored =
      "c" + printerOptions + "<Enter><Up><Enter>" + "<Enter><Up><Enter>e";
  ProgramRun run = RunProgramIn(NewStartFolder(), std::string(kToMenu) + "c" + kEpsonOnLpt2 + "u" +
                                                      backToStored + "c" + printerOptions +
                                                      "<snap printer><Esc>q" + kExit);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_TRUE(MatchesGolden(run, "printer"));
  EXPECT_FALSE(fs::exists(ProfilePath(run)));
}

TEST(Customise, EmergencyWithADirectoryStoresItUpperCasedWithoutAScreen) {
  ProgramRun run = RunProgram("<snap menu>", {"custom", "c:\\new\\data\\"});
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_FALSE(run.HasSnap("menu"));
  EXPECT_FALSE(run.HasSnap("end"));
  Bytes expected = DefaultProfileBytes();
  std::fill(expected.begin() + 2, expected.begin() + 53, 0);
  PutProfileString(expected, file_bytes::kProfileDataDirectory, "C:\\NEW\\DATA\\");
  EXPECT_EQ(ReadBytes(ProfilePath(run)), expected);
  EXPECT_FALSE(fs::exists(run.Folder + "/SWCUSTOM.PRF.TMP"));
}

TEST(Customise, EmergencyWithADirectoryReportsAProfileThatCannotBeWritten) {
  // A folder where the replacement's temporary file must go.
  const std::string folder = NewStartFolder();
  fs::create_directory(folder + "/SWCUSTOM.PRF.TMP");
  ProgramRun run = RunProgramIn(folder, "<snap menu>", {"C", "\\NEW\\"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_NE(run.Stderr.find("SWCUSTOM.PRF"), std::string::npos) << run.Stderr;
  EXPECT_FALSE(run.HasSnap("end"));
  EXPECT_FALSE(fs::exists(folder + "/SWCUSTOM.PRF"));
}

TEST(Customise, ASaveThatFailsIsReportedAndTriedAgainByTheNextExit) {
  // The replacement's temporary name is taken by a folder: the error window
  // names the profile and the changes stay in use; the stored copy is still
  // the old one, so the next Exit (with Save) tries again.
  const std::string folder = NewStartFolder();
  fs::create_directory(folder + "/SWCUSTOM.PRF.TMP");
  ProgramRun run =
      RunProgramIn(folder, std::string(kToMenu) + "c" + kEpsonOnLpt2 +
                               "e<snap error><Esc><snap menu>ce<snap retried><Esc>" + kExit);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_TRUE(MatchesGolden(run, "error"));
  EXPECT_TRUE(MatchesGolden(run, "menu"));
  EXPECT_TRUE(MatchesGolden(run, "retried", "error"));
  EXPECT_FALSE(fs::exists(ProfilePath(run)));
}

TEST(Customise, EmergencyWithoutADirectoryOffersNoUse) {
  // Use cannot be chosen, by letter or by the bar; Quit ends the program.
  ProgramRun run =
      RunProgram("<snap menu>u<Down><Down><Down><Down><Down><Down><Down><snap bar>q", {"CUSTOM"});
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_TRUE(MatchesGolden(run, "menu"));
  EXPECT_TRUE(MatchesGolden(run, "bar"));
}

TEST(Customise, DirectoriesShowTheFieldsAndWarnings) {
  // With the 13-character default directory the list's field is 63 wide; a
  // list with a backslash and a missing relative file are warned about.
  ProgramRun run = RunProgram(std::string(kToMenu) +
                              "c<Down><Enter><snap list><Down><Down><Enter><snap field>"
                              "<Backspace><Backspace><Backspace>A\\*.SH3<Enter><snap warned>"
                              "<Esc><Esc>Y" +
                              kExit);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  for (const char* snap : {"list", "field", "warned"}) EXPECT_TRUE(MatchesGolden(run, snap));
}

TEST(Customise, ADataDirectoryThatIsNoFolderIsWarnedAndNamedWithTheWayOut) {
  const std::string folder = NewStartFolder();
  WriteBytes(folder + "/SHARES/NOTES", Bytes{'n', 'o', 't', 'e', 's'});
  const std::string fiveBack = "<Backspace><Backspace><Backspace><Backspace><Backspace>";
  const std::string fourBack = "<Backspace><Backspace><Backspace><Backspace>";
  ProgramRun edit = RunProgramIn(folder, std::string(kToMenu) + "c<Down><Enter><Enter>" + fiveBack +
                                             "NEW\\<Enter><snap missing><Enter>" + fourBack +
                                             "NOTES\\<Enter><snap file><Esc>e<snap fatal><Esc>");
  EXPECT_EQ(edit.ExitCode, 1);
  EXPECT_TRUE(MatchesGolden(edit, "missing"));
  EXPECT_TRUE(MatchesGolden(edit, "file"));
  // Applying the saved settings names the folder and the emergency advice.
  EXPECT_TRUE(MatchesGolden(edit, "fatal"));

  // The next start shows the same window; the emergency form with a
  // directory mends it.
  ProgramRun next = RunProgramIn(folder, std::string(kToMenu) + "<snap restart><Esc>");
  EXPECT_EQ(next.ExitCode, 1);
  EXPECT_TRUE(MatchesGolden(next, "restart"));
  ProgramRun mend = RunProgramIn(folder, "", {"CUSTOM", "\\SHARES\\DATA\\"});
  EXPECT_EQ(mend.ExitCode, 0) << mend.Stderr;
  ProgramRun start = RunProgramIn(folder, std::string(kToMenu) + "<snap menu>" + kExit);
  EXPECT_EQ(start.ExitCode, 0) << start.Stderr;
  EXPECT_TRUE(MatchesGolden(start, "menu"));
}

}  // namespace

namespace {

// From the customisation menu's first item to the text colours' screen menu.
constexpr const char* kTextColours = "<Down><Down><Down><Enter>";

TEST(TextColours, AChangedElementReachesTheMainMenuAndTheNextStart) {
  // Main Menu Screen, Selection Bar: one step right gives a magenta
  // background (5Fh); Esc in the grid of Title Text gives its colour back.
  const std::string folder = NewStartFolder();
  ProgramRun run = RunProgramIn(
      folder, std::string(kToMenu) + "c" + kTextColours + "<snap screens><Enter><snap elements>" +
                  "<Down><Down><Enter><Right><Down><snap trying><Esc><snap restored>" +
                  "<Up><Enter><Right><snap grid><Enter><snap chosen><Esc><Esc>e<snap menu>" +
                  kExit);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  for (const char* snap : {"screens", "elements", "trying", "restored", "grid", "chosen", "menu"})
    EXPECT_TRUE(MatchesGolden(run, snap));
  const Bytes profile = ReadBytes(ProfilePath(run));
  ASSERT_EQ(profile.size(), 1024u);
  EXPECT_EQ(profile[291 + 11], 0x5F);
  EXPECT_EQ(profile[291 + 12], 0x70);
  // The entry no sample uses holds the marker now.
  EXPECT_EQ(profile[291 + 26 + 10], 0xCA);

  ProgramRun again = RunProgramIn(folder, std::string(kToMenu) + "<snap restart>" + kExit);
  EXPECT_EQ(again.ExitCode, 0) << again.Stderr;
  EXPECT_TRUE(MatchesGolden(again, "restart"));
}

TEST(TextColours, UnusedAreasTakeTheirForegroundFromTheBackground) {
  // Unused Areas of the main menu: Right gives a green background, stored
  // as 2Dh xor 0Fh with bit 7 set (ADh); PgUp moves nothing here. Leaving
  // the editor without a change still counts the reset marker entry.
  ProgramRun run = RunProgram(std::string(kToMenu) + "c" + kTextColours +
                              "<Enter><Down><Down><Down><Enter><Right><PgUp><snap unused>"
                              "<Enter><Esc><Esc>e" +
                              kExit);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_TRUE(MatchesGolden(run, "unused"));
  const Bytes profile = ReadBytes(ProfilePath(run));
  ASSERT_EQ(profile.size(), 1024u);
  EXPECT_EQ(profile[291 + 13], 0xAD);

  ProgramRun untouched =
      RunProgram(std::string(kToMenu) + "c" + kTextColours + "<Esc><Esc><snap ask>Y" + kExit);
  EXPECT_EQ(untouched.ExitCode, 0) << untouched.Stderr;
  EXPECT_TRUE(MatchesGolden(untouched, "ask"));
}

// From the customisation menu's first item to the printer options.
constexpr const char* kPrinterOptions = "<Down><Down><Down><Down><Down><Enter>";

TEST(PrinterOptions, TheProtocolAndPortChoicesAreStored) {
  struct Case {
    const char* keys;  // in the protocol menu, then the port menu
    int protocol, port, blackOnly;
  } cases[] = {
      // The defaults choose No printer: no port asked, nothing changed.
      {"<Enter>", 0, 1, 1},
      {"<Down><Down><Down><Down><Enter><Enter>", 3, 1, 0},
      {"<Down><Down><Down><Enter><Down><Down><Enter>", 3, 3, 1},
      // Esc in the port menu keeps the protocol and the old port.
      {"<Down><Enter><Esc>", 1, 1, 1},
  };
  for (const Case& c : cases) {
    ProgramRun run =
        RunProgram(std::string(kToMenu) + "c" + kPrinterOptions + c.keys + "e" + kExit);
    EXPECT_EQ(run.ExitCode, 0) << c.keys << run.Stderr;
    const Bytes expected = WithPrinter(c.protocol, c.port, c.blackOnly);
    if (expected == DefaultProfileBytes())
      EXPECT_FALSE(fs::exists(ProfilePath(run))) << c.keys;
    else
      EXPECT_EQ(ReadBytes(ProfilePath(run)), expected) << c.keys;
  }
}

TEST(PrinterOptions, TheMenuOpensOnTheStoredChoice) {
  // The defaults open on No printer, a stored PaintJet in colour on its
  // Colour line, an unknown protocol 5 on No printer.
  ProgramRun defaults = RunProgram(std::string(kToMenu) + "c" + kPrinterOptions +
                                   "<snap protocols><Down><Enter><snap ports><Esc>qY" + kExit);
  EXPECT_EQ(defaults.ExitCode, 0) << defaults.Stderr;
  EXPECT_TRUE(MatchesGolden(defaults, "protocols"));
  EXPECT_TRUE(MatchesGolden(defaults, "ports"));
  for (int protocol : {3, 5}) {
    const std::string folder = NewStartFolder();
    WriteBytes(folder + "/SWCUSTOM.PRF", WithPrinter(protocol, 2, 0));
    ProgramRun run = RunProgramIn(
        folder, std::string(kToMenu) + "c" + kPrinterOptions + "<snap stored><Esc>q" + kExit);
    EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
    EXPECT_TRUE(MatchesGolden(run, "stored", "stored" + std::to_string(protocol)));
  }
}

// The printer options clear the screen in Customise's background whichever
// editor ran before them: the text colours editor clears its own screens to
// black, and that colour must not stay behind for the next screen.
TEST(PrinterOptions, TheScreenIsTheSameWhicheverEditorRanBefore) {
  struct Case {
    const char* Name;
    const char* Keys;   // from the customisation menu's first item to the printer options
    const char* Leave;  // from the customisation menu to the main menu
  };
  const Case cases[] = {
      {"direct", kPrinterOptions, "q"},
      {"after the colour test", "<Enter><Esc><Down><Down><Down><Down><Down><Enter>", "q"},
      // The text colours editor leaves the working copy changed: Quit asks.
      {"after the text colours", "<Down><Down><Down><Enter><Esc><Down><Down><Enter>", "qY"},
  };
  for (const Case& c : cases) {
    ProgramRun run =
        RunProgram(std::string(kToMenu) + "c" + c.Keys + "<snap protocols><Esc>" + c.Leave + kExit);
    EXPECT_EQ(run.ExitCode, 0) << c.Name << run.Stderr;
    EXPECT_TRUE(MatchesGolden(run, "protocols")) << c.Name;
  }
}

TEST(Directories, AWeeksDataFileThatIsAShareOrTheProfileIsRefused) {
  const std::string folder = NewStartFolder();
  file_bytes::ByteWriter share;
  share.U16(3).U16(1).Str("BP.SH3", 13).U16(0).U16(24462).U16(1000);
  file_bytes::WriteBytes(fs::path(folder) / "SHARES/DATA/BP.SH3", share.Data);
  // The weeks file field emptied, a name typed and Enter.
  auto typed = [](const std::string& name) {
    std::string keys = "<Enter>";
    for (int i = 0; i < 12; ++i) keys += "<Backspace>";
    return keys + name + "<Enter>";
  };
  ProgramRun run =
      RunProgramIn(folder, std::string(kToMenu) + "c<Down><Enter><Down>" + typed("bp.sh3") +
                               "<snap share>" + typed("swcustom.prf") + "<snap profile>" +
                               typed("NEW.BIN") + "<snap taken><Esc><Esc>Y" + kExit);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  for (const char* snap : {"share", "profile", "taken"}) EXPECT_TRUE(MatchesGolden(run, snap));
  // Only a name that is no other file is taken; the change is then left
  // unsaved.
  EXPECT_FALSE(fs::exists(ProfilePath(run)));
}

}  // namespace
