/*
 * Checks the weeks cache from its file bytes to its use in share files: loading, saving,
 * conversion from version 3 to 4, first creation, damage, and merging a week into a share's
 * history. Expected files are built from plain structs by independent writers, put on disk, loaded
 * into the global gWeeksCache, and compared with what a save writes. The tests share that global,
 * the profile, the calendar and the screen, so Start must run before a test sets its own state.
 * The key script given to Start holds one key for each window a test expects. Fatal cases run in a
 * child process.
 */
#include "store/weeks_cache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/error_window.h"
#include "entry/week_rollover.h"
#include "store/share_file.h"
#include "store_test_support.h"
#include "support/test_machine.h"
#include "ui/file_list.h"

namespace {

using namespace store_test;

// One roster entry in plain integers, from which both file versions are written and against which
// a loaded entry is checked. The two arrays run from Monday to Friday.
struct Share {
  std::string Name;
  // Indices into the event list, with 0 for a day without an event. Version 3 stores each in one
  // byte and version 4 in two.
  int DayEvent[5] = {};
  // 0 is a day without a price and 1 a day marked Closed; larger values are real prices.
  int DayPrice[5] = {};
  int LastPrice = 0;
  int SignalRef = 0;
  int SignalDay = 0;
  // A day number up to which the share has been scanned, or 1 when it is to be scanned afresh.
  int ScannedTo = 0;
  int SignalKind = 0;
};

// The content of a whole cache file, independent of its version, so one value can be written in
// both layouts and the two compared.
struct Cache {
  // The day number of the Sunday before the week, so Monday is WeekBase + 1 and Friday WeekBase +
  // 5.
  int WeekBase = 0;
  // A header field that a load and a save must carry through unchanged; ThreeShares gives it a
  // value other than 0 so that a loss would show.
  int Spare = 0;
  int RecordSlots = -1;  // -1: what the writer stores
  std::vector<Share> Shares;
  std::vector<Event> Events;  // list indices 1 .. n, index 1 normally empty
};

// Version 3: a 48-byte header, 48-byte records, a count byte and 90 slots.
Bytes Version3(const Cache& c, const Bytes& spareRecord = Bytes(48, 0)) {
  // At most 90 events may be given: the filler at the end is computed as 90 minus an unsigned
  // size, which would wrap round for more.
  const int shares = static_cast<int>(c.Shares.size());
  // The program stores at least seven record slots in version 3, used or not. Three shares
  // therefore give 48 * 8 + 1 + 9 * 90 = 1195 bytes.
  const int slots = c.RecordSlots >= 0 ? c.RecordSlots : std::max(shares, 7);
  ByteWriter w;
  w.U16(3).U16(c.WeekBase).U16(5).U16(shares).U16(slots).U16(c.Spare).U16(0).U16(0).Zeros(32);
  for (const Share& s : c.Shares) {
    w.Str(s.Name, 12);
    for (int e : s.DayEvent) w.U8(e);
    for (int p : s.DayPrice) w.U16(p);
    // The fields of a record add up to 48 bytes: 13 for the name with its length byte, 5 event
    // indices, 10 for prices, 2 unused, 8 for four words, 1 for the kind and 9 unused.
    w.Zeros(2).U16(s.LastPrice).U16(s.SignalRef).U16(s.SignalDay).U16(s.ScannedTo);
    w.U8(s.SignalKind).Zeros(9);
  }
  // The slots between the share count and the slot count lie before the events, so a reader has to
  // step over them to find the count byte.
  for (int i = shares; i < slots; ++i) w.Append(spareRecord);
  // Version 3 keeps the event count here, behind the record slots, and not in its header. One byte
  // could count to 255, though the list has 90 slots.
  w.U8(static_cast<int>(c.Events.size()));
  for (const Event& e : c.Events) w.Append(EventBytes(e));
  // Unused event slots are written as zeros, so the length of a version-3 file does not depend on
  // how many events it holds.
  w.Zeros(9 * (90 - c.Events.size()));
  return w.Data;
}

// Version 4: a 65-byte header, 65-byte entries and the events.
Bytes Version4(const Cache& c, const Bytes& spareEntry = Bytes(65, 0)) {
  const int shares = static_cast<int>(c.Shares.size());
  // Version 4 has no minimum number of slots: by default there are as many entries as shares.
  const int slots = c.RecordSlots >= 0 ? c.RecordSlots : shares;
  ByteWriter w;
  w.U16(4).U16(c.WeekBase).U16(5).U16(shares).U16(slots).U16(c.Spare).U16(0);
  // Here the event count is part of the header, which the 49 zeros then fill to 65 bytes.
  w.U16(static_cast<int>(c.Events.size())).Zeros(49);
  for (const Share& s : c.Shares) {
    w.Str(s.Name, 12);
    for (int e : s.DayEvent) w.U16(e);
    for (int p : s.DayPrice) w.U16(p);
    w.U16(s.LastPrice).U16(s.SignalRef).U16(s.SignalDay).U16(s.ScannedTo).U8(s.SignalKind);
    w.Zeros(23);
  }
  for (int i = shares; i < slots; ++i) w.Append(spareEntry);
  // No filler follows, so the length grows with the events: 3 shares and 91 events take 65 * 4 + 9
  // * 91 = 1079 bytes.
  for (const Event& e : c.Events) w.Append(EventBytes(e));
  return w.Data;
}

// A roster that covers the field ranges: a Closed day, a negative SignalRef, high prices and a
// share without any week. The day indices go up to 5, so with fewer than five events some of them
// point past the list.
Cache ThreeShares(int eventCount) {
  const int base = BaseOfJune1992();
  Cache c;
  c.WeekBase = base;
  c.Spare = 77;
  Share tesco{"TESCO.SH3", {0, 2, 2, 3, 0}, {1020, 1, 1035, 0, 0}, 1035, 12, base - 30, 1, 2};
  Share ftse{"FTSE.SH3", {4, 4, 4, 4, 5}, {25000, 25100, 0, 0, 0}, 25100, -3, 0, base, 0};
  Share bp{"BP.SH3", {}, {}, 3010, 0, 0, 1, 0};
  c.Shares = {tesco, ftse, bp};
  // The list counts from 1 and its first place stays empty, so eventCount includes this entry and
  // the real events begin at index 2.
  c.Events.push_back({0, 0});  // index 1 is never filled
  for (int i = 2; i <= eventCount; ++i)
    c.Events.push_back({i % 2 ? 33 : 1, base + i, 100 * i, 1000, 2500});
  return c;
}

// Writes and reads the cache under the name that Start puts into the profile. A file written under
// another name would not be the one the store loads.
class WeeksCacheTest : public StoreTest {
 protected:
  // Held as int, so that sums such as base_ + 3 go into the plain structs and tables without a
  // cast.
  const int base_ = BaseOfJune1992();

  void WriteCache(const Bytes& bytes) { WriteData("SHWEEKS3.BIN", bytes); }
  Bytes CacheFile() const { return ReadData("SHWEEKS3.BIN"); }

