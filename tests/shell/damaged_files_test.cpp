// Full disks and folders that refuse a new folder, met by the program in
// this process, where the DOS fault hook can make them: each scenario runs a
// key script (the whole start-up where a start meets the fault, the save
// itself where no screen reaches one yet), checks the window it showed and
// the files before and after. The program's end is caught by a death test,
// whose child prints the window's rows when the program ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "core/error_window.h"
#include "core/profile.h"
#include "e2e/file_bytes.h"
#include "platform/dos/files.h"
#include "platform/machine.h"
#include "shell/startup.h"
#include "store/share_file.h"
#include "store/weeks_cache.h"
#include "support/key_scripts.h"
#include "support/test_machine.h"

namespace {

namespace fs = std::filesystem;
using file_bytes::Bytes;
using file_bytes::ByteWriter;
using platform::DosCall;

// A fault of the DOS call with its code, on the paths that hold path, after
// skip such calls have gone through.
platform::DosFault Fault(DosCall call, std::uint16_t code, const char* path = "", int skip = 0) {
  platform::DosFault fault;
  fault.Call = call, fault.Code = code, fault.PathContains = path, fault.Skip = skip;
  return fault;
}

// The window's heading, detail and advice rows, trailing blanks removed, on
// standard error when the program ends: "row 11:...|".
void PrintWindowRows(int) {
  for (int row : {11, 13, 14, 18}) {
    std::string text = ScreenText(row, 2, 79);
    text.erase(text.find_last_not_of(' ') + 1);
    std::fprintf(stderr, "row %d:%s|\n", row, text.c_str());
  }
}

class DamagedFilesTest : public TempRootTest {
 protected:
  void SetUp() override { StartInRoot(""); }

  // A fresh machine in the same root, with the window texts of a start.
  void Start(const std::string& script) {
    StartInRoot(script);
    gErrorWindow.ErrorWindowOff = false;
    gErrorWindow.ErrorBanner = "Stockwright";
    gProfile.CustomAdvice = " stockwright CUSTOM ";
  }

  void Write(const std::string& name, const Bytes& bytes) {
    fs::path path = fs::path(root_) / name;
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }

  // Every file and folder under the root with its content.
  std::map<std::string, Bytes> Files() const {
    std::map<std::string, Bytes> files;
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
      std::ifstream in(entry.path(), std::ios::binary);
      files[fs::relative(entry.path(), root_).string()] =
          entry.is_directory() ? Bytes() : Bytes(std::istreambuf_iterator<char>(in), {});
    }
    return files;
  }

  // The rows of the window named in a death test's expectation.
  static std::string Rows(const std::string& heading, const std::string& lineA,
                          const std::string& lineB) {
    return "row 11: *" + heading + "\\|\nrow 13: *" + lineA + " *\\|\nrow 14: *" + lineB;
  }
};

