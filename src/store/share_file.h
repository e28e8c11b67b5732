// The share price file and a loaded share: its header, events and price
// records, and the daily series of trading-day slots built from them. A share
// and its series are values their caller owns and passes in.
#pragma once

#include <cstdint>
#include <string>

#include "core/calendar.h"
#include "core/event_record.h"
#include "core/limits.h"
#include "core/price.h"
#include "platform/le_int.h"
#include "platform/pstring.h"

constexpr int kShareHeaderBytes = 128;
constexpr int kShareHeaderV3Bytes = 20;

struct ShareHeader {
  LeU16 Version;  // 3 or 4
  LeU16 MoodFlag;
  PString<13> Name;
  LeI16 EventCount;
  LeU16 Spare;  // version 4 only
  std::uint8_t Reserved[106];
};
static_assert(sizeof(ShareHeader) == kShareHeaderBytes);

struct PriceRecord {
  LeI16 Day;
  LeU16 Price;
};
static_assert(sizeof(PriceRecord) == 4);

// The loaded share. Events and records are indexed from 1; element 0 is
// unused and one element past the capacity holds the end markers the
// algorithms write, so no such write leaves the arrays.
struct ShareData {
  ShareHeader Header;
  EventRecord Events[kMaxShareEvents + 2];
  std::uint16_t RecordCount;
  PriceRecord Records[kMaxPriceRecords + 2];
  std::uint16_t LastIoResult;
  // The full path of the file the last load read, to name it in reports;
  // empty for a share built in memory.
  std::string FilePath;
};

// LastIoResult of a file whose header does not describe this program's files.
constexpr std::uint16_t kShareHeaderIncorrect = 1;

// How a load reports a file it cannot use.
enum class ShareLoadReport : std::uint8_t {
  // The " Error " window for a file that cannot be read, the " Fatal Error "
  // window (which ends the program) for a header this program cannot read.
  Report,
  // Nothing: LastIoResult tells the caller.
  Quiet,
};

// The daily series, indexed by slot 1 .. 1576 (one past for the mark after
// the last price).
struct PriceSeries {
  DayNo SlotDay[kMaxSlots + 2];
  Price SlotPrice[kMaxSlots + 2];
  Price SlotAdjusted[kMaxSlots + 2];
  std::uint8_t SlotMark[kMaxSlots + 2];
  PString<18> MarkText[kMaxMarks + 1];  // index 1 .. 100; text 1 is always "Closed"
  std::uint8_t MarkCount;
  std::uint16_t FirstSlot;
  std::uint16_t LastSlot;
  std::uint16_t DataStart;
  bool SeriesValid;
};

std::int16_t TradingDayIndex(std::int16_t offset);
// The base day of the week a day lies in: the Sunday before its Monday (a
// Sunday is the base of the week that follows it).
DayNo WeekBaseOf(DayNo day);
std::string UpperName(const std::string& text);
bool ShareExists(const std::string& path);
// Reads the share file of the data directory into share; LastIoResult holds
// the file's error code (0 when all went well).
void LoadShare(ShareData& share, const std::string& name,
               ShareLoadReport report = ShareLoadReport::Report);
void SaveShare(ShareData& share, const std::string& name);
// Whether the file under a full path holds a whole share file: a header of
// this program's versions, its events and whole price records.
bool ShareFileWhole(const std::string& path);
// Builds the series' slots from the share's records (which lose what lies
// before the six-year window). Records on a weekend or out of order are
// placed on the next slot and reported together in one window.
void ExpandSeries(ShareData& share, PriceSeries& series);
void BuildDefaultCalendar(ShareData& share, PriceSeries& series);
