// Writes the fuzz targets' seed corpora with the program's own writers:
// share files of both versions (empty, typical, with the event count and
// record count at their limits), weeks caches of both versions (empty, a
// few shares, the roster full with the event list past version 3's room),
// the profile in its long and short forms, key scripts, and import files
// written from a share's records (.ASC lines, and the CSV of --export).
//   make_fuzz_seeds OUTPUT_FOLDER   (normally tests/fuzz/corpus)
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/profile.h"
#include "fuzz/fuzz_harness.h"
#include "platform/dos/files.h"
#include "store/ascii_import.h"
#include "store/share_file.h"
#include "store/weeks_cache.h"
#include "ui/file_list.h"
#include "values/calendar.h"

namespace {

namespace fs = std::filesystem;

fs::path gOutput;

// Copies a file the program wrote into a target's corpus.
void Keep(const std::string& dosName, const std::string& target, const std::string& seed,
          std::size_t limit = SIZE_MAX) {
  std::ifstream in(platform::HostPath(dosName), std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), {}};
  if (bytes.size() > limit) bytes.resize(limit);
  fs::create_directories(gOutput / target);
  std::ofstream(gOutput / target / seed, std::ios::binary) << bytes;
}

void KeepText(const std::string& target, const std::string& seed, const std::string& text) {
  fs::create_directories(gOutput / target);
  std::ofstream(gOutput / target / seed, std::ios::binary) << text;
}

// A share of the given version with events and one price a trading day
// from a start day on.
void WriteShare(const std::string& name, int version, int events, int records) {
  auto share = std::make_unique<ShareData>();  // value-initialised: all zero
  share->Header.Version.Set(static_cast<std::uint16_t>(version));
  share->Header.Name = name;
  share->Header.EventCount.Set(static_cast<std::int16_t>(events));
  const DayNo start = DateToDayNo(4, 1, 93);  // a Monday
  for (int i = 1; i <= events; ++i) {
    EventRecord& event = share->Events[i];
    event.Code = static_cast<std::uint8_t>(1 + (i - 1) % 13);
    event.Day.Set(static_cast<std::int16_t>(start + 7 * i));
    event.Value1.Set(static_cast<std::uint16_t>(10 * i));
    event.Value2.Set(static_cast<std::int16_t>(1 + i % 4));
    event.Value3.Set(static_cast<std::int16_t>(1 + i % 3));
  }
  DayNo day = start;
  for (int i = 1; i <= records; ++i) {
    share->Records[i].Day.Set(day);
    share->Records[i].Price.Set(static_cast<std::uint16_t>(i % 97 == 0 ? 1 : 1000 + i % 400));
    day = static_cast<DayNo>(day + (i % 5 == 0 ? 3 : 1));
  }
  share->RecordCount = static_cast<std::uint16_t>(records);
  ShowReport(SaveShare(*share, name));
}

void ShareSeeds() {
  const std::string data = kFuzzDataDirectory;
  struct Seed {
    const char* Name;
    int Version, Events, Records;
  };
  static constexpr Seed kSeeds[] = {
      {"EMPTY3.SH3", 3, 0, 0},
      {"SMALL3.SH3", 3, 3, 40},
      {"SMALL4.SH3", 4, 5, 300},
      {"LIMITS4.SH3", 4, kMaxShareEvents, kMaxPriceRecords},
  };
  for (const Seed& seed : kSeeds) {
    BeginFuzzInput();
    WriteShare(seed.Name, seed.Version, seed.Events, seed.Records);
    Keep(data + seed.Name, "share_file", seed.Name);
    Keep(data + seed.Name, "mood_relative", seed.Name);
  }
}

// A roster of count shares in the current week, with events in the list
// (as many as the list has room for), of the version asked; the first
// entries take the names given.
void WriteCache(int count, int events, int version, const std::vector<std::string>& names = {}) {
  InitWeeksCache();
  InitSharedFileList();
  ShowReports(CreateWeeksCacheIfNew());
  ShowReports(LoadWeeksCache());
  gWeeksCache.ShareCount = count;
  for (int i = 1; i <= count; ++i) {
    RosterEntry& entry = gWeeksCache.Entry(i);
    entry.Name = i <= static_cast<int>(names.size()) ? names[static_cast<std::size_t>(i - 1)]
                                                     : "SHARE" + std::to_string(i) + ".SH3";
    for (int d = 0; d < 5; ++d) entry.DayPrice[d].Set(static_cast<std::uint16_t>(900 + i + d));
    entry.LastPrice.Set(static_cast<std::uint16_t>(900 + i));
    entry.ScannedTo.Set(static_cast<std::int16_t>(gWeeksCache.WeekBase - 3));
  }
  events = std::min(events, gWeeksCache.EventCapacity);
  gWeeksCache.Roster.Header.Version.Set(static_cast<std::uint16_t>(version));
  for (int e = 2; e <= events; ++e) {
    EventRecord& event = gWeeksCache.EventList[e];
    event.Code = ekDividend;
    event.Day.Set(static_cast<std::int16_t>(gWeeksCache.WeekBase + 2));
    event.Value1.Set(static_cast<std::uint16_t>(e));
  }
  gWeeksCache.EventCount = events;
  ShowReports(SaveWeeksCache().Shown);
}

