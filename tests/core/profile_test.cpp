/*
 * Checks how the profile file SWCUSTOM.PRF is loaded, saved and applied, mostly against exact byte
 * images. A test starts the machine, writes a file or fills the active record, calls AccessProfile
 * in one mode, then looks at the active record, the live settings, the saved bytes or the screen.
 * Start has to come first, since it sets the folder the file helpers use and builds the defaults.
 * Offsets such as 194 or 372 are positions in the file's record, where a string is a length byte
 * followed by its text.
 */
#include "core/profile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "core/error_window.h"
#include "e2e/file_bytes.h"
#include "platform/dos/files.h"
#include "platform/machine.h"
#include "support/test_machine.h"

namespace {

using file_bytes::Bytes;
using file_bytes::DefaultProfileBytes;
using file_bytes::PutProfileString;

class ProfileTest : public TempRootTest {
 protected:
  // Where a warning may appear the tests pass <Esc>, so that a key is waiting for it. A test may
  // call this more than once, and folder_ then follows root_ again.
  void Start(const std::string& script = "") {
    StartInRoot(script);
    folder_ = root_;
    gErrorWindow.ErrorWindowOff = false;
    gProfile.CustomAdvice =
        " Please use \" stockwright CUSTOM \" to correct the error and try again ";
    BuildDefaultProfile(gProfile.DefaultProfile);
  }
  void WriteProfileFile(const Bytes& bytes) {
    std::ofstream out(folder_ + "/SWCUSTOM.PRF", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  // A missing file gives the same empty result as a file of no bytes, so absence is tested by
  // trying to open the file instead.
  Bytes ReadProfileFile() {
    std::ifstream in(folder_ + "/SWCUSTOM.PRF", std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  // Copies the record's memory as it stands, unused string tails included. Comparing it with a
  // file image works only while the struct has exactly the file's layout.
  Bytes Active() {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&gProfile.ActiveProfile);
    return Bytes(p, p + sizeof(CustomProfile));
  }
  bool WarningShown() { return ScreenText(11, 1, 80).find(" Warning ") != std::string::npos; }

  std::string folder_;
};

TEST_F(ProfileTest, DefaultsSaveAsTheDocumentedBytes) {
  Start();
  gProfile.ActiveProfile = gProfile.DefaultProfile;
  AccessProfile(ProfileAccess::Write);
  EXPECT_EQ(ReadProfileFile(), DefaultProfileBytes());
  EXPECT_FALSE(std::ifstream(folder_ + "/SWCUSTOM.PRF.BAK"));
  EXPECT_FALSE(std::ifstream(folder_ + "/SWCUSTOM.PRF.TMP"));
}

TEST_F(ProfileTest, MissingFileGivesTheDefaultsSilently) {
  Start();
  AccessProfile(ProfileAccess::Read);
  EXPECT_EQ(Active(), DefaultProfileBytes());
  EXPECT_FALSE(WarningShown());
  EXPECT_EQ(gProfile.LiveDataDirectory.Str(), "\\SHARES\\DATA\\");
}

TEST_F(ProfileTest, FullProfileLoadsAndApplies) {
  Start();
  Bytes b = DefaultProfileBytes();
  b[2] = 8;
  std::memcpy(&b[3], "\\MYDATA\\", 8);
  b[291 + 11] = 0x1E;  // main menu selection bar
  WriteProfileFile(b);
  AccessProfile(ProfileAccess::Read);
  EXPECT_EQ(Active(), b);
  EXPECT_EQ(gProfile.LiveDataDirectory.Str(), "\\MYDATA\\");
  EXPECT_EQ(gProfile.ActiveProfile.TextColours[11], 0x1E);
  EXPECT_FALSE(WarningShown());
}

TEST_F(ProfileTest, ShortProfileTakesPlotLinesFromTheShortFormAndKeepsPrinterDefaults) {
  Start();
  Bytes b = DefaultProfileBytes();
  b[194 + 1] = 30;     // EGA line 1 period in the short form
  b[291 + 11] = 0x2F;  // a changed colour
  b.resize(370);
  WriteProfileFile(b);
  AccessProfile(ProfileAccess::Read);
  EXPECT_EQ(gProfile.ActiveProfile.EgaPlotLines[0].Period.Get(), 30);
  EXPECT_EQ(gProfile.ActiveProfile.CgaPlotLines[3].Period.Get(), 50);
  EXPECT_EQ(gProfile.ActiveProfile.TextColours[11], 0x2F);
  EXPECT_EQ(gProfile.ActiveProfile.PrinterProtocol, 0);
  EXPECT_EQ(gProfile.ActiveProfile.PrinterPort, 1);
  EXPECT_EQ(gProfile.ActiveProfile.PrinterBlackOnly, 1);
  EXPECT_EQ(gProfile.ActiveProfile.LongPeriodsFlag.Get(), 0);
  EXPECT_FALSE(WarningShown());
}

TEST_F(ProfileTest, UnusableFilesGiveTheDefaults) {
  struct Case {
    const char* what;
    Bytes bytes;
    bool warning;
  };
  Bytes wrongVersion = DefaultProfileBytes();
  wrongVersion[0] = 3;
  // With the directory changed too, a loader that kept the record and merely corrected its version
  // would still fail the comparison with the defaults.
  wrongVersion[2] = 0;
  // A wrong size, zero included, draws the warning. A record of full size with another version
  // gives the defaults without one.
  std::vector<Case> cases = {
      {"1000 bytes", Bytes(1000, 0x41), true},
      {"1025 bytes", Bytes(1025, 0), true},
      {"empty", Bytes(), true},
      {"1024 zeros", Bytes(1024, 0), false},
      {"wrong version", wrongVersion, false},
  };
  for (const auto& c : cases) {
    Start("<Esc>");
    WriteProfileFile(c.bytes);
    AccessProfile(ProfileAccess::Read);
    EXPECT_EQ(Active(), DefaultProfileBytes()) << c.what;
    EXPECT_EQ(WarningShown(), c.warning) << c.what;
    if (c.warning) {
      EXPECT_NE(ScreenText(18, 1, 80).find("stockwright CUSTOM"), std::string::npos) << c.what;
      EXPECT_NE(ScreenText(13, 1, 80).find("SWCUSTOM.PRF"), std::string::npos) << c.what;
    }
  }
}

// The directory and file names of a record with the right size and version
// must be names a file can have; otherwise the record is damaged.
TEST_F(ProfileTest, NamesNoFileCanHaveMakeTheProfileDamaged) {
  auto with = [](std::size_t at, const std::string& text) {
    Bytes b = DefaultProfileBytes();
    PutProfileString(b, at, text);
    return b;
  };
  // The field runs from 53 to 65, a length byte and 12 characters, which this name fills. A length
  // of 13 would claim byte 66, the length byte of the mood file name.
  Bytes tooLong = with(53, "SHWEEKS3.BIN");
  tooLong[53] = 13;
  std::mt19937 random(3);
  Bytes noise(1024);
  for (auto& byte : noise) byte = static_cast<std::uint8_t>(random());
  // A valid version carries the noise past the version check, so that it is the names that get it
  // rejected. The fixed seed gives the same bytes on every run.
  noise[0] = 2, noise[1] = 0;
  struct Case {
    const char* what;
    Bytes bytes;
    bool damaged;
  };
  std::vector<Case> cases = {
      {"a control character in the directory", with(2, "\\SHARES\x01\\"), true},
      {"a blank in the weeks file", with(53, "SH WEEKS.BIN"), true},
      {"a star in the mood file", with(66, "M*.SH3"), true},
      {"a backslash in the relative file", with(79, "\\FTSE.SH3"), true},
      {"a colon inside the directory", with(2, "\\A:B\\"), true},
      {"a code-page letter", with(53, "SHWEEKS\x82.BIN"), true},
      {"a length over the capacity", tooLong, true},
      {"no weeks file name", with(53, ""), true},
      {"random bytes", noise, true},
      {"random bytes, 370 of them", Bytes(noise.begin(), noise.begin() + 370), true},
      {"a drive and lower case", with(2, "d:\\shares\\data\\"), false},
      {"a host folder", with(2, "/home/me/shares/"), false},
      {"a relative folder and every other name character", with(2, "DATA~1\\@!#$%&'()-^_`{}\\"),
       false},
      {"no mood file", with(66, ""), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Start("<Esc>");
    WriteProfileFile(c.bytes);
    AccessProfile(ProfileAccess::Read);
    EXPECT_EQ(WarningShown(), c.damaged);
    if (c.damaged) {
      EXPECT_EQ(Active(), DefaultProfileBytes());
      EXPECT_NE(ScreenText(13).find("SWCUSTOM.PRF"), std::string::npos);
      EXPECT_NE(ScreenText(18).find("stockwright CUSTOM"), std::string::npos);
    } else {
      EXPECT_EQ(Active(), c.bytes);
    }
  }
}

TEST_F(ProfileTest, ReadErrorGivesTheWarningWithItsCode) {
  Start("<Esc>");
  // The file itself is a valid record, so the warning can come only from the injected fault.
  WriteProfileFile(DefaultProfileBytes());
  platform::DosFault fault;
  fault.Call = platform::DosCall::Read;
  fault.Code = platform::kDosReadError;
  platform::InjectDosFault(fault);
  AccessProfile(ProfileAccess::Read);
  EXPECT_TRUE(WarningShown());
  EXPECT_NE(ScreenText(14, 1, 80).find("ERROR 100 (Read error)"), std::string::npos);
}

TEST_F(ProfileTest, LongPeriodsSurviveOnlyWithTheFlag) {
  Start();
  Bytes b = DefaultProfileBytes();
  b[372 + 6 + 1] = 300 & 0xFF;  // EGA line 2: 300 days in the long form
  b[372 + 6 + 2] = 300 >> 8;
  b[194 + 5 + 1] = 255;
  b[370] = 1;
  WriteProfileFile(b);
  AccessProfile(ProfileAccess::Read);
  EXPECT_EQ(gProfile.ActiveProfile.EgaPlotLines[1].Period.Get(), 300);

  // The same bytes with the flag cleared: the 300 is still in the file, but the short form's 255
  // is what loads.
  Start();
  b[370] = 0;
  WriteProfileFile(b);
  AccessProfile(ProfileAccess::Read);
  EXPECT_EQ(gProfile.ActiveProfile.EgaPlotLines[1].Period.Get(), 255);
}

TEST_F(ProfileTest, SavingALongPeriodSetsTheFlagForGood) {
  Start();
  gProfile.ActiveProfile = gProfile.DefaultProfile;
  gProfile.ActiveProfile.CgaPlotLines[4].Period.Set(300);
  AccessProfile(ProfileAccess::Write);
  Bytes saved = ReadProfileFile();
  EXPECT_EQ(saved[251 + 4 * 5 + 1], 255);
  EXPECT_EQ(saved[370], 1);
  EXPECT_EQ(saved[420 + 4 * 6 + 1] + saved[420 + 4 * 6 + 2] * 256, 300);

  // 20 fits the short form again, yet the flag stays at 1: lowering the period does not clear it.
  gProfile.ActiveProfile.CgaPlotLines[4].Period.Set(20);
  AccessProfile(ProfileAccess::Write);
  saved = ReadProfileFile();
  EXPECT_EQ(saved[251 + 4 * 5 + 1], 20);
  EXPECT_EQ(saved[370], 1);
}

TEST_F(ProfileTest, ApplyOnlyModeTakesTheActiveRecord) {
  Start();
  gProfile.ActiveProfile = gProfile.DefaultProfile;
  gProfile.ActiveProfile.WeeksFileName = "OTHER.BIN";
  // No file exists here. Had this mode tried to read one, the defaults would have replaced
  // OTHER.BIN.
  AccessProfile(ProfileAccess::Apply);
  EXPECT_EQ(gProfile.LiveWeeksFileName.Str(), "OTHER.BIN");
  EXPECT_FALSE(std::ifstream(folder_ + "/SWCUSTOM.PRF"));
}

}  // namespace
