/*
 * Checks the customise program's change detection and its built-in sample data. The ProfileDiffers
 * tests fill the shared active, saved and edit records alike, alter the edit record and ask
 * whether it differs from either of the others. The remaining tests read constant tables only: the
 * sample screens are held against the built-in text scheme, and the sample share against the shape
 * and values expected of it.
 */
#include "custom/customise.h"

#include <gtest/gtest.h>

#include <set>

#include "core/profile.h"
#include "custom/sample_screens.h"
#include "custom/sample_share.h"
#include "support/test_machine.h"
#include "ui/text_scheme.h"

namespace {

TEST(ProfileDiffers, TextLeftBehindAShortenedStringIsNoChange) {
  StartProgramMachine("");
  BuildDefaultProfile(gProfile.ActiveProfile);
  gProfile.SavedProfile = gProfile.ActiveProfile;
  gProfile.EditProfile = gProfile.ActiveProfile;
  // A longer name typed and then the old one again: the field still holds
  // the longer one's tail.
  CustomProfile& edit = gProfile.EditProfile;
  edit.RelativeFileName = "FTSEALLSH.SH3";
  edit.RelativeFileName = "FTSE.SH3";
  edit.AnalyseFileList = "*.SH3 AND MORE";
  edit.AnalyseFileList = "*.*";
  EXPECT_FALSE(ProfileDiffers(pcActive));
  EXPECT_FALSE(ProfileDiffers(pcSaved));
  // A number field has no leftover to ignore, so this one step from the default port 1 counts as a
  // change.
  edit.PrinterPort = 2;
  EXPECT_TRUE(ProfileDiffers(pcActive));
  // Taking the edit over as the active record settles that comparison alone; the saved record
  // still has port 1.
  gProfile.ActiveProfile = edit;
  EXPECT_FALSE(ProfileDiffers(pcActive));
  EXPECT_TRUE(ProfileDiffers(pcSaved));
}

TEST(ProfileDiffers, EachNameFieldsLeftoverTailIsNoChangeButItsTextIs) {
  StartProgramMachine("");
  // Each of the five names set longer and back to its default: the leftover
  // tail is no change; the longer name itself is one.
  const struct {
    const char* what;
    // Lambdas without captures convert to this plain pointer, which lets one table reach five
    // different fields. For the mood file, going back to an empty name leaves the whole of
    // MOOD.SH3 behind as the tail.
    void (*set)(CustomProfile&, const char*);
    const char* longer;
    const char* kept;
  } cases[] = {
      {"data directory", [](CustomProfile& p, const char* t) { p.DataDirectory = t; },
       "\\SHARES\\DATA\\OLDER\\", "\\SHARES\\DATA\\"},
      {"weeks file", [](CustomProfile& p, const char* t) { p.WeeksFileName = t; }, "SHWEEKS33.BIN",
       "SHWEEKS3.BIN"},
      {"mood file", [](CustomProfile& p, const char* t) { p.MoodFileName = t; }, "MOOD.SH3", ""},
      {"relative file", [](CustomProfile& p, const char* t) { p.RelativeFileName = t; },
       "FTSEALL.SH3", "FTSE.SH3"},
      {"analyse file list", [](CustomProfile& p, const char* t) { p.AnalyseFileList = t; },
       "*.SH3 AND MORE", "*.*"},
  };
  for (const auto& c : cases) {
    // All three records are rebuilt for each case, so a tail left by one name cannot affect the
    // next.
    BuildDefaultProfile(gProfile.ActiveProfile);
    gProfile.SavedProfile = gProfile.ActiveProfile;
    gProfile.EditProfile = gProfile.ActiveProfile;
    c.set(gProfile.EditProfile, c.longer);
    EXPECT_TRUE(ProfileDiffers(pcActive)) << c.what;
    EXPECT_TRUE(ProfileDiffers(pcSaved)) << c.what;
    c.set(gProfile.EditProfile, c.kept);
    EXPECT_FALSE(ProfileDiffers(pcActive)) << c.what;
    EXPECT_FALSE(ProfileDiffers(pcSaved)) << c.what;
  }
}

TEST(SampleScreens, EachImageUsesExactlyTheElementsOfItsTwoScreens) {
  // The elements a screen has are those the built-in scheme colours (the
  // Data Entry screen's Reverse Video aside, which no screen uses).
  const int entryUnused = SchemeIndex(ssDataEntry, seReverseVideo);
  for (int image = 1; image <= kSampleImages; ++image) {
    std::set<int> expected, used;
    // Image 1 covers screens 1 and 2, image 2 covers screens 3 and 4, and so on.
    for (int screen = 2 * image - 1; screen <= 2 * image; ++screen)
      for (int element = 1; element <= kSchemeElements; ++element) {
        const int entry = SchemeIndex(screen, element);
        if (kBuiltInTextScheme[static_cast<std::size_t>(entry)] != 0xCA && entry != entryUnused)
          expected.insert(entry);
      }
    const SampleImage& sample = GetSampleImage(image);
    // Cells are pairs of character and colour, so the odd offsets are read. The colour byte holds
    // a scheme index here, not a screen attribute. Comparing sets catches both an element left out
    // and one that belongs to another screen.
    for (std::size_t cell = 1; cell < sample.size(); cell += 2) used.insert(sample[cell]);
    EXPECT_EQ(used, expected) << "image " << image;
  }
}

TEST(SampleShare, HasTheShapeOfAShareFile) {
  EXPECT_EQ(kSampleShare.Header[0], 3);
  EXPECT_EQ(kSampleShare.RecordCount.Get(), kSampleRecords);
  int closed = 0;
  for (int r = 0; r < kSampleRecords; ++r) {
    const int price = kSampleShare.Records[r].Price.Get();
    // A closed day carries this marker instead of a price, so the range check must pass over it.
    // Its day number still serves as the predecessor of the next record.
    if (price == kClosedPrice) {
      ++closed;
      continue;
    }
    EXPECT_GE(price, 1750);
    EXPECT_LE(price, 2280);
    if (r > 0) {
      EXPECT_GT(kSampleShare.Records[r].Day.Get(), kSampleShare.Records[r - 1].Day.Get());
    }
  }
  // The exact count keeps the loop from passing merely because too many records were skipped as
  // closed.
  EXPECT_EQ(closed, 5);
  EXPECT_EQ(kSampleShare.Records[0].Day.Get(), 10960);
  EXPECT_EQ(kSampleShare.Records[kSampleRecords - 1].Day.Get(), 11200);
  EXPECT_EQ(kSampleShare.SignalSlots[0].Get(), 91);
  EXPECT_EQ(kSampleShare.SignalSlots[1].Get(), 156);
  EXPECT_EQ(kSampleShare.SignalSlots[2].Get(), 0);
}

}  // namespace