  // An empty roster for the week, with the event list allocated.
  void LoadEmptyCache() {
    Cache c;
    c.WeekBase = base_;
    WriteCache(Version3(c));
    ShowReports(LoadWeeksCache());
  }
};

// Compares the roster entry at a 1-based index with the struct its file was written from. The
// trace names the share, as the checks run in a loop.
void ExpectEntry(const Share& s, int index) {
  SCOPED_TRACE(s.Name);
  const RosterEntry& e = gWeeksCache.Entry(index);
  EXPECT_EQ(e.Name.Str(), s.Name);
  for (int j = 0; j < 5; ++j) {
    EXPECT_EQ(e.DayEvent[j].Get(), s.DayEvent[j]);
    EXPECT_EQ(e.DayPrice[j].Get(), s.DayPrice[j]);
  }
  EXPECT_EQ(e.LastPrice.Get(), s.LastPrice);
  EXPECT_EQ(e.SignalRef.Get(), s.SignalRef);
  EXPECT_EQ(e.SignalDay.Get(), s.SignalDay);
  EXPECT_EQ(e.ScannedTo.Get(), s.ScannedTo);
  EXPECT_EQ(e.SignalKind, s.SignalKind);
}

TEST_F(WeeksCacheTest, InitLeavesTheCacheUnloaded) {
  // The count starts at 1 and not 0 because index 1 of the event list is left unused.
  EXPECT_EQ(gWeeksCache.EventCount, 1);
  EXPECT_FALSE(gWeeksCache.Loaded);
}

// The load and the first start hand their reports back and draw nothing: the
// script is empty (a wait for a key would end the test machine) and the
// screen stays as it was. A refused cache stays unloaded.
TEST_F(WeeksCacheTest, LoadAndFirstStartReturnTheirReportsWithoutDrawing) {
  // Entry 2 gets a name that cannot be a share file. The load keeps the entry and only warns, so
  // Loaded is expected to be true for this case.
  Cache unusable = ThreeShares(5);
  unusable.Shares[1].Name = "..";
  const Bytes v3 = Version3(ThreeShares(5));
  struct Case {
    const char* what;
    Bytes file;
    bool loaded;
    std::uint8_t severity;
    std::string shown;  // the message, or the detail lines joined with '|'
    ErrorAdvice advice;
  } cases[] = {
      {"a whole cache", v3, true, svSilent, "", ErrorAdvice::None},
      {"version 5", ByteWriter{}.U16(5).U16(base_).U16(5).Zeros(1000).Data, false, svFatal,
       "Cache file version not supported by this program", ErrorAdvice::ContactAuthor},
      {"damaged", Bytes(v3.begin(), v3.begin() + 40), false, svFatal,
       " File info: C:\\SHARES\\DATA\\SHWEEKS3.BIN| Reason   : the file is damaged: 40 bytes, "
       "its header needs 48",
       ErrorAdvice::Customise},
      {"a roster name that is no file name", Version3(unusable), true, svWarning,
       " File info: C:\\SHARES\\DATA\\SHWEEKS3.BIN| Reason   : 1 roster name is not a share "
       "file name of the data directory| Entry 2: \"..\"|No file is read or written for it: drop "
       "it from the roster.",
       ErrorAdvice::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start("");
    WriteCache(c.file);
    // The heading and first detail row before the load; any window drawn by the store itself would
    // change them.
    const std::string before = ScreenText(11) + ScreenText(13);
    const Reports reports = LoadWeeksCache();
    EXPECT_EQ(ScreenText(11) + ScreenText(13), before);
    EXPECT_EQ(gWeeksCache.Loaded, c.loaded);
    std::uint8_t severity = svSilent;
    std::string shown;
    ErrorAdvice advice = ErrorAdvice::None;
    for (const Report& r : reports) {
      // A load can also return silent reports. They are skipped, so the first case passes with an
      // empty text whether its list is empty or holds only silent ones.
      if (r.Severity == svSilent) continue;
      severity = r.Severity;
      advice = r.Advice.Kind;
      shown = r.Message;
      // The separator is added only when there is text before it, so a report without a message
      // begins with its first detail line.
      for (const std::string& line : r.Lines) shown += (shown.empty() ? "" : "|") + line;
    }
    EXPECT_EQ(severity, c.severity);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(advice, c.advice);
  }

  // A new installation: the cache is written and the Info report handed back.
  Start("");
  // An existing cache is left alone, so the file of the last case has to go before the folder
  // counts as a new installation.
  fs::remove(DataDir() / "SHWEEKS3.BIN");
  const std::string before = ScreenText(11) + ScreenText(13);
  const Reports created = CreateWeeksCacheIfNew();
  EXPECT_EQ(ScreenText(11) + ScreenText(13), before);
  EXPECT_TRUE(DataExists("SHWEEKS3.BIN"));
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0].Severity, svInfo);
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  // The path that follows is left open.
  EXPECT_EQ(created[0].Message.rfind("New weeks cache file created: ", 0), 0u);
}

TEST_F(WeeksCacheTest, Version3LoadsAndSavesByteForByte) {
  const Cache c = ThreeShares(5);
  const Bytes file = Version3(c);
  ASSERT_EQ(file.size(), 1195u);
  WriteCache(file);
  ShowReports(LoadWeeksCache());
  ASSERT_TRUE(gWeeksCache.Loaded);
  EXPECT_EQ(gWeeksCache.ShareCount, 3);
  EXPECT_EQ(gWeeksCache.WeekBase, base_);
  EXPECT_EQ(gWeeksCache.Roster.Header.Version.Get(), 3);
  // In memory the slot count is the full roster, although the file says 7. The save below must put
  // 7 back, or the bytes would differ.
  EXPECT_EQ(gWeeksCache.Roster.Header.RecordSlots.Get(), kRosterCapacity);
  EXPECT_EQ(gWeeksCache.Roster.Header.Spare.Get(), 77);
  for (int i = 0; i < 3; ++i) ExpectEntry(c.Shares[i], i + 1);
  // The places behind the loaded shares are empty, as is the event behind the last one loaded,
  // checked below.
  EXPECT_EQ(gWeeksCache.Entry(4).Name.Length, 0);
  EXPECT_EQ(gWeeksCache.EventCount, 5);
  EXPECT_EQ(gWeeksCache.EventCapacity, 55);
  EXPECT_EQ(gWeeksCache.EventList[3].Code, 33);
  EXPECT_EQ(gWeeksCache.EventList[5].Day.Get(), base_ + 5);
  EXPECT_EQ(gWeeksCache.EventList[6].Code, 0);

  ShowReports(SaveWeeksCache().Shown);
  EXPECT_EQ(CacheFile(), file);
  // A save leaves the cache loaded and usable; callers need not load it again.
  EXPECT_TRUE(gWeeksCache.Loaded);
  EXPECT_EQ(gWeeksCache.ShareCount, 3);
}

TEST_F(WeeksCacheTest, NinetyEventsStayVersion3AndThe91stMakesItVersion4ForGood) {
  Cache c = ThreeShares(90);
  const Bytes full3 = Version3(c);
  WriteCache(full3);
  ShowReports(LoadWeeksCache());
  ASSERT_EQ(gWeeksCache.EventCount, 90);
  // The test itself writes the event at index 91 further down, so the list must have room for it
  // beyond the 90 just loaded.
  ASSERT_GE(gWeeksCache.EventCapacity, 91);
  ShowReports(SaveWeeksCache().Shown);  // the version-3 list is full, not passed
  EXPECT_EQ(CacheFile(), full3);
  EXPECT_EQ(gWeeksCache.Roster.Header.Version.Get(), 3);
  // Checked again after the save, because the next step appends at the index that follows this
  // count.
  ASSERT_EQ(gWeeksCache.EventCount, 90);

  const Event added{7, base_ + 40};
  gWeeksCache.EventList[++gWeeksCache.EventCount] = MakeEvent(added);
  ShowReports(SaveWeeksCache().Shown);

  c.Events.push_back(added);
  const Bytes expected = Version4(c);
  // One header and three entries of 65 bytes plus 91 events of 9 bytes, 1079 in all. This checks
  // the test's own writer before the store is compared with it.
  ASSERT_EQ(expected.size(), 65u * 4 + 9u * 91);
  EXPECT_EQ(CacheFile(), expected);
  EXPECT_EQ(gWeeksCache.Roster.Header.Version.Get(), 4);
  EXPECT_EQ(gWeeksCache.EventCount, 91);
  // The conversion rewrites each entry in the wider layout; the values in memory must not be
  // affected by it.
  for (int i = 0; i < 3; ++i) ExpectEntry(c.Shares[i], i + 1);

  // Back under the version-3 limits, it stays version 4.
  gWeeksCache.EventCount = 5;
  ShowReports(SaveWeeksCache().Shown);
  c.Events.resize(5);
  EXPECT_EQ(CacheFile(), Version4(c));
}

