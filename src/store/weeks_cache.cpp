#include "store/weeks_cache.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/error_window.h"
#include "core/profile.h"
#include "store/share_file.h"

WeeksCacheState gWeeksCache;

namespace {

// Events up to this many days before the week's Sunday and before the day
// four weeks after it bear on the week.
constexpr int kEventWindowBefore = -8;
constexpr int kEventWindowAfter = 28;
// A suspension that trading has ended lies outside that window.
constexpr int kSuspensionEnded = -10;

// Appends a copy of a share event to the event list; 0 when the list is
// full, with the report of the loss (once in the run) in lost.
int AppendToEventList(const EventRecord& event, Report& lost) {
  if (!gWeeksCache.EventList || gWeeksCache.EventCount >= gWeeksCache.EventCapacity) {
    if (lost.Severity == svSilent) lost = EventLossReport();
    return 0;
  }
  ++gWeeksCache.EventCount;
  gWeeksCache.EventList[gWeeksCache.EventCount] = event;
  return gWeeksCache.EventCount;
}

}  // namespace

void ResetWeeksCache() { gWeeksCache = WeeksCacheState{}; }

Report EventLossReport() {
  if (gWeeksCache.LossWarned) return {};
  gWeeksCache.LossWarned = true;
  return TextReport(svWarning, "Loosing adjustments", ErrorAdvice::ContactAuthor);
}

void InitWeeksCache() {
  gWeeksCache.Loaded = false;
  gWeeksCache.EventCount = 1;
}

Reports OpenShareWithWeek(ShareData& share, const std::string& name, ShareLoadReport report) {
  Reports reports = LoadWeeksCache();
  reports.push_back(LoadShare(share, name, report));
  for (int i = 1; i <= gWeeksCache.ShareCount; ++i) {
    if (SameTextNoCase(gWeeksCache.Entry(i).Name.View(), name)) {
      MergeWeekIntoShare(share, i);
      break;
    }
  }
  return reports;
}

bool MergeWeekIntoShare(ShareData& share, int entry) {
  const RosterEntry& e = gWeeksCache.Entry(entry);
  PriceRecord* records = share.Records;
  const int oldCount = std::min<int>(share.RecordCount, kMaxPriceRecords);
  const int weekBase = gWeeksCache.WeekBase;

  // Records 1 .. before lie before the week, after .. oldCount after it (an
  // import may bring days the cache has not reached yet): both stay.
  int after = oldCount + 1;
  while (after > 1 && records[after - 1].Day.Get() > weekBase + 5) --after;
  int before = after - 1;
  while (before > 0 && records[before].Day.Get() > weekBase) --before;

  // The week's records: blank days have none, Closed ones do.
  std::vector<PriceRecord> week;
  for (int j = 1; j <= 5; ++j) {
    const Price price = e.DayPrice[j - 1].Get();
    if (price == kNoPrice) continue;
    PriceRecord& record = week.emplace_back();
    record.Day.Set(static_cast<DayNo>(weekBase + j));
    record.Price.Set(price);
  }
  // Changed when the week's records differ, day or price, from those that
  // stood in the week: a price that only moved to another day is a change too.
  bool changed = static_cast<int>(week.size()) != after - 1 - before;
  for (std::size_t i = 0; !changed && i < week.size(); ++i)
    changed =
        std::memcmp(&week[i], &records[before + 1 + static_cast<int>(i)], sizeof week[i]) != 0;

  std::vector<PriceRecord> later(&records[after], &records[oldCount + 1]);
  // A full history gives up its oldest records for the week's.
  const int total = before + static_cast<int>(week.size() + later.size());
  const int dropped = std::clamp(total - kMaxPriceRecords, 0, before);
  if (dropped > 0) {
    std::memmove(&records[1], &records[1 + dropped], sizeof(PriceRecord) * (before - dropped));
    changed = true;
  }
  int c = before - dropped;
  for (const std::vector<PriceRecord>* part : {&week, &later})
    for (const PriceRecord& record : *part)
      if (c < kMaxPriceRecords) records[++c] = record;
  share.RecordCount = static_cast<std::uint16_t>(c);
  return changed;
}

