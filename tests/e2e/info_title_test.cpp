#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/e2e_support.h"

namespace {

// The start-up keys up to the main menu: a key for each of the two prompts
// of the start-up Info screens.
constexpr const char* kToMenu = "<Space><Space>";
// Exit and the keys for the two closing screens.
constexpr const char* kExit = "e<Space><Space>";

bool Shows(const ProgramRun& run, const std::string& snap, int row, const std::string& text) {
  return run.TextAt(snap, row, 1, 80).find(text) != std::string::npos;
}

// Width and height from a PNG file's header.
bool PngSize(const std::string& path, int& width, int& height) {
  std::ifstream in(path, std::ios::binary);
  unsigned char header[24] = {};
  if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
  width = (header[16] << 24) | (header[17] << 16) | (header[18] << 8) | header[19];
  height = (header[20] << 24) | (header[21] << 16) | (header[22] << 8) | header[23];
  return true;
}

void ExpectStartScreens(const ProgramRun& run, const std::string& prefix) {
  const std::string one = prefix + "1", two = prefix + "2", three = prefix + "3";
  ASSERT_TRUE(run.HasSnap(one) && run.HasSnap(two) && run.HasSnap(three));
  // Screen 1, while it stands alone for 4 s, with the version on row 25.
  EXPECT_TRUE(Shows(run, one, 3, "████ █████"));
  EXPECT_EQ(run.TextAt(one, 25, 66, 78), "Version 2.01s");
  EXPECT_EQ(run.AttrAt(one, 66, 25), 0x30);
  EXPECT_TRUE(run.Text(one).at(25).ends_with(" hidden"));
  EXPECT_FALSE(Shows(run, one, 25, "Press any Key"));
  // Screen 2 waits with the prompt centred on row 25.
  EXPECT_TRUE(Shows(run, two, 1, "A week with Stockwright"));
  EXPECT_EQ(run.TextAt(two, 25, 33, 47), " Press any Key ");
  EXPECT_EQ(run.AttrAt(two, 33, 25), 0x70);
  // Screen 3 lies over rows 1 to 24 of screen 2.
  EXPECT_TRUE(Shows(run, three, 1, "The main keys"));
  EXPECT_EQ(run.TextAt(three, 25, 33, 47), " Press any Key ");
  EXPECT_EQ(run.TextAt(three, 25, 1, 12), " Stockwright");
}

void ExpectClosingScreens(const ProgramRun& run, const std::string& prefix) {
  const std::string one = prefix + "1", two = prefix + "2";
  ASSERT_TRUE(run.HasSnap(one) && run.HasSnap(two));
  EXPECT_TRUE(Shows(run, one, 1, "Where the data lives"));
  EXPECT_EQ(run.TextAt(one, 25, 33, 47), " Press any Key ");
  // Closing screen 2 is a window over screen 1 with the reference in it.
  EXPECT_TRUE(Shows(run, two, 7, "Thank you for using Stockwright"));
  EXPECT_EQ(run.TextAt(two, 20, 61, 70), "SW/KMT201s");
  EXPECT_TRUE(Shows(run, two, 3, "Your data"));
  EXPECT_EQ(run.TextAt(two, 25, 33, 47), " Press any Key ");
}

TEST(StartUp, InfoScreensThenTheTitleOnEveryAdapterThenTheMenu) {
  struct Case {
    const char* Adapter;
    int Width, Height;
  } cases[] = {
      {"--adapter=vga", 640, 480}, {"--adapter=ega", 640, 350}, {"--adapter=cga", 320, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Adapter);
    ProgramRun run = RunProgram(std::string("<wait 1000><snap info1><snap info2><Space>"
                                            "<snap info3><Space><wait 1000><snap title>"
                                            "<snap menu>") +
                                    kExit,
                                {c.Adapter});
    EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
    ExpectStartScreens(run, "info");

    int width = 0, height = 0;
    ASSERT_TRUE(PngSize(run.Folder + "/title.png", width, height));
    EXPECT_EQ(width, c.Width);
    EXPECT_EQ(height, c.Height);
    // The text log: the name first, centred at the top, then the rest.
    const auto log = run.Text("title");
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], std::to_string((c.Width - 1) / 2) + " " +
                          std::to_string((c.Height - 1) / 20) + " " +
                          std::to_string(c.Width == 320 ? 3 : 15) + " Stockwright");
    std::string all;
    for (const auto& line : log) all += line + "\n";
    for (const char* text : {" TM\n", " Version 2.01s\n", " Technical Analysis Program\n"})
      EXPECT_NE(all.find(text), std::string::npos) << text;

    EXPECT_EQ(run.TextAt("menu", 3, 6, 12), "Analyze");
  }
}

TEST(MainMenu, InfoShowsAllFiveScreensAndReturns) {
  ProgramRun run = RunProgram(std::string(kToMenu) +
                              "<snap before>i<wait 100><snap info1><snap info2><Space><snap info3>"
                              "<Space><snap closing1><Space><snap closing2><Space><snap after>" +
                              kExit);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  ExpectStartScreens(run, "info");
  ExpectClosingScreens(run, "closing");
  ASSERT_TRUE(run.HasSnap("after"));
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(run.TextAt("after", row, 1, 80), run.TextAt("before", row, 1, 80)) << row;
  EXPECT_EQ(run.AttrAt("after", 50, 3), 0x4F);  // Info is the current item
}

TEST(MainMenu, ExitShowsTheClosingScreensAndEndsWithZero) {
  ProgramRun run =
      RunProgram(std::string(kToMenu) + "e<snap closing1><Space><snap closing2><Space>");
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  ExpectClosingScreens(run, "closing");
  EXPECT_FALSE(run.HasSnap("end"));

  // Without the second key the program still waits on closing screen 2.
  ProgramRun waiting = RunProgram(std::string(kToMenu) + "e<Space>");
  EXPECT_EQ(waiting.ExitCode, 99);
  EXPECT_EQ(waiting.TextAt("end", 20, 61, 70), "SW/KMT201s");
}

TEST(PressAnyKey, IgnoresAKeyTypedDuringItsDelay) {
  // Screen 2 shows at 4 s and prompts at 5.5 s: the x typed at 4.5 s is
  // thrown away, so the prompt still waits on screen 2.
  ProgramRun run = RunProgram(std::string("<wait 4500>x<snap info2><Space><snap info3><Space>"
                                          "<snap menu>") +
                              kExit);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_TRUE(Shows(run, "info2", 1, "A week with Stockwright"));
  EXPECT_TRUE(Shows(run, "info3", 1, "The main keys"));
  EXPECT_EQ(run.TextAt("menu", 3, 6, 12), "Analyze");
}

}  // namespace
