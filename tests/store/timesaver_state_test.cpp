#include "store/timesaver_state.h"

#include <gtest/gtest.h>

namespace {

struct Fields {
  int SignalRef, SignalDay, ScannedTo, SignalKind;
  bool operator==(const Fields&) const = default;
};

RosterEntry EntryWith(const Fields& f) {
  RosterEntry entry{};
  entry.SignalRef.Set(static_cast<std::int16_t>(f.SignalRef));
  entry.SignalDay.Set(static_cast<std::int16_t>(f.SignalDay));
  entry.ScannedTo.Set(static_cast<std::int16_t>(f.ScannedTo));
  entry.SignalKind = static_cast<std::uint8_t>(f.SignalKind);
  return entry;
}

Fields FieldsOf(const RosterEntry& e) {
  return {e.SignalRef.Get(), e.SignalDay.Get(), e.ScannedTo.Get(), e.SignalKind};
}

TEST(SetTimeSaverState, SetsTheFieldsByTheKindOfChange) {
  const Fields scanned{-9000, 9000, 9100, 1};
  const struct {
    const char* what;
    int kind;
    int day;
    Fields expected;
  } cases[] = {
      // Mark 1 in the Analyse list: acknowledged on the day, scanned afresh.
      {"rescan on a day", tsRescan, 9200, {9200, 0, 1, 0}},
      {"rescan without a day", tsRescan, 0, {-9000, 0, 1, 0}},
      // Mark 2: the signal waits to be looked at; the scan state stays.
      {"flag", tsFlagSignal, 9200, {-9200, 9000, 9100, 1}},
      // A changed price on or before the day scanned to rescans; a later one not.
      {"price on the day scanned to", tsPriceChanged, 9100, {-9000, 0, 1, 0}},
      {"price before it", tsPriceChanged, 8000, {-9000, 0, 1, 0}},
      {"price after it", tsPriceChanged, 9101, scanned},
  };
  for (const auto& c : cases) {
    RosterEntry entry = EntryWith(scanned);
    SetTimeSaverState(entry, c.kind, static_cast<DayNo>(c.day));
    EXPECT_EQ(FieldsOf(entry), c.expected) << c.what;
  }
}

}  // namespace
