/*
 * Checks that F9 on a chart saves the screen as a PNG named after the share and the cursor's day.
 * Each fixture test sets up a machine with a key script, plot lines and a made-up share, and then
 * Build draws the chart and plays the keys. Whatever the save depends on, such as the start
 * folder, an older file or a DOS fault, must therefore be in place before Build. The results are
 * read afterwards from the folder, the snapshots and the log of drawn texts.
 */
#include "chart/chart_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "chart/chart_fixture.h"
#include "platform/dos/files.h"

namespace {

using namespace chart_test;
namespace fs = std::filesystem;

class ChartExportTest : public ChartTest {
 protected:
  static std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Counts direct entries only, folders included, so the data folder adds one whatever it holds.
  int FilesInStartFolder() const {
    return static_cast<int>(std::distance(fs::directory_iterator(root_), fs::directory_iterator()));
  }
};

TEST(ChartPictureNameTest, NamesTheShareAndTheDay) {
  EXPECT_EQ(ChartPictureName("FTSE.SH3", DateToDayNo(21, 8, 98)), "FTSE-1998-08-21.png");
  // Years count from 1900, so 104 gives 2004; day and month are padded to two digits, and the name
  // keeps its case.
  EXPECT_EQ(ChartPictureName("glaxo.sh3", DateToDayNo(2, 1, 104)), "glaxo-2004-01-02.png");
  EXPECT_EQ(ChartPictureName("NOEXT", DateToDayNo(31, 12, 99)), "NOEXT-1999-12-31.png");
}

// F9 writes what the screen shows into the start folder and says where in
// the heading, which comes back with the next key. (The start folder lies
// deep enough for the notice to show only its deterministic end.)
TEST_F(ChartExportTest, F9SavesThePictureAndSaysWhereInTheHeading) {
  Start(platform::Adapter::Vga,
        "<Ctrl-Home><snap before><F9><snap notice><Right><snap after><Esc>");
  const fs::path folder = fs::path(root_) / "the-folder-stockwright-was-started-in" / "pictures";
  fs::create_directories(folder);
  // Set after Start, which sets up a fresh machine.
  platform::gMachine.StartDirectory = folder.string();
  SetLines(SignalLines());
  MakeShare(400);
  Build();
  // Ctrl-Home put the cursor on the first slot, and the made-up share begins on 6 January 1997.
  const fs::path saved = folder / "TESTCO-1997-01-06.png";
  ASSERT_TRUE(fs::exists(saved));
  // The snapshot precedes F9, so equal bytes also show that the notice is not in the picture.
  EXPECT_EQ(Bytes(saved), Bytes(SnapDir() + "/before.png"));  // the chart as it was shown
  const auto& log = platform::gGraph.TextLog;
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const auto& e) {
    return e.Text.rfind("Picture saved as ...", 0) == 0 &&
           e.Text.ends_with("-was-started-in/pictures/TESTCO-1997-01-06.png");
  }));
  EXPECT_TRUE(Matches("notice"));
  EXPECT_TRUE(Matches("after"));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(ChartExportTest, APictureOfTheSameDayIsReplaced) {
  Start(platform::Adapter::Ega, "<F9><Esc>");
  SetLines(SignalLines());
  MakeShare(200);
  // No key moves the cursor before F9, so the picture carries the last slot's day.
  const std::string name = ChartPictureName("TESTCO.SH3", series_->SlotDay[series_->LastSlot]);
  std::ofstream(fs::path(root_) / name) << "an older picture";
  Build();
  // A PNG file has these letters at bytes 1 to 3, after one non-text byte.
  EXPECT_EQ(Bytes(fs::path(root_) / name).substr(1, 3), "PNG");
  EXPECT_EQ(FilesInStartFolder(), 2);  // the data folder and the picture
}

TEST_F(ChartExportTest, APictureThatCannotBeWrittenLeavesNothingAndSaysWhy) {
  auto fault = [](platform::DosCall call, std::uint16_t code, std::size_t shortBy = 0) {
    platform::DosFault f;
    f.Call = call;
    f.Code = code;
    f.ShortBy = shortBy;
    return f;
  };
  const platform::DosFault faults[] = {
      fault(platform::DosCall::Write, platform::kDosDiskFull),
      fault(platform::DosCall::Write, 0, 100),  // a short write: the disk is full
      fault(platform::DosCall::Create, 5),
      fault(platform::DosCall::FreeSpace, 0),  // no free space at all
  };
  for (const platform::DosFault& f : faults) {
    SCOPED_TRACE(static_cast<int>(f.Call));
    Start(platform::Adapter::Vga, "<F9><Esc>");
    SetLines(SignalLines());
    MakeShare(200);
    const std::string name = ChartPictureName("TESTCO.SH3", series_->SlotDay[series_->LastSlot]);
    platform::InjectDosFault(f);
    Build();
    EXPECT_EQ(FilesInStartFolder(), 1);  // only the data folder
    const auto& log = platform::gGraph.TextLog;
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const auto& e) {
      // Only the start is compared, since the text after ERROR may differ from fault to fault.
      return e.Text.rfind("Cannot save " + name + ": ERROR ", 0) == 0;
    })) << log.back().Text;
  }
}

}  // namespace
