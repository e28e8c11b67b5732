// The share price file and the one loaded share: its header, events and
// price records, and the daily series of trading-day slots built from them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/le_int.h"
#include "platform/pstring.h"
#include "store/event_record.h"
#include "ui/calendar.h"
#include "ui/fields.h"

constexpr int kShareHeaderBytes = 128;
constexpr int kShareHeaderV3Bytes = 20;
constexpr int kMaxShareEvents = 100;
constexpr int kMaxPriceRecords = 1576;
constexpr int kMaxSlots = 1576;
constexpr int kMaxMarks = 100;

constexpr Price kNoPrice = 0;
constexpr Price kClosedPrice = 1;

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
};

// The daily series, indexed by slot 1 .. 1576 (one past for the mark after
// the last price).
struct PriceSeries {
  DayNo SlotDay[kMaxSlots + 2];
  Price SlotPrice[kMaxSlots + 2];
  Price SlotAdjusted[kMaxSlots + 2];
  std::uint8_t SlotMark[kMaxSlots + 2];
  PString<18> MarkText[kMaxMarks + 1];  // index 1 .. 100
  std::uint8_t MarkCount;
  std::uint16_t FirstSlot;
  std::uint16_t LastSlot;
  std::uint16_t DataStart;
  bool SeriesValid;
};

extern ShareData gShare;
extern PriceSeries gSeries;

void ResetShareStore();

std::int16_t TradingDayIndex(std::int16_t offset);
// The base day of the week a day lies in: the Sunday before its Monday (a
// Sunday is the base of the week that follows it).
DayNo WeekBaseOf(DayNo day);
std::string UpperName(const std::string& text);
bool ShareExists(const std::string& path);
void LoadShare(const std::string& name);
void SaveShare(const std::string& name);
void ExpandSeries();
void BuildDefaultCalendar();
