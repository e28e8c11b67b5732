// stockwright --chart=NAME --png=FILE on the demo installation: the picture
// is the chart the Analyse screen shows for the same share and days, pixel
// for pixel, on each adapter; --scale enlarges it, --png=- writes the same
// bytes to standard output; a refusal says why and writes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "e2e/e2e_support.h"
#include "support/golden_compare.h"
#include "support/key_scripts.h"

namespace {

namespace fs = std::filesystem;

const std::string kToday = " --today=2026-12-22";

// Every file below the folder with its bytes, but the output streams that
// RunInShell leaves there.
std::map<std::string, std::string> FilesIn(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    if (entry.is_regular_file() && name != "stdout.txt" && name != "stderr.txt")
      files[name] = ReadFile(entry.path().string());
  }
  return files;
}

// Whether pixel a of one picture has the colour of pixel b of another.
bool SameColour(const Picture& one, std::size_t a, const Picture& other, std::size_t b) {
  return std::equal(&one.Rgb[3 * a], &one.Rgb[3 * a] + 3, &other.Rgb[3 * b]);
}

::testing::AssertionResult SamePixels(const std::string& expected, const std::string& actual) {
  Picture want, got;
  if (!ReadPicture(expected, want)) return ::testing::AssertionFailure() << expected << " unread";
  if (!ReadPicture(actual, got)) return ::testing::AssertionFailure() << actual << " unread";
  if (want.Width != got.Width || want.Height != got.Height)
    return ::testing::AssertionFailure()
           << got.Width << "x" << got.Height << " instead of " << want.Width << "x" << want.Height;
  for (std::size_t i = 0; i < want.Rgb.size() / 3; ++i)
    if (!SameColour(want, i, got, i))
      return ::testing::AssertionFailure()
             << "pixel " << i % want.Width << "," << i / want.Width << " differs";
  return ::testing::AssertionSuccess();
}

