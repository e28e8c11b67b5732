// Test support for the price data store: a data directory in a fresh root,
// and files written byte by byte from their layouts.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "core/error_window.h"
#include "core/profile.h"
#include "e2e/file_bytes.h"
#include "platform/dos/files.h"
#include "platform/machine.h"
#include "store/share_file.h"
#include "store/weeks_cache.h"
#include "support/test_machine.h"
#include "ui/file_list.h"
#include "ui/text_scheme.h"
#include "values/calendar.h"

namespace store_test {

namespace fs = std::filesystem;

using file_bytes::Bytes;
using file_bytes::ByteWriter;

struct Event {
  int Code;
  int Day;
  int Value1 = 0;
  int Value2 = 0;
  int Value3 = 0;
};

inline Bytes EventBytes(const Event& e) {
  return ByteWriter{}.U8(e.Code).U16(e.Day).U16(e.Value1).U16(e.Value2).U16(e.Value3).Data;
}

inline EventRecord MakeEvent(const Event& e) {
  EventRecord r;
  r.Code = static_cast<std::uint8_t>(e.Code);
  r.Day.Set(static_cast<std::int16_t>(e.Day));
  r.Value1.Set(static_cast<std::uint16_t>(e.Value1));
  r.Value2.Set(static_cast<std::int16_t>(e.Value2));
  r.Value3.Set(static_cast<std::int16_t>(e.Value3));
  return r;
}

struct Rec {
  int Day;
  int Price;
  bool operator==(const Rec&) const = default;
};
inline void PrintTo(const Rec& r, std::ostream* out) {
  *out << "{" << r.Day << "," << r.Price << "}";
}

// A share price file: version 3 has a 20-byte header, version 4 one of 128.
inline Bytes ShareFileBytes(int version, const std::string& name, const std::vector<Event>& events,
                            const std::vector<Rec>& records, int moodFlag = 1) {
  ByteWriter w;
  w.U16(version).U16(moodFlag).Str(name, 13).U16(static_cast<int>(events.size()));
  if (version == 4) w.U16(0).Zeros(106);
  for (const Event& e : events) w.Append(EventBytes(e));
  for (const Rec& r : records) w.U16(r.Day).U16(r.Price);
  return w.Data;
}

// A week's base day (a Sunday): 1992-06-28.
inline DayNo BaseOfJune1992() { return static_cast<DayNo>(DateToDayNo(28, 6, 92)); }

// Records on consecutive trading days from the Monday after base.
inline std::vector<Rec> WeekdayRecords(int base, int count, int firstPrice = 1000) {
  std::vector<Rec> records;
  for (int i = 0; i < count; ++i) records.push_back({base + 1 + i / 5 * 7 + i % 5, firstPrice + i});
  return records;
}

// A share of a test roster: its name and the week's prices Monday to Friday.
struct RosterShare {
  std::string Name;
  std::array<int, 5> Prices{};
  int LastPrice = 0;
  int ScannedTo = 0;
};

// A version-3 weeks cache for the week of base with the shares in order,
// saved to its file.
inline void SaveTestRoster(DayNo base, const std::vector<RosterShare>& roster) {
  RosterBlock& block = gWeeksCache.Roster;
  block.Header.Version.Set(3);
  block.Header.WeekBase.Set(base);
  gWeeksCache.WeekBase = base;
  gWeeksCache.EventCount = 0;
  gWeeksCache.ShareCount = static_cast<int>(roster.size());
  for (std::size_t i = 0; i < roster.size(); ++i) {
    RosterEntry& entry = gWeeksCache.Entry(static_cast<int>(i + 1));
    entry.Name = roster[i].Name;
    for (int d = 0; d < 5; ++d)
      entry.DayPrice[d].Set(static_cast<std::uint16_t>(roster[i].Prices[d]));
    entry.LastPrice.Set(static_cast<std::uint16_t>(roster[i].LastPrice));
    entry.ScannedTo.Set(static_cast<std::int16_t>(roster[i].ScannedTo));
  }
  ShowReports(SaveWeeksCache().Shown);
}

// A fresh root holding the data directory C:\SHARES\DATA\.
class StoreTest : public TempRootTest {
 protected:
  void SetUp() override { Start(""); }

  void Start(const std::string& script) {
    StartInRoot(script);
    ResetWeeksCache();
    ResetProfile();
    gProfile.LiveDataDirectory = "C:\\SHARES\\DATA\\";
    gProfile.LiveWeeksFileName = "SHWEEKS3.BIN";
    gCalendar.Today = DateToDayNo(1, 7, 92);  // a Wednesday
    InitWeeksCache();
    InitSharedFileList();
  }

  fs::path DataDir() const { return fs::path(root_) / "SHARES" / "DATA"; }

  void WriteData(const std::string& name, const Bytes& bytes) {
    fs::create_directories(DataDir());
    std::ofstream out(DataDir() / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  Bytes ReadData(const std::string& name) const {
    std::ifstream in(DataDir() / name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool DataExists(const std::string& name) const { return fs::exists(DataDir() / name); }

  // The test's share and its series.
  ShareData share{};
  PriceSeries series{};
};

// The week of 28/06/1992 with today on its Wednesday, started on a saved
// test roster.
class RosterWeekTest : public StoreTest {
 protected:
  const DayNo base_ = BaseOfJune1992();

  void StartWithRoster(const std::string& keys, const std::vector<RosterShare>& roster) {
    Start(keys);
    fs::create_directories(DataDir());
    SaveTestRoster(base_, roster);
  }
};

// For death tests: when the program ends, the text of rows 11, 13, 14 and 18
// of the error window (heading, detail lines, advice) goes to standard
// error, where EXPECT_EXIT can match it.
inline void ReportWindowAtExit(int) {
  std::fprintf(stderr, "[%s|%s|%s|%s]\n", ScreenText(11).c_str(), ScreenText(13).c_str(),
               ScreenText(14).c_str(), ScreenText(18).c_str());
}

}  // namespace store_test