TEST_F(WeeksCacheTest, SpareRecordSlotsAreSkipped) {
  Cache c = ThreeShares(5);
  c.Shares.resize(2);
  c.RecordSlots = 10;
  // The filler is 0xEE so that a missed skip shows: the byte after the two shares would be read as
  // a count of 238, while the true count byte lies at 48 * 11 = 528.
  WriteCache(Version3(c, Bytes(48, 0xEE)));
  ShowReports(LoadWeeksCache());
  EXPECT_EQ(gWeeksCache.ShareCount, 2);
  EXPECT_EQ(gWeeksCache.EventCount, 5);
  EXPECT_EQ(gWeeksCache.EventList[5].Day.Get(), base_ + 5);
  EXPECT_EQ(gWeeksCache.Entry(3).Name.Length, 0);

  c.RecordSlots = 4;
  WriteCache(Version4(c, Bytes(65, 0xEE)));
  // A plain load would do nothing here, as the version-3 cache is still in memory.
  ShowReports(ReloadWeeksCache());
  EXPECT_EQ(gWeeksCache.ShareCount, 2);
  EXPECT_EQ(gWeeksCache.EventCount, 5);
  // In version 4 the count comes from the header and would be right without a skip. The day shows
  // whether the events were read from 65 * 5 = 325 and not from the filler at 195.
  EXPECT_EQ(gWeeksCache.EventList[5].Day.Get(), base_ + 5);
  ExpectEntry(c.Shares[1], 2);
  EXPECT_EQ(gWeeksCache.Entry(3).Name.Length, 0);
}

TEST_F(WeeksCacheTest, ReloadThrowsAwayChangesAndLoadIsFreeWhenLoaded) {
  WriteCache(Version3(ThreeShares(5)));
  ShowReports(LoadWeeksCache());
  gWeeksCache.Entry(1).DayPrice[0].Set(999);
  // An empty file would be refused as damaged, so the load after it passes only if the file is not
  // opened again.
  WriteCache(Bytes{});  // not read again while loaded
  ShowReports(LoadWeeksCache());
  EXPECT_EQ(gWeeksCache.Entry(1).DayPrice[0].Get(), 999);
  WriteCache(Version3(ThreeShares(5)));
  ShowReports(ReloadWeeksCache());
  EXPECT_EQ(gWeeksCache.Entry(1).DayPrice[0].Get(), 1020);
}

TEST_F(WeeksCacheTest, ASaveNeverOverwritesAFileChangedSinceItWasRead) {
  // One key for the one window expected, the refusal that the test shows itself.
  Start("<Esc>");
  const Cache read = ThreeShares(5);
  Cache other = read;  // what another run writes meanwhile: its TimeSaver state
  other.Shares[2].ScannedTo = base_ + 3;
  Cache typed = read;  // what this run saves: a price for Friday
  typed.Shares[2].DayPrice[4] = 3020;

  // The same bytes written again (a copy put back) are the file that was read.
  WriteCache(Version3(read));
  // The load fixes which content counts as read. A save compares the file on disk with that, not
  // with what is now in memory.
  ShowReports(LoadWeeksCache());
  gWeeksCache.Entry(3).DayPrice[4].Set(3020);
  WriteCache(Version3(read));
  // This save replaces the content that counts as read, so the next one would succeed if the other
  // run's file were not written in between.
  EXPECT_TRUE(SaveWeeksCache());
  EXPECT_EQ(CacheFile(), Version3(typed));

  gWeeksCache.Entry(3).DayPrice[3].Set(3015);
  WriteCache(Version3(other));
  const std::string before = ScreenText(11);
  // The result converts to false when the save was refused and carries the reports. The caller has
  // to show them, since the store draws nothing.
  const CacheSave refused = SaveWeeksCache();
  EXPECT_FALSE(refused);
  EXPECT_EQ(ScreenText(11), before) << "the store draws nothing";
  ShowReports(refused.Shown);
  EXPECT_EQ(CacheFile(), Version3(other));
  EXPECT_NE(ScreenText(11).find(" Error saving Weeks Cache file"), std::string::npos)
      << ScreenText(11);
  EXPECT_NE(ScreenText(14).find("Reason   : changed by another program since it was read"),
            std::string::npos)
      << ScreenText(14);
  // The prices stay in memory, and every save after is refused as well.
  EXPECT_TRUE(gWeeksCache.Loaded);
  EXPECT_EQ(gWeeksCache.Entry(3).DayPrice[3].Get(), 3015);
  // The other run's state stays on disk until the cache is loaded again; a refused save does not
  // make that file count as read.
  EXPECT_TRUE(WeeksCacheChangedOnDisk());
}

TEST_F(WeeksCacheTest, ARenameInTheFileKeepsTheCacheInMemoryFreeToSave) {
  WriteCache(Version3(ThreeShares(5)));
  ShowReports(LoadWeeksCache());
  gWeeksCache.Entry(3).DayPrice[4].Set(3020);
  // The name is changed in memory by the caller and in the file by the call below. The price typed
  // before it is in memory only.
  gWeeksCache.Entry(3).Name = "SHELL.SH3";
  ShowReports(RenameInCacheFile("BP.SH3", "SHELL.SH3"));
  // The rename writes the file and must also update what counts as read, or the following save
  // would take the program's own change for that of another.
  EXPECT_FALSE(WeeksCacheChangedOnDisk());
  EXPECT_TRUE(SaveWeeksCache());
  Cache saved = ThreeShares(5);
  saved.Shares[2].Name = "SHELL.SH3";
  saved.Shares[2].DayPrice[4] = 3020;
  EXPECT_EQ(CacheFile(), Version3(saved));
}

using WeeksCacheDeathTest = WeeksCacheTest;