TEST_F(DamagedFilesTest, AFirstStartOnAFullDiskLeavesNoCacheAndTheNextStartMakesOne) {
  // The disk fills up after the cache's roster is written.
  EXPECT_EXIT(
      {
        Start(std::string(kToMenu) + "<Esc>");
        platform::InjectDosFault(Fault(DosCall::Write, platform::kDosDiskFull, "SHWEEKS3", 9));
        platform::AddExitProcedure(PrintWindowRows);
        RunStockwright(StartPace::Full);
        std::exit(0);
      },
      ::testing::ExitedWithCode(1),
      Rows("Fatal Error accessing Weeks Cache file",
           "File info: C:\\\\SHARES\\\\DATA\\\\SHWEEKS3.BIN",
           "Reason   : ERROR 101 \\(Write error - Disk Full\\)"));
  // The data directory was made; no cache, whole or torn, and no .TMP.
  EXPECT_EQ(Files(), (std::map<std::string, Bytes>{{"SHARES", {}}, {"SHARES/DATA", {}}}));

  EXPECT_EXIT(
      {
        Start(std::string(kToMenu) + "<Esc>" + kExit);
        RunStockwright(StartPace::Full);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(Files()["SHARES/DATA/SHWEEKS3.BIN"].size(), 48u * 8 + 1 + 810);
}

TEST_F(DamagedFilesTest, AStartThatCannotMakeTheDataFolderNamesItAndWhy) {
  EXPECT_EXIT(
      {
        Start(std::string(kToMenu) + "<Esc>");
        platform::InjectDosFault(Fault(DosCall::MakeDir, platform::kDosAccessDenied));
        platform::AddExitProcedure(PrintWindowRows);
        RunStockwright(StartPace::Full);
        std::exit(0);
      },
      ::testing::ExitedWithCode(1),
      Rows("Fatal Error creating the data directory", "Folder   : C:\\\\SHARES",
           "Reason   : ERROR 5 \\(Access denied\\)"));
  EXPECT_TRUE(Files().empty());
}

// Saves that fail on a full disk leave the file as it was and nothing of
// their own, and name the file they were writing. No screen saves a profile
// or a share yet: the save runs on the machine whose key answers its window.
TEST_F(DamagedFilesTest, AFailedSaveLeavesTheOldFileAloneAndNamesIt) {
  const Bytes profile = file_bytes::DefaultProfileBytes();
  const Bytes share = ByteWriter{}.U16(3).U16(1).Str("Tesco", 13).U16(0).U16(8000).U16(990).Data;

  // The profile on a disk with no room left.
  Start("<Esc>");
  Write("SWCUSTOM.PRF", profile);
  auto before = Files();
  BuildDefaultProfile(gProfile.ActiveProfile);
  platform::InjectDosFault(Fault(DosCall::FreeSpace, 0));  // no bytes free
  AccessProfile(ProfileAccess::Write);
  EXPECT_NE(ScreenText(11).find(" Error performing Input/Output "), std::string::npos);
  EXPECT_NE(ScreenText(13).find(" File info: C:\\SWCUSTOM.PRF "), std::string::npos);
  EXPECT_NE(ScreenText(14).find(" Reason   : ERROR 101 (Write error - Disk Full)"),
            std::string::npos);
  EXPECT_EQ(Files(), before);

  // A share whose disk fills up in the middle of its records.
  Start("<Esc>");
  Write("SHARES/DATA/TESCO.SH3", share);
  before = Files();
  ShareData data{};
  ShowReport(LoadShare(data, "TESCO.SH3"));
  // The header gets out, the record only half.
  platform::DosFault halfRecord = Fault(DosCall::Write, 0, "TESCO", 1);
  halfRecord.ShortBy = 2;
  platform::InjectDosFault(halfRecord);
  ShowReport(SaveShare(data, "TESCO.SH3"));
  EXPECT_EQ(data.LastIoResult, platform::kDosDiskFull);
  EXPECT_NE(ScreenText(13).find(" File info: C:\\SHARES\\DATA\\TESCO.SH3 "), std::string::npos);
  EXPECT_EQ(Files(), before);

  // The weeks cache, whose write errors end the program.
  Start("");
  Write("SHARES/DATA/SHWEEKS3.BIN",
        ByteWriter{}.U16(3).U16(24461).U16(5).U16(0).U16(7).Zeros(48 * 8 + 1 + 810 - 10).Data);
  before = Files();
  EXPECT_EXIT(
      {
        Start("<Esc>");
        ShowReports(LoadWeeksCache());
        platform::InjectDosFault(
            Fault(DosCall::Write, platform::kDosDiskFull, "SHWEEKS3.BIN.TMP", 20));
        platform::AddExitProcedure(PrintWindowRows);
        ShowReports(SaveWeeksCache().Shown);
        std::exit(0);
      },
      ::testing::ExitedWithCode(1),
      Rows("Fatal Error performing Input/Output", "File info: C:\\\\SHARES\\\\DATA\\\\SHWEEKS3.BIN",
           "Reason   : ERROR 101 \\(Write error - Disk Full\\)"));
  EXPECT_EQ(Files(), before);
}

}  // namespace
