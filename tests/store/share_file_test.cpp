/*
 * Checks how share files are loaded and saved and how their dated records become a series with one
 * slot for each weekday. The load tests write files byte by byte, good, damaged or random, then
 * look at the share, the result code, the screen and the files left on disk. The expansion tests
 * mostly set records directly and check where they land, what is cut off and which warnings come
 * back. Start supplies the scripted keys for report windows; a window that finds no key left ends
 * the program with exit code 99, so the scripts also limit how many windows may open.
 */
#include "store/share_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "store/weeks_cache.h"
#include "store_test_support.h"
#include "support/test_machine.h"
#include "ui/key_reader.h"

namespace {

using namespace store_test;

class ShareFileTest : public StoreTest {};

// Row of the first screen line that contains the text, 0 when none does.
int RowWith(const std::string& text) {
  for (int row = 1; row <= 25; ++row)
    if (ScreenText(row).find(text) != std::string::npos) return row;
  return 0;
}

// Each full week adds five slots and each further day one, counted from slot 1: offset 8 is one
// week and a day, 5 + 1 + 1 = 7. Saturday and Sunday, offsets 5 and 6, therefore share slots 6 and
// 7 with the next Monday and Tuesday. Negative offsets give slots below 1.
TEST(TradingDayIndexTest, OffsetsFromSlotOne) {
  struct Case {
    int offset;
    int slot;
  } cases[] = {{0, 1}, {4, 5}, {5, 6}, {6, 7}, {7, 6}, {8, 7}, {14, 11}, {-1, 0}, {-7, -4}};
  for (const Case& c : cases)
    EXPECT_EQ(TradingDayIndex(static_cast<std::int16_t>(c.offset)), c.slot) << c.offset;
}

TEST(WeekBaseOfTest, TheSundayBeforeTheMonday) {
  const DayNo sunday = BaseOfJune1992();
  // Day 1 is a Friday, so a Sunday leaves the remainder 3 when divided by 7, as day 3 does. All
  // seven days from Sunday to Saturday have to give the same base.
  EXPECT_EQ(sunday % 7, 3);
  for (int d = 0; d <= 6; ++d) EXPECT_EQ(WeekBaseOf(static_cast<DayNo>(sunday + d)), sunday);
  EXPECT_EQ(WeekBaseOf(static_cast<DayNo>(sunday + 7)), sunday + 7);
  EXPECT_EQ(WeekBaseOf(1), -4);  // Friday 1 January 1960 lies in the week of base -4
  EXPECT_EQ(WeekBaseOf(-1), -4);
}

// The braces are the test of the upper limit: { comes right after z in ASCII and must not be
// changed.
TEST(UpperNameTest, LettersOnly) { EXPECT_EQ(UpperName("ftse.sh3 a-z{}"), "FTSE.SH3 A-Z{}"); }

// The sizes follow from the layout: a version 3 header has 20 bytes, a version 4 header 128, an
// event 9 and a price record 4. Ten records and two events in version 3 make 20 + 18 + 40 = 78.
// The tenth weekday from Monday base + 1 is the Friday of the second week, base + 12.
TEST_F(ShareFileTest, BothVersionsLoadAndSaveByteForByte) {
  const int base = BaseOfJune1992();
  const std::vector<Rec> records = WeekdayRecords(base, 10);
  struct Case {
    int version;
    std::vector<Event> events;
    std::size_t size;
  } cases[] = {
      {3, {}, 60},
      {4, {}, 168},
      {3, {{33, base - 20, 5250, 1000, 2500}, {1, base + 3, 5250, 1000, 2500}}, 78},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    Bytes file = ShareFileBytes(c.version, "Tesco", c.events, records);
    ASSERT_EQ(file.size(), c.size);
    WriteData("TESCO.SH3", file);
    ShowReport(LoadShare(share, "TESCO.SH3"));
    EXPECT_EQ(share.LastIoResult, 0);
    EXPECT_EQ(share.Header.Version.Get(), c.version);
    EXPECT_EQ(share.Header.MoodFlag.Get(), 1);
    EXPECT_EQ(share.Header.Name.Str(), "Tesco");
    EXPECT_EQ(share.Header.EventCount.Get(), static_cast<int>(c.events.size()));
    for (std::size_t i = 0; i < c.events.size(); ++i) {
      EXPECT_EQ(share.Events[i + 1].Code, c.events[i].Code);
      EXPECT_EQ(share.Events[i + 1].Day.Get(), c.events[i].Day);
    }
    ASSERT_EQ(share.RecordCount, 10);
    EXPECT_EQ(share.Records[1].Day.Get(), base + 1);
    EXPECT_EQ(share.Records[10].Day.Get(), base + 12);
    EXPECT_EQ(share.Records[10].Price.Get(), 1009);
    if (c.version == 3) {
      // A version 3 file holds only the first part of the header, so the load has to leave the
      // rest zero.
      const auto* header = reinterpret_cast<const std::uint8_t*>(&share.Header);
      for (int i = kShareHeaderV3Bytes; i < kShareHeaderBytes; ++i) ASSERT_EQ(header[i], 0) << i;
    }
    ShowReport(SaveShare(share, "TESCO.SH3"));
    EXPECT_EQ(share.LastIoResult, 0);
    EXPECT_EQ(ReadData("TESCO.SH3"), file);
    // A save leaves neither a backup nor a temporary file behind.
    EXPECT_FALSE(DataExists("TESCO.BAK"));
    EXPECT_FALSE(DataExists("TESCO.TMP"));
  }
}

TEST_F(ShareFileTest, LoadTakesWholeRecordsAndAtMostTheCapacity) {
  const int base = BaseOfJune1992();
  Bytes file = ShareFileBytes(3, "A", {}, WeekdayRecords(base, 10));
  // Three bytes are less than the four of a record, so they must not count as an eleventh.
  file.insert(file.end(), {1, 2, 3});  // a part-record
  WriteData("A.SH3", file);
  ShowReport(LoadShare(share, "A.SH3"));
  EXPECT_EQ(share.RecordCount, 10);

  // 1600 records: only the first 1576 are read, and a save keeps those.
  WriteData("BIG.SH3", ShareFileBytes(3, "Big", {}, WeekdayRecords(base - 7 * 330, 1600)));
  ShowReport(LoadShare(share, "BIG.SH3"));
  ASSERT_EQ(share.RecordCount, kMaxPriceRecords);
  ShowReport(SaveShare(share, "BIG.SH3"));
  EXPECT_EQ(ReadData("BIG.SH3").size(), 20u + 4u * kMaxPriceRecords);
}

// The header still has version 0, as no load has filled it, so the save makes one from the file
// name. The name field holds 13 characters, and ABCDEFGHIJ.SH3 with its 14 loses the last.
TEST_F(ShareFileTest, SavingANeverWrittenShareWritesAVersion3HeaderWithTheName) {
  const int base = BaseOfJune1992();
  fs::create_directories(DataDir());
  share.Records[1] = {};
  share.Records[1].Day.Set(static_cast<DayNo>(base + 1));
  share.Records[1].Price.Set(1234);
  share.RecordCount = 1;
  ShowReport(SaveShare(share, "ABCDEFGHIJ.SH3"));
  Bytes expected = ShareFileBytes(3, "ABCDEFGHIJ.SH", {}, {{base + 1, 1234}}, 0);
  EXPECT_EQ(ReadData("ABCDEFGHIJ.SH3"), expected);
}

TEST_F(ShareFileTest, AFileThatCannotBeOpenedIsReportedAndLeavesAnEmptyShare) {
  // One Esc closes the one window expected, that of the failed load.
  Start("<Esc>");
  WriteData("OTHER.SH3", ShareFileBytes(3, "X", {}, WeekdayRecords(BaseOfJune1992(), 3)));
  ShowReport(LoadShare(share, "OTHER.SH3"));
  ASSERT_EQ(share.RecordCount, 3);
  ShowReport(LoadShare(share, "GONE.SH3"));
  EXPECT_EQ(share.LastIoResult, platform::kDosFileNotFound);
  // The failed load has to clear what OTHER.SH3 left in the same share, so that no old prices pass
  // for those of the missing file.
  EXPECT_EQ(share.RecordCount, 0);
  EXPECT_EQ(share.Records[1].Day.Get(), 0);
  EXPECT_EQ(share.Header.Version.Get(), 0);
  EXPECT_NE(ScreenText(11).find(" Error "), std::string::npos);
  EXPECT_NE(ScreenText(13).find("GONE.SH3"), std::string::npos);
  EXPECT_TRUE(ShareExists("C:\\SHARES\\DATA\\OTHER.SH3"));
  EXPECT_FALSE(ShareExists("C:\\SHARES\\DATA\\GONE.SH3"));  // no second window
}

TEST_F(ShareFileTest, AQuietLoadReportsNothingAndSaysWhyInTheResult) {
  // No key in the script: any window would end the test with exit code 99.
  struct Case {
    const char* what;
    Bytes file;
    std::uint16_t result;
  } cases[] = {
      {"version 5", ShareFileBytes(5, "X", {}, WeekdayRecords(BaseOfJune1992(), 2)),
       kShareHeaderIncorrect},
      {"101 events", ByteWriter{}.U16(4).U16(1).Str("X", 13).U16(101).Zeros(2000).Data,
       kShareHeaderIncorrect},
      {"two bytes", {3, 0}, kShareHeaderIncorrect},
      {"missing", {}, platform::kDosFileNotFound},
      {"good", ShareFileBytes(3, "X", {}, WeekdayRecords(BaseOfJune1992(), 2)), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the file of the case before, so that the case without bytes really finds none.
    fs::remove(DataDir() / "Q.SH3");
    if (!c.file.empty()) WriteData("Q.SH3", c.file);
    ShowReport(LoadShare(share, "Q.SH3", ShareLoadReport::Quiet));
    EXPECT_EQ(share.LastIoResult, c.result);
    EXPECT_EQ(share.RecordCount, c.result == 0 ? 2 : 0);
    EXPECT_EQ(share.FilePath, "C:\\SHARES\\DATA\\Q.SH3");
  }
}

// A header this program cannot read is an Error naming the file and the
// reason; the load returns, and the caller stops only what it was doing.
TEST_F(ShareFileTest, DamagedHeadersAreReportedWithTheFileAndTheProgramGoesOn) {
  // Each file fails a different check. The short version 4 header has 40 bytes, enough for a
  // version 3 header but not for the 128 of its own version. The event count is refused both below
  // 0 and above 100.
  struct Case {
    const char* what;
    Bytes file;
  } cases[] = {
      {"one byte", {3}},
      {"two bytes, no more than the version", {3, 0}},
      {"a version 3 header cut short", ByteWriter{}.U16(3).Zeros(5).Data},
      {"a version 4 header cut short",
       ByteWriter{}.U16(4).U16(1).Str("X", 13).U16(0).Zeros(20).Data},
      {"version 5", ShareFileBytes(5, "X", {}, WeekdayRecords(BaseOfJune1992(), 2))},
      {"version 0", Bytes(40, 0)},
      {"negative event count", ByteWriter{}.U16(3).U16(1).Str("X", 13).U16(-1).Zeros(40).Data},
      {"101 events", ByteWriter{}.U16(4).U16(1).Str("X", 13).U16(101).Zeros(2000).Data},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteData("BAD.SH3", c.file);
    Start("<Esc>");
    ShowReport(LoadShare(share, "BAD.SH3"));
    EXPECT_EQ(share.LastIoResult, kShareHeaderIncorrect);
    EXPECT_EQ(share.RecordCount, 0);
    EXPECT_GT(RowWith("Error reading a share file"), 0);
    EXPECT_GT(RowWith("File info: C:\\SHARES\\DATA\\BAD.SH3"), 0);
    EXPECT_GT(RowWith("Reason   : data header is incorrect"), 0);
  }
}

// Names that would reach outside the data directory, or one of the
// program's own files, are refused by every load and save: no file is read,
// made or replaced.
TEST_F(ShareFileTest, NamesThatAreNoShareFileNameTouchNoFile) {
  // The bytes are a valid share file, so a refusal of SHWEEKS3.BIN or SUB\IN.SH3 can only come
  // from the name.
  const Bytes good = ShareFileBytes(3, "X", {}, WeekdayRecords(BaseOfJune1992(), 2));
  WriteData("SHWEEKS3.BIN", good);
  fs::create_directories(DataDir() / "SUB");
  WriteData("SUB/IN.SH3", good);
  for (const char* name : {"..\\OUT.SH3", "../OUT.SH3", "SUB\\IN.SH3", "SUB/IN.SH3", "C:OUT.SH3",
                           "..", ".", "", "A\nB.SH3", "shweeks3.bin", "SHWEEKS3.BAK",
                           "SHWEEKS3.TMP", "SHWEEKS3.BIN.TMP", "SWCUSTOM.PRF", "swcustom.bak"}) {
    SCOPED_TRACE(name);
    Start("<Esc><Esc>");
    ShowReport(LoadShare(share, name, ShareLoadReport::Quiet));
    EXPECT_EQ(share.LastIoResult, kShareNameRefused);
    EXPECT_EQ(share.RecordCount, 0);
    // Gives the share a valid version and no records, so that the save is refused for its name and
    // not for its contents.
    share.Header.Version.Set(3);
    share.RecordCount = 0;
    ShowReport(SaveShare(share, name));
    EXPECT_EQ(share.LastIoResult, kShareNameRefused);
    EXPECT_GT(RowWith("not a share file name of the data directory"), 0);
  }
  std::vector<std::string> files;
  // Lists the parent of the data directory as well, where ..\OUT.SH3 would have landed. The order
  // of a directory walk is not fixed, so the names are sorted before the comparison.
  for (const auto& entry : fs::recursive_directory_iterator(DataDir().parent_path()))
    files.push_back(fs::relative(entry.path(), DataDir().parent_path()).string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files,
            (std::vector<std::string>{"DATA", "DATA/SHWEEKS3.BIN", "DATA/SUB", "DATA/SUB/IN.SH3"}));
  EXPECT_EQ(ReadData("SHWEEKS3.BIN"), good);
  // One file name of the data directory is a share's, whatever its case.
  for (const char* name : {"BP.SH3", "bp.dat", "A.B.C", "SHWEEKS3", "X..Y"}) {
    SCOPED_TRACE(name);
    // X..Y is the one name refused, for its two dots in a row; A.B.C shows that single dots may
    // repeat.
    EXPECT_EQ(ShareFileName(name), std::string_view(name) != "X..Y");
  }
}

// Loading and expanding any content stays inside the records and slots (the
// sanitizers watch); the counts stay within their capacities.
TEST_F(ShareFileTest, GarbageFilesLoadAndExpandSafely) {
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(7);
  auto noise = [&random](std::size_t n) {
    Bytes bytes(n);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    return bytes;
  };
  const int base = BaseOfJune1992();
  // The first file claims 100 events but has only 30 bytes after its header. The second has a name
  // length of 255 and, after three events of nine bytes, room for 1993 records, more than a share
  // takes. The last three hold days near the upper end of 16 bits, days before 1960 and a day far
  // ahead of the one that follows it.
  std::vector<Bytes> files = {
      ByteWriter{}.U16(3).U16(1).Str("X", 13).U16(100).Zeros(30).Data,  // short events
      ByteWriter{}.U16(4).U16(1).U8(255).Zeros(13).U16(3).Zeros(108).Append(noise(8000)).Data,
      ByteWriter{}.U16(3).U16(0).Str("", 13).U16(0).Append(noise(400)).Data,
      ShareFileBytes(3, "Z", {}, {{32760, 100}, {32766, 200}}),  // at the end of time
      ShareFileBytes(3, "N", {}, {{-30000, 100}, {-5, 100}, {-32768, 7}}),
      ShareFileBytes(3, "O", {}, {{base + 1, 100}, {base + 9000, 100}, {base + 2, 100}}),
  };
  for (std::size_t f = 0; f < files.size(); ++f) {
    SCOPED_TRACE(f);
    Start("<Esc>");  // at most one sequence error window a load
    // A share without records is laid out from the cached week, so that week has to be a known
    // one.
    gWeeksCache.WeekBase = static_cast<DayNo>(base);
    WriteData("G.SH3", files[f]);
    ShowReport(LoadShare(share, "G.SH3"));
    ASSERT_LE(share.RecordCount, kMaxPriceRecords);
    // The length byte comes from the file, and 255 would reach past the 13 characters of the
    // field.
    ASSERT_LE(share.Header.Name.Length, 13);
    ShowReport(ExpandSeries(share, series));
    EXPECT_TRUE(series.SeriesValid);
    EXPECT_GE(series.DataStart, 1);
    EXPECT_LE(series.LastSlot, kMaxSlots);
    EXPECT_LE(series.DataStart, series.LastSlot);
    ShowReport(SaveShare(share, "G.SH3"));
  }
}

class ExpandSeriesTest : public ShareFileTest {
 protected:
  void SetRecords(const std::vector<Rec>& records) {
    share.RecordCount = static_cast<std::uint16_t>(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
      share.Records[i + 1].Day.Set(static_cast<DayNo>(records[i].Day));
      share.Records[i + 1].Price.Set(static_cast<Price>(records[i].Price));
    }
  }
  const int base_ = BaseOfJune1992();
};

// Slot 1 is the Monday of the first record's week, so Wednesday lands in slot 3. The Wednesday
// after is 9 days past that Monday: one week and two days, 5 + 2 + 1 = slot 8. A Closed record
// gives its slot mark 1 and no price, and the blank Friday keeps price 0 without a mark.
TEST_F(ExpandSeriesTest, SlotsFollowTheTradingDays) {
  // Wednesday, Thursday, Friday blank, next Tuesday Closed, next Wednesday.
  SetRecords({{base_ + 3, 500}, {base_ + 4, 510}, {base_ + 9, 1}, {base_ + 10, 530}});
  // A mark left from an earlier use of the series, which the expansion has to clear.
  series.SlotMark[200] = 9;
  ShowReport(ExpandSeries(share, series));
  EXPECT_EQ(series.SlotDay[1], base_ + 1);
  EXPECT_EQ(series.SlotDay[5], base_ + 5);
  EXPECT_EQ(series.SlotDay[6], base_ + 8);
  // Slot 1576 is the first day of week 315 counted from 0, as 315 * 5 + 1 = 1576.
  EXPECT_EQ(series.SlotDay[kMaxSlots], base_ + 1 + 315 * 7);
  EXPECT_EQ(series.FirstSlot, 3);
  EXPECT_EQ(series.DataStart, 3);
  EXPECT_EQ(series.LastSlot, 8);
  const Price prices[] = {0, 0, 0, 500, 510, 0, 0, 0, 530, 0};
  for (int slot = 1; slot <= 9; ++slot) EXPECT_EQ(series.SlotPrice[slot], prices[slot]) << slot;
  EXPECT_EQ(series.SlotMark[7], 1);
  EXPECT_EQ(series.SlotMark[200], 0);
  EXPECT_EQ(series.MarkCount, 1);
  EXPECT_EQ(series.MarkText[1].Str(), "Closed");
  EXPECT_TRUE(series.SeriesValid);
}

// Slot 1 is the Monday of the week of the first record that is not Closed. If all are Closed the
// last one decides, here a Thursday in slot 4. Day 1 is a Friday, so its Monday has the negative
// number -3, which the layout has to allow.
TEST_F(ExpandSeriesTest, WhereTheCalendarStarts) {
  struct Case {
    const char* what;
    std::vector<Rec> records;
    int slot1Day;
    int firstSlot;
    int lastSlot;
  } cases[] = {
      {"no records: the cache's current week", {}, base_ + 1, 1, 1},
      {"leading Closed records are passed over",
       {{base_ - 6, 1}, {base_ - 5, 1}, {base_ + 2, 700}},
       base_ + 1,
       2,
       2},
      {"only Closed records: the last one is taken",
       {{base_ - 6, 1}, {base_ + 4, 1}},
       base_ + 1,
       4,
       4},
      {"Friday 1 January 1960", {{1, 100}, {4, 100}}, -3, 5, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gWeeksCache.WeekBase = static_cast<DayNo>(base_);
    SetRecords(c.records);
    ShowReport(ExpandSeries(share, series));
    EXPECT_EQ(series.SlotDay[1], c.slot1Day);
    EXPECT_EQ(series.FirstSlot, c.firstSlot);
    EXPECT_EQ(series.DataStart, c.firstSlot);
    EXPECT_EQ(series.LastSlot, c.lastSlot);
  }
  // Still the series of the last case: day 1 in slot 5 and Monday day 4 right after it in slot 6.
  EXPECT_EQ(series.SlotPrice[5], 100);
  EXPECT_EQ(series.SlotPrice[6], 100);
}

TEST_F(ExpandSeriesTest, OnlySixYearsAreKept) {
  // A Monday record every week for eight years.
  std::vector<Rec> records;
  // 416 Mondays in a row. The window of 2191 days is exactly 313 weeks and leaves out its first
  // day, so the oldest record kept lies 312 weeks before the last and 313 records remain. They end
  // in slot 312 * 5 + 1 = 1561, below the limit.
  for (int w = 0; w < 8 * 52; ++w) records.push_back({base_ + 1 + 7 * w, 1000 + w});
  SetRecords(records);
  const int last = records.back().Day;
  ShowReport(ExpandSeries(share, series));
  // The expansion shortens the share's own record list, not just the series, so a save after it
  // writes the shorter history.
  ASSERT_LT(share.RecordCount, records.size());
  const int first = share.Records[1].Day.Get();
  EXPECT_GT(first, last - 2191);
  EXPECT_LE(first - 7, last - 2191);  // the record before it was outside the window
  EXPECT_EQ(share.Records[share.RecordCount].Day.Get(), last);
  EXPECT_EQ(series.SlotDay[1], first);
  EXPECT_LT(series.LastSlot, kMaxSlots);
  EXPECT_EQ(series.SlotDay[series.LastSlot], last);
}

// The limit itself is outside: a record exactly 2191 days before the last goes, one of 2190 days
// stays. Both cases end with the same two records, whether the cut falls on the first record or on
// a later one.
TEST_F(ExpandSeriesTest, TheSixYearCutFallsOnTheDay2191DaysBeforeTheLast) {
  const int last = base_ + 1;   // a Monday
  const int cut = last - 2191;  // a Monday too: 313 weeks
  struct Case {
    const char* what;
    std::vector<Rec> records;
  } cases[] = {
      {"the first record on the cut", {{cut, 500}, {cut + 1, 510}, {last, 600}}},
      {"a later record on the cut", {{cut - 7, 490}, {cut, 500}, {cut + 1, 510}, {last, 600}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetRecords(c.records);
    ShowReport(ExpandSeries(share, series));
    EXPECT_EQ(share.RecordCount, 2);
    EXPECT_EQ(share.Records[1].Day.Get(), cut + 1);  // the day after the cut is kept
    EXPECT_EQ(share.Records[2].Day.Get(), last);
    EXPECT_EQ(series.SlotDay[series.FirstSlot], cut + 1);
    EXPECT_EQ(series.SlotPrice[series.FirstSlot], 510);
  }
}

// Saturday base_ + 6 does not match the Monday, base_ + 8, that slot 6 stands for. The warning
// names both days, and the price is kept in that Monday's slot instead of being dropped.
TEST_F(ExpandSeriesTest, AWeekendRecordIsReportedAndPlacedOnTheNextTradingDay) {
  Start("<Esc>");
  SetRecords({{base_ + 5, 400}, {base_ + 6, 410}});  // Friday, Saturday
  ShowReport(ExpandSeries(share, series));
  char line[64];
  std::snprintf(line, sizeof line, "Data sequence error, dayno=%6d (expected%6d)", base_ + 6,
                base_ + 8);
  EXPECT_NE(RowWith(line), 0) << line;
  EXPECT_EQ(series.SlotPrice[5], 400);
  EXPECT_EQ(series.SlotPrice[6], 410);
  EXPECT_EQ(series.LastSlot, 6);
}

TEST_F(ExpandSeriesTest, AllTheSequenceErrorsOfALoadShowInOneWindowAndOneKey) {
  // 100 records a day apart from a Saturday on: weekend days and the weekdays
  // that follow them out of step.
  std::vector<Rec> records = {{base_ + 1, 400}};
  // Each record is seven days after the one before, so all 100 are Saturdays: the first is day
  // base_ + 6 where base_ + 8 was expected. All of them count in the warning, but the window lists
  // the first three.
  for (int i = 0; i < 100; ++i) records.push_back({base_ + 6 + 7 * i, 500 + i});
  WriteData("MOOD.SH3", ShareFileBytes(3, "Mood", {}, records));
  // The window has to take x and Enter without closing; Esc closes it.
  Start("x<Enter><Esc>");
  gWeeksCache.Loaded = true;
  ShowReport(LoadShare(share, "MOOD.SH3"));
  // The series hands the warning back; the caller's ShowReport draws it.
  const std::string before = ScreenText(11);
  // Row 11 is compared before and after, because the expansion must return its warning without
  // drawing it.
  const Report warning = ExpandSeries(share, series);
  EXPECT_EQ(ScreenText(11), before);
  EXPECT_EQ(warning.Severity, svWarning);
  ShowReport(warning);
  EXPECT_NE(ScreenText(11).find(" Warning "), std::string::npos);
  EXPECT_NE(RowWith(" File info: C:\\SHARES\\DATA\\MOOD.SH3"), 0);
  EXPECT_NE(RowWith(" Reason   : 100 price records out of order or on a weekend, the first:"), 0);
  for (int i = 0; i < 3; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "Data sequence error, dayno=%6d (expected%6d)",
                  base_ + 6 + 7 * i, base_ + 8 + 7 * i);
    EXPECT_EQ(RowWith(line), 15 + i) << line;
  }
  EXPECT_EQ(series.SlotPrice[6], 500) << "each placed on the next trading day";
  // Every key up to the Esc was taken by the one window; the script is used up.
  std::uint8_t key = 0;
  bool extended = false;
  std::uint8_t keyClass = 0;
  // EXPECT_EXIT makes the call in a child process, so the exit with code 99 on the empty script
  // does not end the test run.
  EXPECT_EXIT(ReadKeyClass(key, extended, keyClass), ::testing::ExitedWithCode(99), "");
}

// The second record would need a slot far past 1576 and is held at the last one. The third lies
// before it, and since the slot does not move back, its price 420 goes into the last slot too and
// replaces 410.
TEST_F(ExpandSeriesTest, RecordsOutOfOrderStayInsideTheSlots) {
  Start("<Esc>");
  // A record far in the future, then one back in the first week.
  SetRecords({{base_ + 1, 400}, {base_ + 8000, 410}, {base_ + 2, 420}});
  ShowReport(ExpandSeries(share, series));
  EXPECT_EQ(series.LastSlot, kMaxSlots);
  EXPECT_EQ(series.SlotPrice[kMaxSlots], 420);
}

// The calendar starts on a Monday 312 weeks before the week of its last day. That is at most 2184
// + 4 = 2188 days back, inside the 2191 the expansion keeps, so both records survive. The last day
// is today, but no later than the Friday of the cached week, and a weekend today gives the Friday
// before it.
TEST_F(ExpandSeriesTest, DefaultCalendarSpansSixYearsBeforeTheCurrentWeek) {
  struct Case {
    const char* what;
    int today;
    int weekBase;
    int lastDay;
  } cases[] = {
      {"today in the current week", base_ + 3, base_, base_ + 3},
      {"today after the week's Friday", base_ + 9, base_, base_ + 5},
      // A week started ahead of the calendar: the weekend gives the Friday before.
      {"Sunday of a week started early", base_ + 7, base_ + 7, base_ + 5},
      {"Saturday", base_ + 6, base_ + 7, base_ + 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gCalendar.Today = static_cast<DayNo>(c.today);
    gWeeksCache.WeekBase = static_cast<DayNo>(c.weekBase);
    BuildDefaultCalendar(share, series);  // a sequence error would wait for a key: exit 99
    const int monday = WeekBaseOf(static_cast<DayNo>(c.lastDay)) + 1;
    EXPECT_EQ(share.RecordCount, 2);
    EXPECT_EQ(series.SlotDay[1], monday - 312 * 7);
    EXPECT_EQ(series.FirstSlot, 1);
    EXPECT_EQ(series.SlotDay[series.LastSlot], c.lastDay);
    EXPECT_EQ(series.SlotPrice[1], 10);
    EXPECT_EQ(series.SlotPrice[series.LastSlot], 10);
    EXPECT_LT(series.LastSlot, kMaxSlots);
  }
}

}  // namespace
