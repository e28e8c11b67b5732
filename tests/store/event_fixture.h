// Test support for the event and adjustment tests: event records and a
// hand-built daily series of the test's own share.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "store/share_file.h"
#include "values/calendar.h"
#include "values/event_record.h"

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

// A clean share and series with slot 1 on FirstMonday() and every slot's day
// laid out as the expansion lays it; no prices, no events, no marks but
// "Closed".
class SeriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    share = ShareData{};
    series = PriceSeries{};
    ResetCalendar();
    gCalendar.Today = FirstMonday();
    for (int j = 1; j <= kMaxSlots; ++j) {
      series.SlotDay[j] =
          static_cast<DayNo>(j <= 5 ? FirstMonday() + j - 1 : series.SlotDay[j - 5] + 7);
    }
    series.MarkCount = 1;
    series.MarkText[1] = "Closed";
    share.RecordCount = 1;
  }

  // Raw prices from slot first on.
  void SetPrices(int first, std::initializer_list<Price> prices) {
    int j = first;
    for (Price p : prices) series.SlotPrice[j++] = p;
  }
  void Fill(int first, int last, Price price) {
    for (int j = first; j <= last; ++j) series.SlotPrice[j] = price;
  }
  void SetRange(int dataStart, int lastSlot) {
    series.DataStart = series.FirstSlot = static_cast<std::uint16_t>(dataStart);
    series.LastSlot = static_cast<std::uint16_t>(lastSlot);
  }
  void AddEvent(const EventRecord& e) {
    const int n = share.Header.EventCount.Get() + 1;
    share.Events[n] = e;
    share.Header.EventCount.Set(static_cast<std::int16_t>(n));
  }
  DayNo Day(int slot) { return series.SlotDay[slot]; }
  Price Adjusted(int slot) { return series.SlotAdjusted[slot]; }

  ShareData share{};
  PriceSeries series{};
};
