#include "store/events.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/rounding.h"
#include "store/share_file.h"
#include "store/weeks_cache.h"
#include "values/text_format.h"

namespace {

constexpr std::size_t kEventTextLength = 18;
constexpr int kTaperDays = 15;
constexpr double kConsolidationCap = 65500.0;

// num / den with the given decimals (halves away from zero), right-aligned
// in width positions; a longer text is not cut.
std::string FixedText(long long num, long long den, int decimals, int width) {
  long long scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  const bool negative = (num < 0) != (den < 0);
  const long long n = std::llabs(num) * scale;
  const long long d = std::llabs(den);
  const long long q = (2 * n + d) / (2 * d);
  std::string text = std::to_string(q / scale);
  if (decimals > 0) {
    std::string frac = std::to_string(q % scale);
    text += "." + std::string(static_cast<std::size_t>(decimals) - frac.size(), '0') + frac;
  }
  if (negative && q != 0) text = "-" + text;
  if (text.size() < static_cast<std::size_t>(width)) {
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  }
  return text;
}

// The text up to and including its first space; the whole text when it has
// no space.
std::string UpToFirstSpace(const std::string& text) {
  const std::size_t space = text.find(' ');
  return space == std::string::npos ? text : text.substr(0, space + 1);
}

constexpr EventKindRow kEventKinds[] = {
    {ekDividend, "Dividends", "Dividend", true, "p", "xd {a}", EventValues::Dividend, false,
     EventCheck::Dividend},
    {ekRights, "Rights", "Rights", true, "PNO", "xr{b}@{a}", EventValues::Ratio, false,
     EventCheck::Ratio},
    {ekScrip, "Scrips", "Scrip", true, "NO", "xs{b}", EventValues::Ratio, false, EventCheck::Ratio},
    {ekConsolidation, "Consolidate", "Consolidation", true, "NO", "xCon{b}", EventValues::Ratio,
     false, EventCheck::Ratio},
    {ekFinalsNews, "Finals due", "Finals News", false, "a", "Finals due", EventValues::Price, true,
     EventCheck::Days},
    {ekInterimNews, "Interims due", "Interim News", false, "a", "Interims due", EventValues::Price,
     true, EventCheck::Days},
    {ekNewIssue, "New Issues", "New Issues", false, "DP", "issued @{a}", EventValues::Price, false,
     EventCheck::Price},
    {ekPayment, "Payments", "Payment", false, "DP#", "payment{b} of{a}", EventValues::Payment,
     false, EventCheck::Price},
    {ekSuspension, "Suspensions", "Suspension", false, "SP", "suspended @{a}", EventValues::Price,
     false, EventCheck::Days},
    {ekBought, "Bought", "Bought", false, "tVn", "Bght {b}@{a}", EventValues::Deal, false,
     EventCheck::Deal},
    {ekSold, "Sold", "Sold", false, "tVn", "Sold {b}@{a}", EventValues::Deal, false,
     EventCheck::Deal},
    {ekLoyaltyBonus, "Loyalty", "Loyalty Bonus", false, "DNO", "Loyalty {b}", EventValues::Ratio,
     false, EventCheck::Ratio},
    // Kinds no entry is made of: the hidden marker and the reserved kind.
    {ekReservedMarker, "", "", false, "", "", EventValues::Price, false, EventCheck::Days},
    {ekReserved, "", "", false, "", "eX-event !", EventValues::Price, true, EventCheck::Days},
};

// The kind's text with its amount for {a} and its detail for {b}.
std::string FilledText(const EventKindRow& row, const EventRecord& event) {
  const long long v1 = event.Value1.Get();
  const long long v2 = event.Value2.Get();
  const long long v3 = event.Value3.Get();

  std::string a;
  if (row.Values == EventValues::Dividend) {
    // A record without a scale has no amount to show.
    a = v2 != 0 ? FixedText(v1, v2, 2, 6) : FixedText(0, 1, 2, 6);
  } else {
    a = FixedText(v1, 10, 1, 6);
  }
  std::string b;
  switch (row.Values) {
    case EventValues::Payment:
      b = v2 > 0 ? std::to_string(v2) : " ";
      break;
    case EventValues::Ratio: {
      const std::string old = std::to_string(v3);
      b = RightAligned(v2, 6 - static_cast<int>(old.size())) + "/" + old + " ";
      if (b.size() >= 9) b.pop_back();
      break;
    }
    case EventValues::Deal:
      if (v2 != 1) {
        b = std::to_string(v2);
        // With no share count there is no price per share to form.
        if (v2 != 0) a = FixedText(v1 * v3, v2, 1, 0);
      }
      break;
    case EventValues::Price:
    case EventValues::Dividend:
      break;
  }
  std::string t;
  for (std::size_t i = 0; i < row.Text.size(); ++i) {
    const std::string_view rest = row.Text.substr(i);
    if (rest.starts_with("{a}") || rest.starts_with("{b}")) {
      t += rest[1] == 'a' ? a : b;
      i += 2;
    } else {
      t += row.Text[i];
    }
  }
  return t;
}

// The text cut to its length, "cum" for a pending record, with the date when
// withDate, and an announcement whose day has passed "missed".
std::string Dated(const EventRecord& event, std::string t, bool withDate, bool announcement) {
  if (t.size() > kEventTextLength) t.resize(kEventTextLength);

  // A pending record has not gone ex yet: it reads "cum".
  if ((event.Code & kEventPending) != 0 && !t.empty() && t[0] == 'x') t[0] = 'c';

  const DayNo day = event.Day.Get();
  if (withDate) {
    const std::string d = day == Today() ? std::string(" Today") : DateText(day).substr(0, 9);
    if (t.size() + d.size() > kEventTextLength) t = UpToFirstSpace(t);
    t += d;
    if (t.size() > kEventTextLength) t.resize(kEventTextLength);
  }

  if (announcement && (day < 0 || day < Today())) t = UpToFirstSpace(t) + "missed";
  return t;
}

int EventCountInRange(const ShareData& share) {
  return std::clamp(static_cast<int>(share.Header.EventCount.Get()), 0, kMaxShareEvents);
}

// The slot TradingDayIndex gives for a day, or -1 when the day lies too far
// from slot 1 to be expressed as a 16-bit offset.
int MarkSlotOfDay(const PriceSeries& series, DayNo day) {
  const int offset = static_cast<int>(day) - static_cast<int>(series.SlotDay[1]);
  if (offset < INT16_MIN || offset > INT16_MAX) return -1;
  return TradingDayIndex(static_cast<std::int16_t>(offset));
}

// The slot an adjusting event acts on: its own day's slot, or for a day on a
// weekend the slot of the following Monday. 0 for a day before slot 1,
// kMaxSlots + 1 for a day past the series.
int AdjustSlotOfDay(const PriceSeries& series, DayNo day) {
  int offset = static_cast<int>(day) - static_cast<int>(series.SlotDay[1]);
  if (offset < 0) return 0;
  const int weekday = offset % 7;  // 0 = Monday
  if (weekday >= 5) offset += 7 - weekday;
  if (offset > INT16_MAX) return kMaxSlots + 1;
  return std::clamp(static_cast<int>(TradingDayIndex(static_cast<std::int16_t>(offset))), 0,
                    kMaxSlots + 1);
}

// The working view of the series for one run of the adjustment, with the
// share's counts held inside the arrays whatever the share holds.
struct Walk {
  const ShareData& share;
  const PriceSeries& series;
  int eventCount;
  int dataStart;
  int lastSlot;
  Price* adj;

