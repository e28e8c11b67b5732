// Event texts, sorted insertion into a share's list, and the adjustment of a
// share's series for its events.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "store/share_file.h"
#include "values/calendar.h"
#include "values/event_record.h"

// How an event's text shows its values: {a} an amount, {b} a detail.
enum class EventValues : std::uint8_t {
  Price,     // a: value 1 in tenths
  Dividend,  // a: value 1 / value 2, two decimals
  Payment,   // a: the price; b: the payment number (value 2)
  Ratio,     // a: the price; b: new / old shares (values 2 and 3)
  Deal,      // b: the shares (value 2); a: the price a share (value 1 * value 3 / value 2)
};

// What the events editor's form must hold to make an entry of the kind.
enum class EventCheck : std::uint8_t {
  Days,      // a date
  Price,     // and a price
  Ratio,     // and both share counts
  Dividend,  // and an amount, stored with its scale
  Deal,      // and a total value and a share count
};

// One kind of corporate event: its new-entry menu item, its form in the
// events editor, its text and how the form's values become the record.
struct EventKindRow {
  EventKind Kind;
  std::string_view MenuText;  // empty: not in the new-entry menu
  std::string_view Title;     // the form's title
  // Ex and cum (pending) records of the kind exist: the title and the form's
  // dates follow the record's state.
  bool Prefixed;
  std::string_view Fields;  // the form's field letters after those dates; empty: no form
  std::string_view Text;    // with {a} and {b}; empty: the event shows nothing
  EventValues Values;
  bool Announcement;  // the text ends "missed" once the day has passed
  EventCheck Check;
};

// Every kind, those of the new-entry menu first and in its order.
std::span<const EventKindRow> EventKinds();
// The row of a kind code (without flags); null for a code that is no kind.
const EventKindRow* FindEventKind(int kind);

// The event's text, at most 18 characters; with the date (or " Today") when
// withDate. A kind-12 marker has no text.
std::string EventText(const EventRecord& event, bool withDate);
// EventText with the date when the event lies today or later, or after the
// Friday of the weeks cache's current week.
std::string EventTextForWeek(const EventRecord& event);
// Adds the event's text to the series' mark texts and marks the slot with
// it; slot 0 adds the text only. Nothing once 100 texts are in use.
void AppendMark(PriceSeries& series, const EventRecord& event, int slot, bool withDate);
// Inserts record into the share's list after every record of its day or
// earlier, with flags added to its code and the given day; returns its
// position, or 0 (and changes nothing) when the list is full.
int InsertEvent(ShareData& share, const EventRecord& record, std::uint8_t flags, DayNo day);
// Fills the series' adjusted prices (gaps filled, events applied) and the
// event marks from the share's events, after the series has been expanded.
void AdjustSeries(const ShareData& share, PriceSeries& series);