TEST_F(WeeksCacheDeathTest, FilesThisProgramCannotHoldAreFatal) {
  Cache big;
  big.WeekBase = BaseOfJune1992();
  // One share more than the roster holds. The file is written whole, with a slot for each share,
  // so it is refused for its size and not as damaged.
  big.Shares.resize(kRosterCapacity + 1, Share{"X.SH3"});
  struct Case {
    const char* what;
    Bytes file;
    const char* message;
  } cases[] = {
      {"161 shares", Version4(big), "Cache file too large for this version of the program"},
      {"version 5", ByteWriter{}.U16(5).U16(big.WeekBase).U16(5).Zeros(1000).Data,
       "Cache file version not supported by this program"},
      {"missing", Bytes{}, "SHWEEKS3.BIN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(DataDir() / "SHWEEKS3.BIN");
    if (std::string(c.what) != "missing") WriteCache(c.file);
    // The load must end the program with code 1. If it returned, the exit code 0 would fail the
    // test. The child has its own memory but shares the folder, so the file is written before it
    // starts.
    EXPECT_EXIT(
        {
          Start("<Esc>");
          platform::AddExitProcedure(ReportWindowAtExit);
          ShowReports(LoadWeeksCache());
          std::exit(0);
        },
        ::testing::ExitedWithCode(1), std::string("Fatal Error .*") + c.message);
  }
}

// A cache shorter than what its header says it holds is never loaded in part:
// the fatal window names it and why, and advises the backup when there is one.
TEST_F(WeeksCacheDeathTest, ACacheShorterThanItsHeaderIsDamaged) {
  const Bytes v3 = Version3(ThreeShares(5));
  Bytes v3Counting100 = v3;
  // The count byte follows the header and seven slots, at offset 384. A count of 100 needs 385 +
  // 900 = 1285 bytes, and the file has 1195.
  v3Counting100[48 * 8] = 100;  // the event count byte: 100 events, past the 90 slots
  // Writes the eight words both headers begin with. The caller adds the rest: 32 bytes for version
  // 3, 49 for version 4. Only version 4 has its event count in the last word.
  auto header = [](int version, int shares, int slots, int events) {
    return ByteWriter{}.U16(version).U16(12000).U16(5).U16(shares).U16(slots).U16(0).U16(0).U16(
        events);
  };
  // The byte count a header needs covers its slots and not just its shares: 65 + 65 * 65535 + 9 *
  // 20 = 4260020 for the case with 65535 slots, a sum too large for 16 bits.
  struct Case {
    const char* what;
    Bytes file;
    const char* reason;
  } cases[] = {
      {"empty", Bytes{}, "the file is empty or damaged"},
      {"a truncated header", Bytes(v3.begin(), v3.begin() + 40),
       "the file is damaged: 40 bytes, its header needs 48"},
      {"a torn first cache of 1024 bytes", Bytes(v3.begin(), v3.begin() + 1024),
       "the file is damaged: 1024 bytes, its header needs 1195"},
      {"version 3 without its last event slot", Bytes(v3.begin(), v3.end() - 9),
       "the file is damaged: 1186 bytes, its header needs 1195"},
      {"version 3 counting more events than it holds", v3Counting100,
       "the file is damaged: 1195 bytes, its header needs 1285"},
      {"version 4 without its events", header(4, 3, 3, 20).Zeros(49 + 65 * 3).Data,
       "the file is damaged: 260 bytes, its header needs 440"},
      {"version 4 record slots past the end", header(4, 3, 65535, 20).Zeros(49 + 65 * 3).Data,
       "the file is damaged: 260 bytes, its header needs 4260020"},
      {"version 3 roster past the end", header(3, 160, 160, 0).Zeros(32 + 48 * 100).Data,
       "the file is damaged: 4848 bytes, its header needs 8539"},
  };
  for (const Case& c : cases) {
    // No backup, the one a save keeps, the one an earlier version kept.
    for (std::string backupName : {"", "SHWEEKS3.BIN.BAK", "SHWEEKS3.BAK"}) {
      // An empty name stands for the round without a backup, where the advice line has to show the
      // profile's own text.
      const bool backup = !backupName.empty();
      SCOPED_TRACE(std::string(c.what) + (backup ? ", with " + backupName : ""));
      // Both backup names are cleared first, so the advice can only name the one written for this
      // round.
      fs::remove(DataDir() / "SHWEEKS3.BIN.BAK");
      fs::remove(DataDir() / "SHWEEKS3.BAK");
      WriteCache(c.file);
      if (backup) WriteData(backupName, v3);
      // The exit procedure prints four rows separated by bars, and the pattern excludes bars
      // between its parts. So the file must be named on the first detail row, the reason on the
      // next and the advice on the last.
      EXPECT_EXIT(
          {
            Start("<Esc>");
            gProfile.CustomAdvice = " stockwright CUSTOM ";
            platform::AddExitProcedure(ReportWindowAtExit);
            ShowReports(LoadWeeksCache());
            std::exit(0);
          },
          ::testing::ExitedWithCode(1),
          std::string("Fatal Error accessing Weeks Cache file .*File info: "
                      "C:\\\\SHARES\\\\DATA\\\\SHWEEKS3.BIN[^|]*\\|[^|]*Reason   : ") +
              c.reason +
              (backup ? "[^|]*\\|[^|]*Restore " + backupName +
                            " \\(the cache before its last save\\) as SHWEEKS3.BIN"
                      : "[^|]*\\|[^|]*stockwright CUSTOM"));
      // The damaged file is kept, since the user may still want to recover something from it.
      EXPECT_EQ(ReadData("SHWEEKS3.BIN"), c.file) << "the file is left as it is";
      fs::remove(DataDir() / "SHWEEKS3.BAK");
    }
  }
}

// Oversized and garbage caches that hold what their headers say load inside
// the roster and the event list (the sanitizers watch) and leave nothing a
// reader could follow out of them.
TEST_F(WeeksCacheTest, GarbageCachesLoadSafely) {
  // A fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 random(11);
  auto noise = [&random](std::size_t n) {
    Bytes bytes(n);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    return bytes;
  };
  Cache full = ThreeShares(5);
  // Fills the roster to its limit with copies of the first share, the largest number that must
  // still load.
  full.Shares.resize(kRosterCapacity, full.Shares[0]);
  const Bytes v3 = Version3(ThreeShares(5));
  auto header = [](int version, int shares, int slots, int events) {
    return ByteWriter{}.U16(version).U16(12000).U16(5).U16(shares).U16(slots).U16(0).U16(0).U16(
        events);
  };
  // Each file is as long as its header demands, or it would be refused as damaged. The one
  // counting 255 events, for example, brings all 9 * 255 bytes, though version 3 has only 90
  // slots.
  std::vector<Bytes> files = {
      v3,
      Version4(full),  // a full roster
      header(3, 160, 160, 0).Zeros(32).Append(noise(48 * 160)).U8(0).Append(noise(810)).Data,
      header(3, 2, 2, 0).Zeros(32).Append(noise(96)).U8(255).Append(noise(9 * 255)).Data,
      header(4, 100, 100, 1200).Zeros(49).Append(noise(65 * 100 + 9 * 1200)).Data,
  };
  for (std::size_t f = 0; f < files.size(); ++f) {
    SCOPED_TRACE(f);
    Start("<Esc><Esc><Esc>");
    WriteCache(files[f]);
    ShowReports(LoadWeeksCache());
    ASSERT_TRUE(gWeeksCache.Loaded);
    // These checks stop the test when they fail, because the loop below uses the counts as bounds.
    ASSERT_LE(gWeeksCache.ShareCount, kRosterCapacity);
    ASSERT_LE(gWeeksCache.EventCount, gWeeksCache.EventCapacity);
    for (int i = 1; i <= gWeeksCache.ShareCount; ++i) {
      const RosterEntry& e = gWeeksCache.Entry(i);
      ASSERT_LE(e.Name.Length, 12);
      // The day fields are used as indices into the event list. Noise would give values up to
      // 65535, so the load must have cleared those past the count.
      for (const LeU16& event : e.DayEvent) ASSERT_LE(event.Get(), gWeeksCache.EventCount);
    }
    // No such share file exists. The call still has to search the garbage roster for the name, and
    // the save then has to write that roster out.
    ShowReports(OpenShareWithWeek(share, "NONE.SH3"));
    ShowReports(SaveWeeksCache().Shown);
  }
}

TEST_F(WeeksCacheTest, TheEventListKeepsTheRoomOfTheFirstLoad) {
  // One key, for the warning of the first reload. A second window would find the script empty.
  Start("<Esc>");
  WriteCache(Version3(ThreeShares(5)));
  ShowReports(LoadWeeksCache());
  ASSERT_EQ(gWeeksCache.EventCapacity, 55);
  Cache more = ThreeShares(90);
  // Index 80 exists in the file's list of 90 but not in the 55 places kept in memory.
  more.Shares[0].DayEvent[0] = 80;  // past the room
  WriteCache(Version3(more));
  ShowReports(ReloadWeeksCache());
  EXPECT_EQ(gWeeksCache.EventCapacity, 55);
  // The events past the room are dropped and the first 55 kept in their order, which the day of
  // event 55 confirms.
  EXPECT_EQ(gWeeksCache.EventCount, 55);
  EXPECT_EQ(gWeeksCache.EventList[55].Day.Get(), base_ + 55);
  // A day that pointed at a dropped event becomes 0, while index 4 of the next share is within the
  // room and stays.
  EXPECT_EQ(gWeeksCache.Entry(1).DayEvent[0].Get(), 0);
  EXPECT_EQ(gWeeksCache.Entry(2).DayEvent[0].Get(), 4);
  EXPECT_NE(ScreenText(11).find(" Warning "), std::string::npos);
  EXPECT_NE(ScreenText(13).find("Loosing adjustments"), std::string::npos);
  ShowReports(ReloadWeeksCache());  // warned once in the run: no second window (no key left)
}

TEST_F(WeeksCacheTest, ANewInstallationGetsAnEmptyCache) {
  Start("<Esc>");
  // A Wednesday. The new cache has to take the Sunday before it, three days back, as its base.
  gCalendar.Today = static_cast<DayNo>(base_ + 3);
  ShowReports(CreateWeeksCacheIfNew());
  Cache empty;
  empty.WeekBase = base_;
  const Bytes expected = Version3(empty);
  // Even without shares the file has seven empty slots: a header and 7 records of 48 bytes, the
  // count byte and 90 event slots, 1195 bytes in all.
  ASSERT_EQ(expected.size(), 48u * 8 + 1 + 810);
  EXPECT_EQ(CacheFile(), expected);
  EXPECT_NE(ScreenText(11).find(" Info "), std::string::npos);
  EXPECT_NE(ScreenText(13).find("SHWEEKS3.BIN"), std::string::npos);
  ShowReports(LoadWeeksCache());
  EXPECT_TRUE(gWeeksCache.Loaded);
  EXPECT_EQ(gWeeksCache.ShareCount, 0);
  EXPECT_EQ(gWeeksCache.WeekBase, base_);

  // An existing cache is left alone, and so is a directory of shares without one.
  ShowReports(CreateWeeksCacheIfNew());  // no window: the script is used up
  EXPECT_EQ(CacheFile(), expected);
  fs::remove(DataDir() / "SHWEEKS3.BIN");
  // The name is in lower case, and the share must still be noticed. Without a cache beside it the
  // folder counts as one in use, so no empty roster is made for it.
  WriteData("ftse.sh3", ShareFileBytes(3, "FTSE", {}, {}));
  ShowReports(CreateWeeksCacheIfNew());
  EXPECT_FALSE(DataExists("SHWEEKS3.BIN"));
}

// The first cache goes through the safe replacement: a disk that fills up
// while it is written leaves no file that a later start could take.
TEST_F(WeeksCacheDeathTest, ANewCacheThatCannotBeWrittenLeavesNothing) {
  gCalendar.Today = static_cast<DayNo>(base_ + 3);
  // Nine writes succeed and the tenth, the event slots, fails. Today is set again in the child
  // because Start sets it too.
  EXPECT_EXIT(
      {
        Start("<Esc>");
        gCalendar.Today = static_cast<DayNo>(base_ + 3);
        platform::DosFault fault;
        fault.Call = platform::DosCall::Write;
        fault.Code = platform::kDosDiskFull;
        fault.PathContains = "SHWEEKS3";
        fault.Skip = 9;  // the header, seven records and the count byte get out
        platform::InjectDosFault(fault);
        platform::AddExitProcedure(ReportWindowAtExit);
        ShowReports(CreateWeeksCacheIfNew());
        std::exit(0);
      },
      ::testing::ExitedWithCode(1),
      "Fatal Error accessing Weeks Cache file[^|]*\\|[^|]*File info: "
      "C:\\\\SHARES\\\\DATA\\\\SHWEEKS3.BIN[^|]*\\|[^|]*ERROR 101");
  // The folder was made, but neither the cache nor a temporary file may remain in it.
  EXPECT_TRUE(fs::is_empty(DataDir()));

  // The fault was set in the child and ended with it, so this start writes normally and shows that
  // the failure left nothing in its way.
  Start("<Esc>");
  gCalendar.Today = static_cast<DayNo>(base_ + 3);
  ShowReports(CreateWeeksCacheIfNew());
  EXPECT_EQ(CacheFile().size(), 48u * 8 + 1 + 810);
}

TEST_F(WeeksCacheDeathTest, ADataDirectoryThatCannotBeMadeIsNamedWithTheReason) {
  // The folder and the reason are parts of a regular expression, which is why their backslashes
  // and brackets are escaped. A makeDirFault of 0 means that no fault is set.
  struct Case {
    const char* what;
    const char* fileInTheWay;  // under the root
    std::uint16_t makeDirFault;
    const char* folder;
    const char* reason;
  } cases[] = {
      {"a file in the way of the parent", "SHARES", 0, "C:\\\\SHARES",
       "a file of that name is in the way"},
      {"a file in the way of the folder", "SHARES/DATA", 0, "C:\\\\SHARES\\\\DATA",
       "a file of that name is in the way"},
      {"a read-only parent", nullptr, platform::kDosAccessDenied, "C:\\\\SHARES",
       "ERROR 5 \\(Access denied\\)"},
      {"a write-protected disk", nullptr, platform::kDosWriteProtected, "C:\\\\SHARES",
       "ERROR 150 \\(Disk Write Protected\\)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes what the round before left, whether SHARES was a folder or the file in the way.
    fs::remove_all(fs::path(root_) / "SHARES");
    if (c.fileInTheWay != nullptr) {
      // Makes only the folders above the obstacle, so that the file can take the place of SHARES
      // itself or of DATA inside it.
      fs::create_directories((fs::path(root_) / c.fileInTheWay).parent_path());
      std::ofstream(fs::path(root_) / c.fileInTheWay) << "in the way";
    }
    // The pattern wants a space after the folder, so C:\SHARES is not satisfied by a message about
    // C:\SHARES\DATA.
    EXPECT_EXIT(
        {
          Start("<Esc>");
          if (c.makeDirFault != 0) {
            platform::DosFault fault;
            fault.Call = platform::DosCall::MakeDir;
            fault.Code = c.makeDirFault;
            platform::InjectDosFault(fault);
          }
          platform::AddExitProcedure(ReportWindowAtExit);
          ShowReports(CreateWeeksCacheIfNew());
          std::exit(0);
        },
        ::testing::ExitedWithCode(1),
        std::string("Fatal Error creating the data directory[^|]*\\|[^|]*Folder   : ") + c.folder +
            " [^|]*\\|[^|]*Reason   : " + c.reason);
    if (c.fileInTheWay != nullptr) {
      // The file in the way belongs to the user and must neither be deleted nor replaced by a
      // folder.
      EXPECT_TRUE(fs::is_regular_file(fs::path(root_) / c.fileInTheWay));
    }
    EXPECT_FALSE(fs::exists(DataDir() / "SHWEEKS3.BIN"));
  }
}

// Sets up a roster of one share directly in memory, without loading a file. The helpers give the
// share its records and the entry its week.
class WeekMergeTest : public WeeksCacheTest {
 protected:
  void SetUp() override {
    WeeksCacheTest::SetUp();
    gWeeksCache.WeekBase = static_cast<DayNo>(base_);
    gWeeksCache.ShareCount = 1;
    gWeeksCache.Entry(1).Name = "TESCO.SH3";
  }
  // Records count from 1, like events and roster entries. Those left from a longer earlier case
  // stay in the array, but lie behind the count.
  void SetRecords(const std::vector<Rec>& records) {
    share.RecordCount = static_cast<std::uint16_t>(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
      share.Records[i + 1].Day.Set(static_cast<DayNo>(records[i].Day));
      share.Records[i + 1].Price.Set(static_cast<Price>(records[i].Price));
    }
  }
  std::vector<Rec> Records() const {
    std::vector<Rec> records;
    for (int i = 1; i <= share.RecordCount; ++i)
      records.push_back({share.Records[i].Day.Get(), share.Records[i].Price.Get()});
    return records;
  }
  // Needs exactly five prices, Monday first.
  void SetWeek(std::vector<int> prices) {
    for (int j = 0; j < 5; ++j) gWeeksCache.Entry(1).DayPrice[j].Set(static_cast<Price>(prices[j]));
  }
};

// Within the week the entry decides: a blank day deletes the file's record, and a Closed day is
// stored as a record with price 1. Records before Monday and after the week stay. The result says
// whether anything changed, which lets a caller leave the file unwritten.
TEST_F(WeekMergeTest, TheWeekReplacesTheShareRecordsOfTheWeek) {
  const int b = base_;
  struct Case {
    const char* what;
    std::vector<Rec> records;
    std::vector<int> week;
    std::vector<Rec> merged;
    bool changed;
  } cases[] = {
      {"prices added after the history",
       {{b - 2, 900}},
       {901, 902, 0, 0, 0},
       {{b - 2, 900}, {b + 1, 901}, {b + 2, 902}},
       true},
      {"all blank removes the week's records and keeps a later one",
       {{b - 2, 900}, {b + 1, 901}, {b + 9, 5}},
       {0, 0, 0, 0, 0},
       {{b - 2, 900}, {b + 9, 5}},
       true},
      {"all blank and nothing in the week", {{b - 2, 900}}, {0, 0, 0, 0, 0}, {{b - 2, 900}}, false},
      {"Tuesday Closed", {{b - 2, 900}}, {0, 1, 0, 0, 0}, {{b - 2, 900}, {b + 2, 1}}, true},
      {"the same week again",
       {{b - 2, 900}, {b + 1, 901}, {b + 2, 902}},
       {901, 902, 0, 0, 0},
       {{b - 2, 900}, {b + 1, 901}, {b + 2, 902}},
       false},
      {"a changed price",
       {{b - 2, 900}, {b + 1, 901}},
       {905, 0, 0, 0, 0},
       {{b - 2, 900}, {b + 1, 905}},
       true},
      {"an empty share", {}, {0, 0, 0, 0, 950}, {{b + 5, 950}}, true},
      // A week already written once, with a price then moved to another day.
      {"a price moved to Monday",
       {{b - 2, 900}, {b + 2, 901}},
       {901, 0, 0, 0, 0},
       {{b - 2, 900}, {b + 1, 901}},
       true},
      // Days an import brought after the week stay where they are.
      {"a later week stays",
       {{b - 2, 900}, {b + 8, 5}},
       {0, 0, 0, 0, 0},
       {{b - 2, 900}, {b + 8, 5}},
       false},
      {"the week goes between the history and the later days",
       {{b - 2, 900}, {b + 1, 800}, {b + 2, 801}, {b + 8, 5}, {b + 15, 6}},
       {901, 0, 1, 0, 0},
       {{b - 2, 900}, {b + 1, 901}, {b + 3, 1}, {b + 8, 5}, {b + 15, 6}},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetRecords(c.records);
    SetWeek(c.week);
    EXPECT_EQ(MergeWeekIntoShare(share, 1), c.changed);
    EXPECT_EQ(Records(), c.merged);
    // A commit may be repeated after the share file was written but before the cache was, so a
    // second merge must find nothing to do.
    EXPECT_FALSE(MergeWeekIntoShare(share, 1)) << "the merge is idempotent";
    EXPECT_EQ(Records(), c.merged);
  }
}

TEST_F(WeekMergeTest, AFullHistoryMakesRoomForTheWeek) {
  // A history with every place taken that ends before the week, so five new days find no free
  // record.
  std::vector<Rec> records = WeekdayRecords(base_ - 7 * 316, kMaxPriceRecords);
  ASSERT_LT(records.back().Day, base_);
  SetRecords(records);
  SetWeek({1100, 1101, 1, 1103, 1104});
  EXPECT_TRUE(MergeWeekIntoShare(share, 1));
  ASSERT_EQ(share.RecordCount, kMaxPriceRecords);
  // The five oldest records are dropped: the first one left was the sixth, index 5 of the
  // zero-based vector.
  EXPECT_EQ(share.Records[1].Day.Get(), records[5].Day);
  EXPECT_EQ(share.Records[kMaxPriceRecords - 5].Day.Get(), records.back().Day);
  EXPECT_EQ(share.Records[kMaxPriceRecords].Day.Get(), base_ + 5);
  // The week fills the last five places, so Wednesday is two before the end and holds the Closed
  // mark.
  EXPECT_EQ(share.Records[kMaxPriceRecords - 2].Price.Get(), 1);
  EXPECT_FALSE(MergeWeekIntoShare(share, 1));
}

TEST_F(WeekMergeTest, OpenShareWithWeekLaysTheWeekOverTheFile) {
  // The roster, the file and the call each spell the name in a different case; the share must be
  // found all the same.
  Cache c = ThreeShares(1);
  c.Shares[1].Name = "ftse.sh3";
  WriteCache(Version3(c));
  // The file has Monday as Closed and the roster has 25000 for it, so the result shows which of
  // the two wins.
  const Bytes file = ShareFileBytes(3, "FTSE", {}, {{base_ - 3, 24000}, {base_ + 1, 1}});
  WriteData("FTSE.SH3", file);
  ShowReports(OpenShareWithWeek(share, "Ftse.Sh3"));
  // Nothing loaded the cache before, so opening the share must have done it.
  ASSERT_TRUE(gWeeksCache.Loaded);
  EXPECT_EQ(Records(),
            (std::vector<Rec>{{base_ - 3, 24000}, {base_ + 1, 25000}, {base_ + 2, 25100}}));
  EXPECT_EQ(ReadData("FTSE.SH3"), file);  // nothing is written

  WriteData("OTHER.SH3", file);  // not on the roster: the file as it is
  ShowReports(OpenShareWithWeek(share, "OTHER.SH3"));
  // With the week laid over it the share would have three records, as above.
  EXPECT_EQ(share.RecordCount, 2);
}

// LastPrice is the last real price of the week if there is one, passing over Closed days: 740
// before a Closed Thursday. Otherwise it comes from the last record before the week, and if that
// is Closed it is 0; the 700 before it is not used.
TEST_F(WeekMergeTest, FillEntryFromShare) {
  const int b = base_;
  struct Case {
    const char* what;
    std::vector<Rec> records;
    std::vector<int> week;
    int last;
  } cases[] = {
      {"nothing in the week", {{b - 3, 700}, {b - 2, 710}}, {0, 0, 0, 0, 0}, 710},
      {"a Closed last record", {{b - 3, 700}, {b - 2, 1}}, {0, 0, 0, 0, 0}, 0},
      {"a Closed last record and a price in the week",
       {{b - 2, 1}, {b + 2, 720}},
       {0, 720, 0, 0, 0},
       720},
      {"the week's last real price",
       {{b - 2, 700}, {b + 1, 730}, {b + 3, 740}, {b + 4, 1}},
       {730, 0, 740, 1, 0},
       740},
      {"later weeks are ignored",
       {{b - 2, 700}, {b + 5, 750}, {b + 8, 760}},
       {0, 0, 0, 0, 750},
       750},
      {"an empty share", {}, {0, 0, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetRecords(c.records);
    // Starts each day at 9, a value no case expects, so a day that is not overwritten shows up.
    SetWeek({9, 9, 9, 9, 9});
    FillEntryFromShare(share, 1);
    for (int j = 0; j < 5; ++j) EXPECT_EQ(gWeeksCache.Entry(1).DayPrice[j].Get(), c.week[j]) << j;
    EXPECT_EQ(gWeeksCache.Entry(1).LastPrice.Get(), c.last);
  }
}

TEST_F(WeekMergeTest, FillEntryFromShareKeepingTheTypedDays) {
  const int b = base_;
  // Typed: Monday 950, Wednesday Closed; the file has Monday, Tuesday, Thursday.
  SetRecords({{b - 2, 700}, {b + 1, 710}, {b + 2, 720}, {b + 4, 740}, {b + 8, 800}});
  // Monday is both typed and in the file. The typed 950 must win over 710, while the blank Tuesday
  // and Thursday are filled from the file.
  SetWeek({950, 0, 1, 0, 0});
  FillEntryFromShare(share, 1, TypedWeek::Keep);
  std::vector<int> week;
  for (const LeU16& price : gWeeksCache.Entry(1).DayPrice) week.push_back(price.Get());
  EXPECT_EQ(week, (std::vector<int>{950, 720, 1, 740, 0}));
  // Thursday's 740 is the last real price of the combined week; the 800 of the following week does
  // not count.
  EXPECT_EQ(gWeeksCache.Entry(1).LastPrice.Get(), 740);
}

// Links a share's events to the days of the week. The list has to be allocated by a load first,
// and as that load also replaces the counts and the entry, they are set again after it.
class LinkWeekEventsTest : public WeekMergeTest {
 protected:
  void SetUp() override {
    WeekMergeTest::SetUp();
    LoadEmptyCache();
    // Leaves index 1 unused, so the first event copied gets index 2, the number seen throughout
    // the expected days.
    gWeeksCache.EventCount = 1;
    gWeeksCache.ShareCount = 1;
    gWeeksCache.Entry(1).Name = "TESCO.SH3";
  }
  void SetEvents(const std::vector<Event>& events) {
    share.Header.EventCount.Set(static_cast<std::int16_t>(events.size()));
    for (std::size_t i = 0; i < events.size(); ++i) share.Events[i + 1] = MakeEvent(events[i]);
  }
  // The five day fields as list indices: 0 for none, 2 for the first event copied, 3 for the
  // second.
  std::vector<int> DayEvents() const {
    std::vector<int> days;
    for (const LeU16& e : gWeeksCache.Entry(1).DayEvent) days.push_back(e.Get());
    return days;
  }
};

TEST_F(LinkWeekEventsTest, TheEventsShownOnEachDay) {
  const int b = base_;
  // An event shows from its own day until a later one replaces it, and Friday also announces the
  // first event after the week if it has none of its own. So events on Tuesday and next Monday
  // give 0, 2, 2, 2, 3.
  struct Case {
    const char* what;
    std::vector<Event> events;
    std::vector<Rec> records;
    std::vector<int> days;
    // Positions in the share's own list, counted from 1. An event that no day shows is not copied
    // and takes no place in the shared list.
    std::vector<int> copied;  // the share events copied, in list order
  } cases[] = {
      {"a dividend next Wednesday",
       {{1, b + 10, 5250, 1000, 2500}},
       {{b - 2, 900}},
       {0, 0, 0, 0, 2},
       {1}},
      {"this Tuesday and next Monday",
       {{7, b + 2}, {8, b + 8}},
       {{b - 2, 900}},
       {0, 2, 2, 2, 3},
       {1, 2}},
      {"a suspension three weeks ago, no price since",
       {{3, b - 18, 800}},
       {{b - 19, 800}},
       {2, 2, 2, 2, 2},
       {1}},
      {"a suspension three weeks ago, trading since",
       {{3, b - 18, 800}},
       {{b - 19, 800}, {b - 4, 850}},
       {0, 0, 0, 0, 0},
       {}},
      {"a suspension still Closed since",
       {{3, b - 18, 800}},
       {{b - 19, 800}, {b - 4, 1}},
       {2, 2, 2, 2, 2},
       {1}},
      // The window: from 7 days before the week's Sunday to 27 days after it.
      {"8 days before is not shown", {{7, b - 8}}, {}, {0, 0, 0, 0, 0}, {}},
      {"7 days before is shown all week", {{7, b - 7}}, {}, {2, 2, 2, 2, 2}, {1}},
      {"27 days after is the next event, on Friday", {{7, b + 27}}, {}, {0, 0, 0, 0, 2}, {1}},
      {"28 days after is not shown", {{7, b + 28}}, {}, {0, 0, 0, 0, 0}, {}},
      {"last week's Saturday is", {{7, b - 1}}, {}, {2, 2, 2, 2, 2}, {1}},
      {"a later event overrides", {{7, b - 3}, {8, b + 3}}, {}, {2, 2, 3, 3, 3}, {1, 2}},
      {"only the first event after the week", {{7, b + 9}, {8, b + 10}}, {}, {0, 0, 0, 0, 2}, {1}},
      {"Friday's own event stays", {{7, b + 5}, {8, b + 9}}, {}, {0, 0, 0, 0, 2}, {1}},
      {"a pending last event of any date",
       {{7, b - 40}, {33, b + 400, 100, 1000, 2500}},
       {},
       {0, 0, 0, 0, 2},
       {2}},
      {"a pending event long ago", {{33, b - 400, 100, 1000, 2500}}, {}, {2, 2, 2, 2, 2}, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Gives back the places used by the case before, so that copies start at index 2 again.
    gWeeksCache.EventCount = 1;
    SetEvents(c.events);
    SetRecords(c.records);
    ShowReport(LinkWeekEvents(share, 1));
    EXPECT_EQ(DayEvents(), c.days);
    ASSERT_EQ(gWeeksCache.EventCount, 1 + static_cast<int>(c.copied.size()));
    for (std::size_t i = 0; i < c.copied.size(); ++i) {
      const EventRecord& copy = gWeeksCache.EventList[2 + i];
      const EventRecord& original = share.Events[c.copied[i]];
      EXPECT_EQ(copy.Code, original.Code);
      EXPECT_EQ(copy.Day.Get(), original.Day.Get());
      EXPECT_EQ(copy.Value1.Get(), original.Value1.Get());
    }
  }
}

TEST_F(LinkWeekEventsTest, AFullListDropsTheEventAndWarnsOnce) {
  // One key for the warning and one for the window the test opens itself; a repeated warning would
  // find no key.
  Start("<Esc><Esc>");
  LoadEmptyCache();
  gWeeksCache.ShareCount = 1;
  gWeeksCache.Entry(1).Name = "TESCO.SH3";
  gWeeksCache.WeekBase = static_cast<DayNo>(base_);
  // Leaves a single free place for two events.
  gWeeksCache.EventCount = gWeeksCache.EventCapacity - 1;
  SetEvents({{7, base_ + 2}, {8, base_ + 4}});
  ShowReport(LinkWeekEvents(share, 1));
  const int last = gWeeksCache.EventCapacity;
  // Tuesday's event takes the last place and also shows on Wednesday. Thursday's event is dropped,
  // and its days become 0 instead of going on showing Tuesday's.
  EXPECT_EQ(DayEvents(), (std::vector<int>{0, last, last, 0, 0}));
  EXPECT_EQ(gWeeksCache.EventCount, last);
  EXPECT_NE(ScreenText(11).find(" Warning "), std::string::npos);
  EXPECT_NE(ScreenText(13).find("Loosing adjustments"), std::string::npos);
  EXPECT_NE(ScreenText(18).find("Contact author for support"), std::string::npos);
  // The warning's advice is its own: the next window shows none.
  ShowErrorWindow(svWarning, 2, "C:\\TESCO.SH3");
  EXPECT_EQ(ScreenText(18, 2, 79).find_first_not_of(' '), std::string::npos);
  ShowReport(LinkWeekEvents(share, 1));  // no second warning: the script is used up
  // Now the list has no place at all, so both events are dropped and the earlier links are
  // replaced by 0.
  EXPECT_EQ(DayEvents(), (std::vector<int>{0, 0, 0, 0, 0}));
}

class CommitShareWeekTest : public WeekMergeTest {};

// The blank Wednesday and Friday add no record, and Monday's Closed mark in the file gives way to
// 901. The version and the event must survive the rewrite.
TEST_F(CommitShareWeekTest, WritesTheWeekIntoTheShareFile) {
  WriteData("TESCO.SH3", ShareFileBytes(4, "Tesco", {{1, base_ + 3, 100, 1000, 2500}},
                                        {{base_ - 2, 900}, {base_ + 1, 1}}));
  SetWeek({901, 1, 0, 903, 0});
  EXPECT_EQ(CommitShareWeek(1).Outcome, CommitOutcome::Committed);
  EXPECT_EQ(ReadData("TESCO.SH3"),
            ShareFileBytes(4, "Tesco", {{1, base_ + 3, 100, 1000, 2500}},
                           {{base_ - 2, 900}, {base_ + 1, 901}, {base_ + 2, 1}, {base_ + 4, 903}}));
  // Once the prices are in the share file the entry is cleared, ready for the next week.
  for (const LeU16& price : gWeeksCache.Entry(1).DayPrice) EXPECT_EQ(price.Get(), 0);
  EXPECT_FALSE(DataExists("TESCO.BAK"));
}

TEST_F(CommitShareWeekTest, AnUnchangedWeekIsNotWritten) {
  const Bytes file = ShareFileBytes(3, "Tesco", {}, {{base_ - 2, 900}, {base_ + 1, 901}});
  WriteData("TESCO.SH3", file);
  SetWeek({901, 0, 0, 0, 0});
  // Makes the creation of a file fail, so the commit can succeed only if it creates none. The
  // entry is still cleared, because the file already has its prices.
  platform::DosFault fault;
  fault.Call = platform::DosCall::Create;
  fault.Code = platform::kDosAccessDenied;
  platform::InjectDosFault(fault);
  EXPECT_EQ(CommitShareWeek(1).Outcome, CommitOutcome::Committed);
  EXPECT_EQ(ReadData("TESCO.SH3"), file);
  EXPECT_EQ(gWeeksCache.Entry(1).DayPrice[0].Get(), 0);
}

// The limit is on the days spanned and not on the records stored: the file has a single record.
// From a Monday to the Friday 313 weeks later are 313 * 5 + 5 = 1570 trading days, and to the
// Monday 314 weeks later 314 * 5 + 1 = 1571.
TEST_F(CommitShareWeekTest, APriceFileSpanningMoreThan1570TradingDaysIsFull) {
  struct Case {
    int weeksBefore;
    std::vector<int> week;
    bool saved;
  } cases[] = {
      {313, {0, 0, 0, 0, 960}, true},   // Monday to the Friday 313 weeks on: 1570 slots
      {314, {960, 0, 0, 0, 0}, false},  // to the Monday 314 weeks on: 1571
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weeksBefore);
    Start("x");
    // Start has reset the cache, so the week, the count and the name from SetUp are set again.
    gWeeksCache.WeekBase = static_cast<DayNo>(base_);
    gWeeksCache.ShareCount = 1;
    gWeeksCache.Entry(1).Name = "TESCO.SH3";
    const Bytes file = ShareFileBytes(3, "Tesco", {}, {{base_ + 1 - 7 * c.weeksBefore, 900}});
    WriteData("TESCO.SH3", file);
    SetWeek(c.week);
    // The store says the file is full and draws nothing; the price entry
    // screen's commit tells the user on row 25.
    const std::string before = ScreenText(25);
    EXPECT_EQ(CommitShareWeek(1).Outcome, c.saved ? CommitOutcome::Committed : CommitOutcome::Full);
    EXPECT_EQ(ScreenText(25), before);
    if (!c.saved) {
      auto share = std::make_unique<ShareData>();
      // The same commit through the screen's function, which returns false and adds the message
      // the store left out.
      EXPECT_FALSE(CommitWeek(1, *share));
      EXPECT_NE(ScreenText(25).find("Price file full. Use Historic Edit to delete old prices"),
                std::string::npos);
    }
    if (c.saved) {
      EXPECT_NE(ReadData("TESCO.SH3"), file);
      EXPECT_EQ(gWeeksCache.Entry(1).DayPrice[4].Get(), 0);
    } else {
      EXPECT_EQ(ScreenAttr(20, 25), 0xCF);
      EXPECT_EQ(ReadData("TESCO.SH3"), file);
      EXPECT_EQ(gWeeksCache.Entry(1).DayPrice[0].Get(), 960);  // the entry keeps its week
    }
  }
}

TEST_F(CommitShareWeekTest, AShareThatCannotBeReadFails) {
  Start("<Esc>");
  gWeeksCache.WeekBase = static_cast<DayNo>(base_);
  gWeeksCache.ShareCount = 1;
  gWeeksCache.Entry(1).Name = "GONE.SH3";
  SetWeek({901, 0, 0, 0, 0});
  // No GONE.SH3 was written. The failure comes back as an outcome with its reports, and the typed
  // price must stay in the entry because it is stored nowhere else.
  const WeekCommit commit = CommitShareWeek(1);
  EXPECT_EQ(commit.Outcome, CommitOutcome::NotRead);
  ShowReports(commit.Shown);
  EXPECT_NE(ScreenText(11).find(" Error "), std::string::npos);
  EXPECT_EQ(gWeeksCache.Entry(1).DayPrice[0].Get(), 901);
}

}  // namespace

namespace {

using namespace store_test;

// A roll-over cut short between the renames of BP.DAT, beside BP.SH3, and
// what an earlier version left under BP.TMP and BP.BAK: each file gets its
// own content back, and leftovers that two files could own stay untouched.
TEST_F(StoreTest, StartUpRecoveryRestoresEachFileUnderItsOwnName) {
  const int base = BaseOfJune1992();
  // The three contents differ in their number of records, so a file that ends up under the wrong
  // name is noticed by its bytes.
  const Bytes older = ShareFileBytes(3, "BP", {}, WeekdayRecords(base, 2));
  const Bytes newer = ShareFileBytes(3, "BP", {}, WeekdayRecords(base, 3));
  const Bytes other = ShareFileBytes(3, "BP other", {}, WeekdayRecords(base, 1));
  // The roster decides who owns a leftover such as BP.TMP, whose name lacks the extension: one
  // share called BP makes it clear, two do not. Both cache versions are used, since recovery has
  // to read the names from either.
  auto roster = [base](int version, const std::vector<std::string>& names) {
    Cache c;
    c.WeekBase = base;
    for (const std::string& name : names) c.Shares.push_back(Share{name});
    return version == 3 ? Version3(c) : Version4(c);
  };
  using Files = std::map<std::string, Bytes>;
  struct Case {
    const char* what;
    Bytes cache;
    Files before;
    Files after;  // the share files afterwards, the whole folder but the cache
    const char* reason;
  } cases[] = {
      {"cut between the renames of BP.DAT",
       roster(3, {"BP.DAT", "BP.SH3"}),
       {{"BP.DAT.TMP", newer}, {"BP.DAT.BAK", older}, {"BP.SH3", other}},
       {{"BP.DAT", newer}, {"BP.DAT.BAK", older}, {"BP.SH3", other}},
       "the last save taken; the one before is kept as BP.DAT.BAK"},
      {"an earlier version's leftovers, one share of that name",
       roster(4, {"ABC.SH3", "BP.DAT"}),
       {{"BP.TMP", newer}, {"BP.BAK", older}},
       {{"BP.DAT", newer}, {"BP.BAK", older}},
       "the last save taken; the one before is kept as BP.BAK"},
      {"an earlier version's leftovers, two shares of that name",
       roster(3, {"BP.DAT", "BP.SH3"}),
       {{"BP.TMP", newer}, {"BP.BAK", older}, {"BP.SH3", other}},
       {{"BP.TMP", newer}, {"BP.BAK", older}, {"BP.SH3", other}},
       "kept as it is: it may belong to BP.DAT or BP.SH3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start("<Esc>");
    // Clears what the round before recovered, so the folder holds just the files of this case.
    fs::remove_all(DataDir());
    WriteData("SHWEEKS3.BIN", c.cache);
    for (const auto& [name, bytes] : c.before) WriteData(name, bytes);
    RecoverDataFiles();
    // Collects every file but the cache. Comparing whole maps also catches a leftover that should
    // have been renamed and a file that should not be there.
    Files now;
    for (const auto& entry : fs::directory_iterator(DataDir()))
      if (entry.path().filename() != "SHWEEKS3.BIN")
        now[entry.path().filename()] = ReadData(entry.path().filename());
    EXPECT_EQ(now, c.after);
    // Recovery reads the roster for its names but must leave the cache file as it was.
    EXPECT_EQ(ReadData("SHWEEKS3.BIN"), c.cache);
    EXPECT_NE(ScreenText(11).find(" Warning recovering a save cut short "), std::string::npos);
    EXPECT_NE(ScreenText(14).find(c.reason), std::string::npos) << ScreenText(14);
  }
}

}  // namespace