  const EventRecord& Event(int i) const { return share.Events[i]; }

  // From cursor i, the next record that adjusts prices and lies inside the
  // data. found tells whether there is one; slot is its slot, else LastSlot.
  int FindNext(int& i, bool& found) const {
    const DayNo first = series.SlotDay[dataStart];
    while (i <= eventCount) {
      const std::uint8_t code = Event(i).Code;
      const bool adjusting = code != ekSuspension && (code <= ekScrip || code == ekConsolidation);
      if (adjusting && Event(i).Day.Get() >= first) break;
      ++i;
    }
    found = i <= eventCount && Event(i).Day.Get() <= series.SlotDay[lastSlot];
    if (!found) return lastSlot;
    return std::clamp(AdjustSlotOfDay(series, Event(i).Day.Get()), 1, lastSlot);
  }

  void Interpolate(int a, int b) {
    double v = adj[a];
    const double step = (static_cast<double>(adj[b]) - v) / (b - a);
    for (int j = a + 1; j < b; ++j) {
      v += step;
      adj[j] = NearestValue(v);
    }
  }

  // Fills the gaps of slots k .. e; an event on e leaves e itself to the
  // events, the end of the data takes e as well.
  void FillGaps(int k, int e, bool found) {
    do {
      while (k < e && adj[k] != 0) ++k;
      const int g = k;
      while (k < e && adj[k] == 0) ++k;
      if (k < e || (g < e && !found && adj[k] != 0)) {
        Interpolate(g - 1, k);
      } else if (g < e || adj[k] == 0) {
        const int last = found ? k - 1 : k;
        for (int j = g; j <= last; ++j) adj[j] = adj[g - 1];
      }
    } while (k < e);
  }

