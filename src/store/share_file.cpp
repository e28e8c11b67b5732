#include "store/share_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "shell/error_window.h"
#include "shell/managed_file.h"
#include "shell/profile.h"
#include "store/weeks_cache.h"
#include "ui/key_reader.h"

ShareData gShare;
PriceSeries gSeries;

namespace {

constexpr int kSixYearDays = 2191;
// The default calendar starts on the Monday 312 weeks before the current one.
constexpr int kDefaultCalendarDays = 2183;
constexpr Price kDefaultCalendarPrice = 10;

std::string DataPath(const std::string& name) { return gProfile.LiveDataDirectory.Str() + name; }

// A day number brought back into the 16-bit range.
DayNo ClampDay(int day) {
  return static_cast<DayNo>(
      std::clamp(day, static_cast<int>(INT16_MIN), static_cast<int>(INT16_MAX)));
}

std::string RightAligned(int value, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "%*d", width, value);
  return text;
}

void WaitForEnter() {
  std::uint8_t key = 0;
  bool extended = false;
  std::uint8_t keyClass = kcNone;
  do {
    ReadKeyClass(key, extended, keyClass);
  } while (keyClass != kcEnter);
}

// A header that does not describe this program's files: nothing of it is kept.
void RejectShareFile(ManagedFile& file, const std::string& name) {
  CloseManaged(file);
  std::memset(&gShare.Header, 0, sizeof gShare.Header);
  gShare.RecordCount = 0;
  gShare.Records[1].Day.Set(0);
  gShare.LastIoResult = 1;
  ShowErrorWindow(svFatal, 0, name + " data header is incorrect");
}

}  // namespace

void ResetShareStore() {
  std::memset(&gShare, 0, sizeof gShare);
  std::memset(static_cast<void*>(&gSeries), 0, sizeof gSeries);
}

std::int16_t TradingDayIndex(std::int16_t offset) {
  return static_cast<std::int16_t>(offset % 7 + offset / 7 * 5 + 1);
}

DayNo WeekBaseOf(DayNo day) {
  // Floor division, so that days before the first base (and negative ones)
  // still get the Sunday before them.
  int shifted = day - 3;
  int week = shifted >= 0 ? shifted / 7 : -((-shifted + 6) / 7);
  return ClampDay(week * 7 + 3);
}

std::string UpperName(const std::string& text) { return UpperCopy(text); }

bool ShareExists(const std::string& path) {
  ManagedFile file;
  OpenManaged(mmRead, file, path, svSilent);
  bool opened = file.ErrorCode == 0;
  CloseManaged(file);
  return opened;
}

void LoadShare(const std::string& name) {
  gSeries.SeriesValid = false;
  gSeries.MarkCount = 1;
  std::memset(&gShare.Header, 0, sizeof gShare.Header);
  std::memset(gShare.Events, 0, sizeof gShare.Events);
  gShare.RecordCount = 0;

  ManagedFile file;
  OpenManaged(mmRead, file, DataPath(name), svError);
  std::size_t done = 0;
  if (file.ErrorCode == 0) {
    auto* header = reinterpret_cast<std::uint8_t*>(&gShare.Header);
    ReadWriteManaged(file, header, 2, done);
    std::uint16_t version = gShare.Header.Version.Get();
    int headerBytes = 0;
    if (done == 2 && version == 4) headerBytes = kShareHeaderBytes;
    if (done == 2 && version == 3) headerBytes = kShareHeaderV3Bytes;
    if (headerBytes == 0) {
      RejectShareFile(file, name);
      return;
    }
    // The version is already in place; the rest of the header follows it.
    ReadWriteManaged(file, header + 2, static_cast<std::size_t>(headerBytes - 2), done);
    int eventCount = gShare.Header.EventCount.Get();
    if (eventCount < 0 || eventCount > kMaxShareEvents) {
      RejectShareFile(file, name);
      return;
    }
    // A name longer than its field would be read past the field by every reader.
    if (gShare.Header.Name.Length > decltype(gShare.Header.Name)::Capacity)
      gShare.Header.Name.Length = decltype(gShare.Header.Name)::Capacity;
    if (eventCount > 0)
      ReadWriteManaged(file, &gShare.Events[1], sizeof(EventRecord) * eventCount, done);
    done = 0;
    ReadWriteManaged(file, &gShare.Records[1], sizeof(PriceRecord) * kMaxPriceRecords, done);
  }
  CloseManaged(file);
  gShare.LastIoResult = file.ErrorCode;
  gShare.RecordCount = static_cast<std::uint16_t>(done / sizeof(PriceRecord));
  if (gShare.RecordCount == 0) gShare.Records[1].Day.Set(0);
}

