// The file a printer port writes to when nothing else is named for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/machine.h"
#include "platform/printer_port.h"
#include "support/temp_folders.h"
#include "support/test_machine.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

std::string Content(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class PrinterFileTest : public TempRootTest {
 protected:
  void TearDown() override {
    ResetPrinterPorts();
    TempRootTest::TearDown();
  }
  // Sends the text as one job on LPT1; the job's status.
  static std::uint8_t PrintJob(const std::string& text) {
    for (char c : text) PrintCharacter(0, static_cast<std::uint8_t>(c));
    return EndPrinterJob(0);
  }
};

// A link planted at LPT1.PRN is not followed: the job fails and what it leads
// to stays as it was. A link the user names with --lpt1 is theirs: followed.
TEST_F(PrinterFileTest, OnlyANamedPortFileIsFollowedAsALink) {
  StartInRoot("");
  const fs::path sentinel = fs::path(MakeTempFolder("outside")) / "SENTINEL.TXT";
  std::ofstream(sentinel, std::ios::binary) << "sentinel";
  fs::create_symlink(sentinel, fs::path(root_) / "LPT1.PRN");
  EXPECT_NE(PrintJob("dump"), kPrinterReady);
  EXPECT_EQ(Content(sentinel), "sentinel");
  EXPECT_TRUE(fs::is_symlink(fs::path(root_) / "LPT1.PRN"));

  gMachine.Options.Lpt[0] = (fs::path(root_) / "LPT1.PRN").string();
  EXPECT_EQ(PrintJob("dump"), kPrinterReady);
  EXPECT_EQ(Content(sentinel), "sentineldump");

  // The plain LPT1.PRN file is still made and appended to.
  gMachine.Options.Lpt[0].clear();
  fs::remove(fs::path(root_) / "LPT1.PRN");
  EXPECT_EQ(PrintJob("one"), kPrinterReady);
  EXPECT_EQ(PrintJob("two"), kPrinterReady);
  EXPECT_EQ(Content(fs::path(root_) / "LPT1.PRN"), "onetwo");
}

}  // namespace