  void Dividend(const EventRecord& e, int a, int cursor) {
    const int scale = e.Value2.Get();
    if (scale == 0) return;  // no amount can be formed
    double d = e.Value1.Get() * 10.0 / scale;
    const double step = d / kTaperDays;
    // The taper stops short of the next adjusting event on a later slot; one
    // on this same slot (handled right after) does not cut it.
    int next = cursor;
    bool found = false;
    int nextSlot = FindNext(next, found);
    while (found && nextSlot <= a) {
      ++next;
      nextSlot = FindNext(next, found);
    }
    int end = a + kTaperDays - 1;
    end = std::min(end, found ? nextSlot - 1 : lastSlot);
    for (int j = a; j <= end; ++j) {
      if (adj[j] != 0) adj[j] = NearestValue(adj[j] + d);
      d -= step;
    }
  }

  void Payment(const EventRecord& e, int a) {
    // Slots before the first price stay without a price.
    for (int j = 1; j < a; ++j) {
      if (adj[j] != 0) adj[j] = NearestValue(static_cast<double>(adj[j]) + e.Value1.Get());
    }
  }

  void Scale(int a, double r, double cap) {
    for (int j = 1; j < a; ++j) adj[j] = NearestValue(std::min(adj[j] * r, cap));
  }

  void Rights(const EventRecord& e, int a) {
    const double p = adj[a - 1];
    const double shares = static_cast<double>(e.Value2.Get()) + e.Value3.Get();
    // Without a price before the ex date, or without shares, there is no
    // cum price to relate the ex price to: nothing is adjusted.
    if (p == 0.0 || shares == 0.0) return;
    const double exPrice =
        (p * e.Value3.Get() + static_cast<double>(e.Value2.Get()) * e.Value1.Get()) / shares;
    Scale(a, exPrice / p, 65535.0);
  }

  void Consolidation(const EventRecord& e, int a) {
    if (e.Value2.Get() == 0) return;
    Scale(a, static_cast<double>(e.Value3.Get()) / e.Value2.Get(), kConsolidationCap);
  }

  // Applies the records from cursor i that act on slot a.
  void ApplyEvents(int a, int& i) {
    const int start = i;
    int counted = 0;
    while (i <= eventCount && AdjustSlotOfDay(series, Event(i).Day.Get()) == a) {
      const EventRecord& e = Event(i);
      ++i;
      switch (e.Code) {
        case ekDividend:
          if (++counted == 1) Dividend(e, a, i);
          break;
        case ekPayment:
          ++counted;
          Payment(e, a);
          break;
        case ekRights:
        case ekScrip:
          ++counted;
          Rights(e, a);
          break;
        case ekConsolidation:
          ++counted;
          Consolidation(e, a);
          break;
        default:
          break;
      }
    }
    // The cursor always moves on, so the walk ends whatever the list holds.
    if (i == start) ++i;
    if (counted > 0 && adj[a] == 0) adj[a] = adj[a - 1];
  }