void SaveShare(const std::string& name) {
  ManagedFile file;
  OpenManaged(mmReplace, file, DataPath(name), svError);
  ShareHeader& header = gShare.Header;
  auto* headerBytes = reinterpret_cast<std::uint8_t*>(&header);
  if (header.Version.Get() == 0) {
    header.Version.Set(3);
    std::memset(headerBytes + kShareHeaderV3Bytes, 0, kShareHeaderBytes - kShareHeaderV3Bytes);
  }
  if (header.Name.Empty()) {
    std::memset(&header.Name, 0, sizeof header.Name);
    header.Name = name;
  }
  std::size_t done = 0;
  ReadWriteManaged(file, headerBytes,
                   header.Version.Get() == 4 ? kShareHeaderBytes : kShareHeaderV3Bytes, done);
  int eventCount = std::min<int>(header.EventCount.Get(), kMaxShareEvents);
  if (eventCount > 0)
    ReadWriteManaged(file, &gShare.Events[1], sizeof(EventRecord) * eventCount, done);
  int recordCount = std::min<int>(gShare.RecordCount, kMaxPriceRecords);
  if (recordCount > 0)
    ReadWriteManaged(file, &gShare.Records[1], sizeof(PriceRecord) * recordCount, done);
  CloseManaged(file);
  gShare.LastIoResult = file.ErrorCode;
}

void ExpandSeries() {
  gSeries.MarkCount = 1;
  std::memset(gSeries.SlotMark, 0, sizeof gSeries.SlotMark);
  std::memset(gSeries.SlotPrice, 0, sizeof gSeries.SlotPrice);
  std::memset(gSeries.SlotAdjusted, 0, sizeof gSeries.SlotAdjusted);

  PriceRecord* records = gShare.Records;
  int count = std::min<int>(gShare.RecordCount, kMaxPriceRecords);

  // Only six years of history are kept.
  if (count > 0) {
    int cut = records[count].Day.Get() - kSixYearDays;
    if (records[1].Day.Get() <= cut) {
      int b = 2;
      while (b < count && records[b].Day.Get() <= cut) ++b;
      std::memmove(&records[1], &records[b], sizeof(PriceRecord) * (count - b + 1));
      count -= b - 1;
    }
  }
  gShare.RecordCount = static_cast<std::uint16_t>(count);

  // The calendar starts with the week of the first real price; leading
  // Closed records are passed over, but the last record is always taken.
  int i = 1;
  while (i < count && records[i].Price.Get() <= kClosedPrice) ++i;
  if (count < i) records[i].Day.Set(ClampDay(gWeeksCache.WeekBase + 1));

  DayNo first = records[i].Day.Get();
  DayNo base = WeekBaseOf(first);
  // A first record on a Sunday goes to the Monday's slot, with the sequence
  // error below.
  int d = std::max(1, first - base);
  gSeries.FirstSlot = static_cast<std::uint16_t>(d);
  gSeries.DataStart = static_cast<std::uint16_t>(d);

  for (int j = 1; j <= 5; ++j) gSeries.SlotDay[j] = static_cast<DayNo>(base + j);
  for (int j = 6; j <= kMaxSlots; ++j)
    gSeries.SlotDay[j] = static_cast<DayNo>(gSeries.SlotDay[j - 5] + 7);

  int k = d;
  for (int r = i; r <= count; ++r) {
    DayNo day = records[r].Day.Get();
    // Records out of order or past the capacity end up in the last slot.
    while (k < kMaxSlots && gSeries.SlotDay[k] < day) ++k;
    if (gSeries.SlotDay[k] != day) {
      platform::WriteLn("Data sequence error, dayno=" + RightAligned(day, 6) + " (expected" +
                        RightAligned(gSeries.SlotDay[k], 6) + ")");
      WaitForEnter();
    }
    Price price = records[r].Price.Get();
    if (price == kClosedPrice)
      gSeries.SlotMark[k] = 1;
    else
      gSeries.SlotPrice[k] = price;
  }
  gSeries.LastSlot = static_cast<std::uint16_t>(k);
  gSeries.SeriesValid = true;
}

void BuildDefaultCalendar() {
  int t = std::min<int>(Today(), gWeeksCache.WeekBase + 5);
  // A weekend day would be a record on no trading day; the Friday before stands for it.
  int base = WeekBaseOf(static_cast<DayNo>(t));
  if (t - base > 5) t = base + 5;
  if (t - base < 1) t = base - 2;
  base = WeekBaseOf(static_cast<DayNo>(t));
  gShare.Records[1].Day.Set(ClampDay(base - kDefaultCalendarDays));
  gShare.Records[1].Price.Set(kDefaultCalendarPrice);
  gShare.Records[2].Day.Set(static_cast<DayNo>(t));
  gShare.Records[2].Price.Set(kDefaultCalendarPrice);
  gShare.RecordCount = 2;
  ExpandSeries();
  gSeries.FirstSlot = 1;
}
