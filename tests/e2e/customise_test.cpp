#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/e2e_support.h"
#include "e2e/file_bytes.h"
#include "e2e/golden_snapshots.h"

namespace {

namespace fs = std::filesystem;
using file_bytes::Bytes;
using file_bytes::DefaultProfileBytes;
using file_bytes::PutProfileString;

// Keys past the start-up Info screens to the main menu, and from the main
// menu through Exit and the closing Info screens.
constexpr const char* kToMenu = "<Space><Space>";
constexpr const char* kExit = "e<Space><Space>";
// From the customisation menu's first item: the printer options, then
// Epson on LPT2.
constexpr const char* kEpsonOnLpt2 =
    "<Down><Down><Down><Down><Down><Enter><Down><Enter><Down><Enter>";

std::string ProfilePath(const ProgramRun& run) { return run.Folder + "/SWCUSTOM.PRF"; }

Bytes ReadBytes(const std::string& path) {
  const std::string text = ReadFile(path);
  return Bytes(text.begin(), text.end());
}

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

TEST(Customise, EmergencyWithADirectoryStoresItUpperCasedWithoutAScreen) {
  ProgramRun run = RunProgram("<snap menu>", {"custom", "c:\\new\\data\\"});
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_FALSE(run.HasSnap("menu"));
  EXPECT_FALSE(run.HasSnap("end"));
  Bytes expected = DefaultProfileBytes();
  std::fill(expected.begin() + 2, expected.begin() + 53, 0);
  PutProfileString(expected, file_bytes::kProfileDataDirectory, "C:\\NEW\\DATA\\");
  EXPECT_EQ(ReadBytes(ProfilePath(run)), expected);
  EXPECT_FALSE(fs::exists(run.Folder + "/SWCUSTOM.TMP"));
}

TEST(Customise, EmergencyWithADirectoryReportsAProfileThatCannotBeWritten) {
  // A folder where the replacement's temporary file must go.
  const std::string folder = NewStartFolder();
  fs::create_directory(folder + "/SWCUSTOM.TMP");
  ProgramRun run = RunProgramIn(folder, "<snap menu>", {"C", "\\NEW\\"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_NE(run.Stderr.find("SWCUSTOM.PRF"), std::string::npos) << run.Stderr;
  EXPECT_FALSE(run.HasSnap("end"));
  EXPECT_FALSE(fs::exists(folder + "/SWCUSTOM.PRF"));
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
  {
    std::ofstream file(folder + "/SHARES/NOTES");
    file << "notes";
  }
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