  void Run() {
    int s = dataStart;
    int i = 1;
    while (s > 0 && s <= lastSlot) {
      bool found = false;
      const int e = FindNext(i, found);
      FillGaps(s, e, found);
      if (found) ApplyEvents(e, i);
      s = e + 1;
    }
  }
};

void MarkEvents(const ShareData& share, PriceSeries& series, int eventCount, int lastSlot) {
  int limit = std::min(lastSlot + 20, kHistorySlots);
  for (int i = 1; i <= eventCount; ++i) {
    const EventRecord& e = share.Events[i];
    const int slot = MarkSlotOfDay(series, e.Day.Get());
    if (slot < 1 || slot > limit) continue;
    const bool future = slot > lastSlot;
    const int before = series.MarkCount;
    AppendMark(series, e, slot, future);
    if (!future) continue;
    if (e.Code != ekSuspension && series.MarkCount != before) {
      series.SlotMark[lastSlot + 1] = series.SlotMark[slot];
    }
    limit = 0;
  }
}

}  // namespace

std::span<const EventKindRow> EventKinds() { return kEventKinds; }

const EventKindRow* FindEventKind(int kind) {
  for (const EventKindRow& row : kEventKinds)
    if (row.Kind == kind) return &row;
  return nullptr;
}

std::string EventText(const EventRecord& event, bool withDate) {
  const std::uint8_t code = event.Code;
  const EventKindRow* row = FindEventKind(code & kEventKindMask);
  // Only the kinds with ex and cum records may carry the pending flag.
  if (row == nullptr ||
      (code != row->Kind && !(row->Prefixed && code == (row->Kind | kEventPending))))
    return Dated(event, "*** Bad code:" + RightAligned(code, 3), withDate, false);
  // The hidden marker shows nothing, not even a date.
  if (row->Text.empty()) return std::string();
  return Dated(event, FilledText(*row, event), withDate, row->Announcement);
}

std::string EventTextForWeek(const EventRecord& event) {
  const int day = event.Day.Get();
  const bool withDate =
      day >= 0 && (day >= Today() || day > static_cast<int>(gWeeksCache.WeekBase) + 5);
  return EventText(event, withDate);
}

void AppendMark(PriceSeries& series, const EventRecord& event, int slot, bool withDate) {
  if (series.MarkCount >= kMaxMarks) return;
  ++series.MarkCount;
  series.MarkText[series.MarkCount] = EventText(event, withDate);
  // Callers that only want the texts pass slot 0.
  if (slot >= 1 && slot <= kMaxSlots + 1) series.SlotMark[slot] = series.MarkCount;
}

int InsertEvent(ShareData& share, const EventRecord& record, std::uint8_t flags, DayNo day) {
  const int n = EventCountInRange(share);
  if (n >= kMaxShareEvents) return 0;  // the list holds no more
  // After every record of the same day or earlier.
  int p = 1;
  while (p <= n && share.Events[p].Day.Get() <= day) ++p;
  std::memmove(&share.Events[p + 1], &share.Events[p],
               static_cast<std::size_t>(n - p + 1) * sizeof(EventRecord));
  EventRecord& r = share.Events[p];
  r = record;
  r.Code = static_cast<std::uint8_t>(record.Code | flags);
  r.Day.Set(day);
  share.Header.EventCount.Set(static_cast<std::int16_t>(n + 1));
  return p;
}

void AdjustSeries(const ShareData& share, PriceSeries& series) {
  std::memcpy(series.SlotAdjusted, series.SlotPrice, sizeof series.SlotAdjusted);
  series.SlotAdjusted[0] = 0;
  series.SlotAdjusted[kMaxSlots + 1] = 0;

  const int eventCount = EventCountInRange(share);
  const int lastSlot = std::min(static_cast<int>(series.LastSlot), kMaxSlots);
  const int dataStart = static_cast<int>(series.DataStart);

  if (share.RecordCount > 0) {
    Walk walk{share, series, eventCount, dataStart, lastSlot, series.SlotAdjusted};
    walk.Run();
  }
  MarkEvents(share, series, eventCount, lastSlot);
}