void FillEntryFromShare(const ShareData& share, int entry, TypedWeek typed) {
  RosterEntry& e = gWeeksCache.Entry(entry);
  const PriceRecord* records = share.Records;
  int count = std::min<int>(share.RecordCount, kMaxPriceRecords);
  LeU16 kept[5];
  std::memcpy(kept, e.DayPrice, sizeof kept);
  for (LeU16& price : e.DayPrice) price.Set(kNoPrice);

  int i = count;
  while (i > 0 && records[i].Day.Get() > gWeeksCache.WeekBase) --i;
  Price last = i > 0 ? records[i].Price.Get() : kNoPrice;
  if (last == kClosedPrice) last = kNoPrice;
  for (int r = i + 1; r <= count; ++r) {
    int d = records[r].Day.Get() - gWeeksCache.WeekBase;
    if (d >= 1 && d <= 5) e.DayPrice[d - 1] = records[r].Price;
  }
  // The days typed this week keep what was typed.
  if (typed == TypedWeek::Keep)
    for (int j = 0; j < 5; ++j)
      if (kept[j].Get() != kNoPrice) e.DayPrice[j] = kept[j];
  for (const LeU16& price : e.DayPrice)
    if (price.Get() > kClosedPrice) last = price.Get();
  e.LastPrice.Set(last);
}

Report LinkWeekEvents(const ShareData& share, int entry) {
  RosterEntry& e = gWeeksCache.Entry(entry);
  int eventCount = std::clamp<int>(share.Header.EventCount.Get(), 0, kMaxShareEvents);
  int recordCount = std::min<int>(share.RecordCount, kMaxPriceRecords);
  int shown[6] = {};  // the share event shown on each day, Monday = 1

  for (int i = 1; i <= eventCount; ++i) {
    const EventRecord& event = share.Events[i];
    int d = event.Day.Get() - gWeeksCache.WeekBase;
    if ((event.Code & kEventKindMask) == ekSuspension && d < 0) {
      const PriceRecord& last = share.Records[recordCount];
      bool resumed =
          recordCount > 0 && last.Day.Get() > event.Day.Get() && last.Price.Get() > kClosedPrice;
      d = resumed ? kSuspensionEnded : 1;
    }
    bool pendingLast = i == eventCount && event.Code > kEventPending;
    if (!(d > kEventWindowBefore && d < kEventWindowAfter) && !pendingLast) continue;
    if (d <= 5) {
      for (int j = std::max(d, 1); j <= 5; ++j) shown[j] = i;
    } else {
      // The next event: shown on Friday unless Friday has an event of its own.
      if (shown[5] == shown[4]) shown[5] = i;
      break;
    }
  }

  int x = 0;
  Report lost;
  for (int j = 1; j <= 5; ++j) {
    if (shown[j] != shown[j - 1])
      x = shown[j] == 0 ? 0 : AppendToEventList(share.Events[shown[j]], lost);
    e.DayEvent[j - 1].Set(static_cast<std::uint16_t>(x));
  }
  return lost;
}

bool HistorySpanFits(const ShareData& share) {
  const int count = share.RecordCount;
  if (count == 0) return true;
  const int days = share.Records[count].Day.Get() - share.Records[1].Day.Get();
  return TradingDayIndex(static_cast<std::int16_t>(std::clamp(days, -32768, 32767))) <=
         kHistorySlots;
}

WeekCommit CommitShareWeek(int entry) {
  auto share = std::make_unique<ShareData>();
  return CommitShareWeek(entry, *share);
}

WeekCommit CommitShareWeek(int entry, ShareData& share) {
  RosterEntry& e = gWeeksCache.Entry(entry);
  std::string name = e.Name.Str();
  WeekCommit commit{CommitOutcome::NotRead, {LoadShare(share, name)}};
  if (share.LastIoResult != 0) return commit;
  if (MergeWeekIntoShare(share, entry)) {
    if (!HistorySpanFits(share)) {
      commit.Outcome = CommitOutcome::Full;
      return commit;
    }
    commit.Shown.push_back(SaveShare(share, name));
    commit.Written = share.LastIoResult == 0;
  }
  // A week the file did not take stays in the entry.
  if (share.LastIoResult != 0) {
    commit.Outcome = CommitOutcome::NotSaved;
    return commit;
  }
  for (LeU16& price : e.DayPrice) price.Set(kNoPrice);
  commit.Outcome = CommitOutcome::Committed;
  return commit;
}
