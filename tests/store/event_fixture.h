// Test support for the event and adjustment tests: event records and a
// hand-built daily series in the loaded share's store.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "store/event_record.h"
#include "store/share_file.h"
#include "ui/calendar.h"

inline EventRecord MakeEvent(std::uint8_t code, DayNo day, std::uint16_t value1 = 0,
                             std::int16_t value2 = 0, std::int16_t value3 = 0) {
  EventRecord e{};
  e.Code = code;
  e.Day.Set(day);
  e.Value1.Set(value1);
  e.Value2.Set(value2);
  e.Value3.Set(value3);
  return e;
}

// Monday 6 July 1992.
inline DayNo FirstMonday() { return DateToDayNo(6, 7, 92); }

// A clean share store with slot 1 on FirstMonday() and every slot's day laid
// out as the expansion lays it; no prices, no events, no marks but "Closed".
class SeriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetShareStore();
    ResetCalendar();
    gCalendar.Today = FirstMonday();
    for (int j = 1; j <= kMaxSlots; ++j) {
      gSeries.SlotDay[j] =
          static_cast<DayNo>(j <= 5 ? FirstMonday() + j - 1 : gSeries.SlotDay[j - 5] + 7);
    }
    gSeries.MarkCount = 1;
    gSeries.MarkText[1] = "Closed";
    gShare.RecordCount = 1;
  }

  // Raw prices from slot first on.
  static void SetPrices(int first, std::initializer_list<Price> prices) {
    int j = first;
    for (Price p : prices) gSeries.SlotPrice[j++] = p;
  }
  static void Fill(int first, int last, Price price) {
    for (int j = first; j <= last; ++j) gSeries.SlotPrice[j] = price;
  }
  static void SetRange(int dataStart, int lastSlot) {
    gSeries.DataStart = gSeries.FirstSlot = static_cast<std::uint16_t>(dataStart);
    gSeries.LastSlot = static_cast<std::uint16_t>(lastSlot);
  }
  static void AddEvent(const EventRecord& e) {
    const int n = gShare.Header.EventCount.Get() + 1;
    gShare.Events[n] = e;
    gShare.Header.EventCount.Set(static_cast<std::int16_t>(n));
  }
  static DayNo Day(int slot) { return gSeries.SlotDay[slot]; }
  static Price Adjusted(int slot) { return gSeries.SlotAdjusted[slot]; }
};
