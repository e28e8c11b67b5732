// Event texts, sorted insertion into a share's list, and the adjustment of a
// share's series for its events.
#pragma once

#include <cstdint>
#include <string>

#include "store/share_file.h"
#include "values/calendar.h"
#include "values/event_record.h"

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
