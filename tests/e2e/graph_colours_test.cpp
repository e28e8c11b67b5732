#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/e2e_support.h"
#include "e2e/file_bytes.h"
#include "e2e/golden_snapshots.h"
#include "support/key_scripts.h"

namespace {

using file_bytes::Bytes;
using file_bytes::DefaultProfileBytes;

// From the customisation menu's first item to the graph colours.
constexpr const char* kGraphColours = "<Down><Down><Enter>";
constexpr std::size_t kEgaPalette = 161;
constexpr std::size_t kEgaGraphColours = 178;
// In the colour list, from the default background's LightBlue up to Black.
constexpr const char* kLightBlueToBlack = "<Up><Up><Up><Up><Up><Up><Up><Up><Up>";

Bytes ProfileOf(const ProgramRun& run) {
  return file_bytes::ReadBytes(run.Folder + "/SWCUSTOM.PRF");
}

TEST(GraphColours, EscRestoresTheSampleAndEnterKeepsTheColour) {
  // Sample price (Up from Background wraps to it): Green tried, Esc gives
  // back black; then Blue kept and saved.
  const std::string choose = std::string(kToMenu) + "c" + kGraphColours +
                             "<snap start><Up><Enter><Down><Down><snap tried><Esc><snap restored>"
                             "<Enter><Down><Enter><snap kept><Esc>";
  ProgramRun run = RunProgram(choose + "e" + kExit);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  for (const char* snap : {"start", "tried", "restored", "kept"})
    EXPECT_TRUE(MatchesGolden(run, snap));
  Bytes expected = DefaultProfileBytes();
  expected[kEgaGraphColours + 6] = 1;
  EXPECT_EQ(ProfileOf(run), expected);

  // Opened again in the same run, the form starts from the settings in use
  // and leaving it gives them back: nothing is left to save.
  ProgramRun twice = RunProgram(choose + "<Enter><snap again><Esc>q<snap menu>" + kExit);
  EXPECT_EQ(twice.ExitCode, 0) << twice.Stderr;
  EXPECT_TRUE(MatchesGolden(twice, "again", "start"));
  EXPECT_NE(twice.Text("menu")[0].find("Stockwright Version"), std::string::npos);
}

TEST(GraphColours, AColourEqualToTheBackgroundIsMarkedInvisible) {
  // Titles & Axes (White) stepped up to LightBlue, the background's colour:
  // marked while tried, cleared on DarkGray, and marked in the element list
  // once kept.
  ProgramRun run = RunProgram(std::string(kToMenu) + "c" + kGraphColours +
                              "<Down><Enter><Up><Up><Up><Up><Up><Up><snap invisible>"
                              "<Up><snap cleared><Down><Enter><snap listed><Esc>e" +
                              kExit);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  for (const char* snap : {"invisible", "cleared", "listed"})
    EXPECT_TRUE(MatchesGolden(run, snap)) << snap;
  Bytes expected = DefaultProfileBytes();
  expected[kEgaGraphColours + 1] = 9;
  EXPECT_EQ(ProfileOf(run), expected);
}

TEST(GraphColours, WhatVanishesOnTheBackgroundTriedIsMarkedAndRimmedOnTheSample) {
  // Background stepped from LightBlue up to Black: the black Cursor Line and
  // Adjustments show as rims on the sample and the background is marked;
  // Blue clears both. Once Black is kept, the Cursor Line is marked in the
  // element list.
  ProgramRun run =
      RunProgram(std::string(kToMenu) + "c" + kGraphColours + "<Enter>" + kLightBlueToBlack +
                 "<snap black><Down><snap blue><Up><Enter><Down><Down><snap cursor>"
                 "<Esc>e" +
                 kExit);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  for (const char* snap : {"black", "blue", "cursor"})
    EXPECT_TRUE(MatchesGolden(run, snap)) << snap;
  Bytes expected = DefaultProfileBytes();
  expected[kEgaGraphColours] = 0;
  EXPECT_EQ(ProfileOf(run), expected);

  // With every element in a colour of its own, the chart's black Relative
  // line alone makes a black background invisible for it.
  const std::string folder = NewStartFolder();
  Bytes own = DefaultProfileBytes();
  for (int element : {2, 3, 6}) own[kEgaGraphColours + element] = 7;
  file_bytes::WriteBytes(folder + "/SWCUSTOM.PRF", own);
  ProgramRun line = RunProgramIn(folder, std::string(kToMenu) + "c" + kGraphColours + "<Enter>" +
                                             kLightBlueToBlack +
                                             "<snap line>"
                                             "<Down><snap clear><Esc><Esc>e" +
                                             kExit);
  EXPECT_EQ(line.ExitCode, 0) << line.Stderr;
  for (const char* snap : {"line", "clear"}) EXPECT_TRUE(MatchesGolden(line, snap)) << snap;
  EXPECT_EQ(ProfileOf(line), own);
}

TEST(GraphColours, TheSecondPaletteSetKeptIsSavedForTheWholePalette) {
  ProgramRun run = RunProgram(std::string(kToMenu) + "c" + kGraphColours +
                              "<Enter>2<snap set2><Enter><Esc>e" + kExit);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_TRUE(MatchesGolden(run, "set2"));
  Bytes expected = DefaultProfileBytes();
  for (int i = 0; i < 16; ++i) expected[kEgaPalette + 1 + i] = static_cast<std::uint8_t>(i);
  EXPECT_EQ(ProfileOf(run), expected);
}

TEST(GraphColours, APaletteOfNeitherSetIsShownByBothKeysAndKept) {
  const std::string folder = NewStartFolder();
  Bytes own = DefaultProfileBytes();
  own[kEgaPalette + 1 + 6] = 6;  // brown as the usual palette's entry 6 is not
  file_bytes::WriteBytes(folder + "/SWCUSTOM.PRF", own);
  ProgramRun run =
      RunProgramIn(folder, std::string(kToMenu) + "c" + kGraphColours +
                               "<Enter><snap one>2<snap two>1<snap three><Enter><Esc>e" + kExit);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_TRUE(MatchesGolden(run, "one"));
  EXPECT_TRUE(MatchesGolden(run, "two", "one"));
  EXPECT_TRUE(MatchesGolden(run, "three", "one"));
  EXPECT_EQ(ProfileOf(run), own);
}

TEST(GraphColours, CgaPaletteAndBackgroundShowAtOnceAndEscKeepsTheColour) {
  // Palette 1 to 2 changes the sample; the background menu previews each
  // colour and Esc keeps LightGray's neighbour Brown; Sample price is not
  // offered.
  ProgramRun run = RunProgram(std::string(kToMenu) + "c" + kGraphColours +
                                  "<snap palettes><Down><snap moved><Enter><snap elements>"
                                  "<Enter><Up><snap live><Esc><snap chosen><Esc><Esc>e" +
                                  kExit,
                              {"--adapter=cga"});
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  for (const char* snap : {"palettes", "moved", "elements", "live", "chosen"})
    EXPECT_TRUE(MatchesGolden(run, snap));
  Bytes expected = DefaultProfileBytes();
  expected[234] = 2;
  expected[235] = 6;
  EXPECT_EQ(ProfileOf(run), expected);
}

TEST(GraphColours, WithoutAGraphicsAdapterTheMenuGoesOnWithItsChanges) {
  // A printer chosen first is still saved after the error.
  ProgramRun run = RunProgram(std::string(kToMenu) + "c" +
                                  "<Down><Down><Down><Down><Down><Enter><Down><Enter><Enter>" +
                                  "<Up><Up><Up><Enter><snap error><Esc><snap menu>e" + kExit,
                              {"--adapter=mono"});
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_TRUE(MatchesGolden(run, "error"));
  EXPECT_TRUE(MatchesGolden(run, "menu"));
  Bytes expected = DefaultProfileBytes();
  expected[468] = 1;
  EXPECT_EQ(ProfileOf(run), expected);
}

}  // namespace