void CacheSeeds() {
  const std::string file = std::string(kFuzzDataDirectory) + "SHWEEKS3.BIN";
  struct Seed {
    const char* Name;
    int Shares, Events, Version;
  };
  static constexpr Seed kSeeds[] = {{"empty-v3", 0, 0, 3},
                                    {"few-v3", 3, 4, 3},
                                    {"few-v4", 3, 4, 4},
                                    {"full-v4", kRosterCapacity, kMaxEventList, 4}};
  for (const Seed& seed : kSeeds) {
    BeginFuzzInput();
    WriteCache(seed.Shares, seed.Events, seed.Version);
    Keep(file, "weeks_cache", seed.Name);
  }
  // Names no share file may have, beside names that are one file each.
  BeginFuzzInput();
  WriteCache(6, 0, 3, {"..\\..\\X.SH3", "SUB/IN.SH3", "C:X.SH3", "SHWEEKS3.BIN", "A.B.C", "X..."});
  Keep(file, "weeks_cache", "names-v3");
}

void ProfileSeeds() {
  BeginFuzzInput();
  ProfileStartUp();
  AccessProfile(ProfileAccess::Write);
  Keep(kProfileFileName, "profile", "default");
  Keep(kProfileFileName, "profile", "short-form", kShortProfileBytes);
  gProfile.ActiveProfile.EgaPlotLines[1].Period.Set(400);  // a long period
  AccessProfile(ProfileAccess::Write);
  Keep(kProfileFileName, "profile", "long-period");
}

// A share's records as the import files hold them: an .ASC line a day
// (07FEB92 155.0, Closed days left out as the grid never types them), and
// the CSV the export prints, newest first when asked, as data sites list it.
void ImportSeeds() {
  BeginFuzzInput();
  WriteShare("SEED.SH3", 3, 0, 300);
  auto share = std::make_unique<ShareData>();
  ShowReport(LoadShare(*share, "SEED.SH3", ShareLoadReport::Quiet));
  std::string asc, csv, newestFirst;
  for (int i = 1; i <= share->RecordCount; ++i) {
    const PriceRecord& record = share->Records[i];
    std::uint8_t day = 0, month = 0, yy = 0;
    DayNoToDate(record.Day.Get(), day, month, yy);
    const Price price = record.Price.Get();
    const std::string close = price == kClosedPrice ? "Closed" : PriceWithDecimal(price);
    char date[16];
    std::snprintf(date, sizeof date, "%02d%.3s%02d", day, kMonthAbbreviations + 3 * (month - 1),
                  yy % 100);
    if (price != kClosedPrice) asc += std::string(date) + " " + close + "\r\n";
    const std::string line = IsoDateText(record.Day.Get()) + "," + close + "," + close + "\n";
    csv += line;
    newestFirst.insert(0, line);
  }
  KeepText("ascii_import", "history", asc);
  KeepText("ascii_import", "short", asc.substr(0, asc.find('\n', 200) + 1) + "\x1a");
  KeepText("csv_import", "export", "Date,Close,Adjusted\n" + csv);
  KeepText("price_import", "shares",
           "\"Ticker\",\"Date\",\"Open\",\"Close\"\r\nALPHA,2026-12-22,1,156.0\r\n"
           "beta.sh3,2026-12-18,1,80.0\r\n\"Gamma\",14/12/2026,1,\"1,234.5\"\r\n"
           "ALPHA,2026-12-32,1,150.0\r\nBeta,2026-12-21,1,Closed\r\n"
           "\"ALPHA,2026-12-23,1,150.0\r\nALPHA,2026-12-26,1,1\r\n");
  KeepText("price_import", "semicolons",
           "\xEF\xBB\xBF"
           "Date;Share;Adj Close\n21/12/2026;BP;12,5\n22/12/2026;BP;1.234,5\n"
           "21/12/2026;;3\n2026-12-21;BP;0\n");
  KeepText("csv_import", "newest-first",
           "Date;Open;High;Low;Close;Adj Close;Volume\n" +
               std::string("15/03/2024;1;2;3;155.5;155.0;100\n1/3/2024;1;2;3;Closed;;0\n") +
               newestFirst.substr(0, 400));
}

void KeyScriptSeeds() {
  KeepText("key_script", "keys", "ABC<Enter><Esc><Tab><Backspace><Space><<\n");
  KeepText("key_script", "extended", "<Up><Down><Left><Right><Home><End><PgUp><PgDn><Ins><Del>");
  KeepText("key_script", "function", "<F1><F10><Ctrl-Left><Ctrl-PgDn><Ctrl-A><Alt-Z>");
  KeepText("key_script", "timed", "<wait 500>x<snap one>{ab<Enter>}<wait 3000><snap two><wait 10>");
  // A new installation's price grid: share names that lead out of the data
  // directory typed at Create Share and Rename, between them a good one.
  KeepText("key_script", "names",
           "<Space><Space><Esc>u<F2>c..\\X.SH3<Enter>../X.SH3<Enter>C:\\X.SH3<Enter><Esc>"
           "<F2>cNEW.SH3<Enter><Enter><F2>r<Enter>..\\Y.SH3<Enter>../Y.SH3<Enter><Esc>"
           "<F2>ee<Space><Space>");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_seeds OUTPUT_FOLDER\n");
    return 2;
  }
  gOutput = fs::absolute(argv[1]);
  try {
    ShareSeeds();
    CacheSeeds();
    ProfileSeeds();
    ImportSeeds();
  } catch (const FuzzRunEnded& end) {
    std::fprintf(stderr, "make_fuzz_seeds: the program ended with code %d\n", end.ExitCode);
    return 1;
  }
  KeyScriptSeeds();
  EndFuzzInput();
  return 0;
}
