// The share price file and a loaded share: its header, events and price
// records, and the daily series of trading-day slots built from them. A share
// and its series are values their caller owns and passes in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/error_window.h"
#include "platform/le_int.h"
#include "platform/pstring.h"
#include "values/calendar.h"
#include "values/event_record.h"
#include "values/limits.h"
#include "values/price.h"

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
// LastIoResult of a name that is not a share's file name (see ShareFileName):
// no file was touched.
constexpr std::uint16_t kShareNameRefused = 999;

// Whether a name (a roster entry's, or one from a file) is a share's file
// name: one file name of the data directory (no folder separator, drive
// colon, "..", a name of dots only or control character) that is not one of
// the program's own files. Every load and save of a share refuses any other.
bool ShareFileName(std::string_view name);
// A name from a file as a report shows it: control characters as '?'.
std::string PrintableName(std::string_view name);
// Why a load or save ended with LastIoResult (not 0), for a report's reason.
std::string ShareResultReason(std::uint16_t result);

// How a load reports a file it cannot use.
enum class ShareLoadReport : std::uint8_t {
  // The " Error " window naming the file and the reason, for a file that
  // cannot be read, a damaged header or a refused name (the last two as the
  // load's report, which the caller shows); the caller stops what it was
  // doing with the share and the program goes on.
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
// the file's error code (0 when all went well). A name that is not a share's
// file name is refused without touching any file. A file that cannot be read
// is reported by its managed file; a refused name or a damaged header gives
// the Error report returned (with Report; an empty one with Quiet).
[[nodiscard]] Report LoadShare(ShareData& share, const std::string& name,
                               ShareLoadReport report = ShareLoadReport::Report);
// Writes the share through the safe replacement; a name that is not a
// share's file name is refused (kShareNameRefused, and the Error report
// returned) and nothing is written. A failed write is reported by its
// managed file.
[[nodiscard]] Report SaveShare(ShareData& share, const std::string& name);
// Whether the file under a full path holds a whole share file: a header of
// this program's versions, its events and whole price records.
bool ShareFileWhole(const std::string& path);
// Builds the series' slots from the share's records (which lose what lies
// before the six-year window). Records on a weekend or out of order are
// placed on the next slot and named together in one Warning report for the
// caller to show (an empty report when there are none).
[[nodiscard]] Report ExpandSeries(ShareData& share, PriceSeries& series);
void BuildDefaultCalendar(ShareData& share, PriceSeries& series);
