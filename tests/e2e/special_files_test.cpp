// Names in the data directory that are no plain files: a pipe is never
// waited for and never taken for a share.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "e2e/e2e_support.h"
#include "e2e/file_bytes.h"
#include "e2e/golden_snapshots.h"

namespace {

namespace fs = std::filesystem;
using namespace file_bytes;

// A pipe in place of a demo share file.
void PipeInPlaceOf(const std::string& folder, const std::string& name) {
  const fs::path share = fs::path(folder) / "SHARES/DATA" / name;
  fs::remove(share);
  ASSERT_EQ(mkfifo(share.c_str(), 0600), 0);
}

// The scan goes on with the others: the progress window marks it as one it
// cannot read, --timesaver names it and the reason on standard error.
TEST(SpecialFiles, APipeNamedLikeARosterShareIsReportedAndTheScanGoesOn) {
  const std::string menuFolder = DemoStartFolder();
  const std::string lineFolder = DemoStartFolder();
  PipeInPlaceOf(menuFolder, "MARLOW.SH3");
  PipeInPlaceOf(lineFolder, "MARLOW.SH3");
  ProgramRun run = RunProgramIn(menuFolder, "<Space><Space>t<snap scan><Esc>e<Space><Space>");
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_TRUE(MatchesGolden(run, "scan"));

  const ShellRun line = RunInShell(lineFolder, "--timesaver --today=2026-12-22");
  EXPECT_EQ(line.Stderr, "stockwright: MARLOW.SH3 not scanned: ERROR 5 (Access denied)\n");
  EXPECT_EQ(line.ExitCode, 0);
  EXPECT_TRUE(fs::is_fifo(fs::path(lineFolder) / "SHARES/DATA/MARLOW.SH3"));
}

// The mood file, read as the program starts: the usual report of a mood
// file that cannot be used, and the program goes on to its menu.
TEST(SpecialFiles, APipeAsTheMoodFileIsReportedAtTheStart) {
  const std::string folder = DemoStartFolder();
  PipeInPlaceOf(folder, "FTSE.SH3");
  ProgramRun run =
      RunProgramIn(folder, "<Space><Space><snap refused><Esc><snap menu>e<Space><Space>");
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_TRUE(MatchesGolden(run, "refused"));
  EXPECT_TRUE(MatchesGolden(run, "menu"));
  EXPECT_TRUE(fs::is_fifo(fs::path(folder) / "SHARES/DATA/FTSE.SH3"));
}

// F9 writes the picture through a temporary file made anew: a link planted
// at that name is removed, never written through.
TEST(SpecialFiles, F9WritesNoPictureThroughALinkPlantedAtItsTemporaryName) {
  const std::string folder = DemoStartFolder();
  const fs::path sentinel = fs::path(NewStartFolder(false)) / "SENTINEL.TXT";
  WriteBytes(sentinel, Bytes{'k', 'e', 'e', 'p'});
  // At the picture's temporary name, and at the one without the extension.
  fs::create_symlink(sentinel, fs::path(folder) / "ALDERTON-2026-12-22.png.TMP");
  fs::create_symlink(sentinel, fs::path(folder) / "ALDERTON-2026-12-22.TMP");
  ProgramRun run = RunProgramIn(folder,
                                "<Space><Space><Enter><Enter><Enter><Enter><F9><Space>"
                                "<Esc><Esc>e<Space><Space>");
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_EQ(ReadBytes(sentinel), (Bytes{'k', 'e', 'e', 'p'}));
  const Bytes picture = ReadBytes(fs::path(folder) / "ALDERTON-2026-12-22.png");
  ASSERT_GT(picture.size(), 8u);
  EXPECT_EQ(Bytes(picture.begin(), picture.begin() + 4), (Bytes{0x89, 'P', 'N', 'G'}));
  EXPECT_FALSE(fs::exists(fs::symlink_status(fs::path(folder) / "ALDERTON-2026-12-22.png.TMP")));
}

}  // namespace