TEST(ChartPicture, IsTheAnalyseScreensChartForTheSameShareAndDaysOnEachAdapter) {
  struct Case {
    const char* Adapter;
    std::string Options;
    std::string Keys;  // from the start to the chart's first key
  };
  const Case cases[] = {
      // A bare name in any case, and the period the dialog proposes.
      {"vga", "--chart=alderton", kToFirstChart},
      // A weekend on either side: the Monday after and the Friday before.
      {"ega", "--chart=Marlow --from=2026-02-28 --to=2026-11-01",
       kToMenu + "am<Enter>280226<Enter>011126<Enter>"},
      // A finish well before today: the start proposed about 58 weeks before
      // it, on a Monday.
      {"cga", "--chart=KESTREL.SH3 --to=2025-12-31",
       kToMenu + "ak<Enter>181124<Enter>311225<Enter>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Options + " --adapter=" + c.Adapter);
    const std::string adapter = std::string("--adapter=") + c.Adapter;
    const ProgramRun screens =
        RunProgramIn(DemoStartFolder(), c.Keys + "<snap chart>" + kOutOfChart, {adapter});
    ASSERT_EQ(screens.ExitCode, 0) << screens.Stderr;

    const std::string folder = DemoStartFolder();
    const ShellRun line = RunInShell(folder, c.Options + " --png=chart.png " + adapter + kToday);
    EXPECT_EQ(line.ExitCode, 0) << line.Stderr;
    EXPECT_EQ(line.Stdout + line.Stderr, "");
    EXPECT_TRUE(SamePixels(screens.Folder + "/chart.png", folder + "/chart.png"));
  }
}

TEST(ChartPicture, ScaleRepeatsEachPixelAndStandardOutputGetsTheFilesBytes) {
  const std::string folder = DemoStartFolder();
  // An empty file (as mktemp leaves one) is taken for the picture.
  std::ofstream(folder + "/one.png").close();
  ASSERT_EQ(RunInShell(folder, "--chart=dunmore --png=one.png" + kToday).ExitCode, 0);
  const ShellRun piped = RunInShell(folder, "--chart=dunmore --png=-" + kToday, "piped.png");
  EXPECT_EQ(piped.ExitCode, 0) << piped.Stderr;
  EXPECT_EQ(piped.Stderr, "");
  EXPECT_EQ(ReadFile(folder + "/piped.png"), ReadFile(folder + "/one.png"));

  // A picture already there is replaced.
  ASSERT_EQ(RunInShell(folder, "--chart=dunmore --png=one.png --scale=3" + kToday).ExitCode, 0);
  ASSERT_EQ(RunInShell(folder, "--chart=dunmore --png=- --scale=1" + kToday, "piped.png").ExitCode,
            0);
  Picture one, three;
  ASSERT_TRUE(ReadPicture(folder + "/piped.png", one));
  ASSERT_TRUE(ReadPicture(folder + "/one.png", three));
  ASSERT_EQ(one.Width, 640u);
  ASSERT_EQ(three.Width, 3 * one.Width);
  ASSERT_EQ(three.Height, 3 * one.Height);
  int differing = 0;
  for (unsigned y = 0; y < three.Height; ++y)
    for (unsigned x = 0; x < three.Width; ++x)
      differing += !SameColour(three, y * three.Width + x, one, (y / 3) * one.Width + x / 3);
  EXPECT_EQ(differing, 0);
}

TEST(ChartPicture, RefusalsSayWhyAndLeaveEveryFileAsItWas) {
  struct Case {
    std::string Options;
    int ExitCode;
    std::string Stderr;  // its first line
    std::string StdoutFile = "stdout.txt";
  };
  const Case cases[] = {
      {"--chart=nosuch --png=x.png", 1,
       "stockwright: nosuch cannot be read: ERROR 2 (File not found)"},
      {"--chart=alderton --png=x.png --from=2021-10-15", 1,
       "stockwright: --from=2021-10-15 lies outside the prices of ALDERTON.SH3, 2021-10-18 to "
       "2026-12-22"},
      {"--chart=alderton --png=x.png --to=2026-12-23", 1,
       "stockwright: --to=2026-12-23 lies outside the prices of ALDERTON.SH3, 2021-10-18 to "
       "2026-12-22"},
      {"--chart=alderton --png=x.png --from=2026-01-02 --to=2026-01-04", 1,
       "stockwright: ALDERTON.SH3 holds fewer than two trading days from 2026-01-02 to 2026-01-04: "
       "nothing to chart"},
      {"--chart=alderton --png=x.png --from=2026-12-22", 1,
       "stockwright: ALDERTON.SH3 holds fewer than two trading days from 2026-12-22 to 2026-12-22: "
       "nothing to chart"},
      // A name mistyped for a share file's loses nothing.
      {"--chart=alderton --png=SHARES/DATA/MARLOW.SH3", 1,
       "stockwright: SHARES/DATA/MARLOW.SH3 holds something other than a PNG picture: not "
       "replaced"},
      {"--chart=alderton --png=nofolder/x.png", 1,
       "stockwright: the picture could not be written to nofolder/x.png: ERROR 3 (Path not found)"},
      {"--chart=alderton --png=-", 1,
       "stockwright: the picture could not be written to standard output", "/dev/full"},
      {"--chart=alderton --png=x.png --adapter=mono", 2,
       "stockwright: --chart draws on a graphics adapter: --adapter=vga, ega or cga, not mono"},
      {"--png=x.png", 2, "stockwright: --png is for --chart only"},
      {"--chart=alderton", 2, "stockwright: --chart needs --png=FILE"},
  };
  const std::string folder = DemoStartFolder();
  const std::map<std::string, std::string> before = FilesIn(folder);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Options);
    const ShellRun run = RunInShell(folder, c.Options + kToday, c.StdoutFile);
    EXPECT_EQ(run.ExitCode, c.ExitCode);
    EXPECT_EQ(run.Stderr.substr(0, run.Stderr.find('\n')), c.Stderr);
    EXPECT_EQ(run.Stdout, "");
    EXPECT_TRUE(FilesIn(folder) == before);
  }
}

}  // namespace
