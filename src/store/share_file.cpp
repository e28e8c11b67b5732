#include "store/share_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/error_window.h"
#include "core/managed_file.h"
#include "core/profile.h"
#include "store/weeks_cache.h"
#include "values/array_checks.h"
#include "values/text_format.h"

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

// The sequence errors listed in the window; all of them are counted.
constexpr int kListedSequenceErrors = 3;

// The report of a share that cannot be used, with the file (or the name,
// when no file was opened) and the reason.
Report UnusableShareReport(const std::string& what, std::uint16_t result) {
  return LinesReport(svError, "reading a share file ",
                     {FileInfoLine(what), ReasonLine(ShareResultReason(result))});
}

// A header that does not describe this program's files, or could not be
// read: nothing of it is kept.
Report RejectShareFile(ShareData& share, ManagedFile& file, ShareLoadReport report) {
  CloseManaged(file);
  std::memset(&share.Header, 0, sizeof share.Header);
  share.RecordCount = 0;
  share.Records[1].Day.Set(0);
  share.LastIoResult = file.ErrorCode != 0 ? file.ErrorCode : kShareHeaderIncorrect;
  // A read error has been reported by the managed file.
  if (report == ShareLoadReport::Report && file.ErrorCode == 0)
    return UnusableShareReport(share.FilePath, share.LastIoResult);
  return {};
}

std::string SequenceErrorLine(DayNo day, DayNo expected) {
  return "Data sequence error, dayno=" + RightAligned(day, 6) + " (expected" +
         RightAligned(expected, 6) + ")";
}

// One warning for all the records a series placed on another day than their
// own: the file, how many, and the first of them.
Report SequenceErrorsReport(const ShareData& share, int count,
                            const std::vector<std::string>& listed) {
  std::string what = share.FilePath.empty() ? share.Header.Name.Str() : share.FilePath;
  std::vector<std::string> lines;
  if (!what.empty()) lines.push_back(FileInfoLine(what));
  lines.push_back(ReasonLine(std::to_string(count) +
                             (count == 1 ? " price record" : " price records") +
                             " out of order or on a weekend" +
                             (count > static_cast<int>(listed.size()) ? ", the first:" : ":")));
  for (const std::string& line : listed) lines.push_back("   " + line);
  return LinesReport(svWarning, "", lines);
}

}  // namespace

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

bool ShareFileName(std::string_view name) {
  if (name.empty() || name.find_first_not_of('.') == std::string_view::npos) return false;
  if (name.find("..") != std::string_view::npos) return false;
  for (const char c : name)
    if (c == '\\' || c == '/' || c == ':' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
      return false;
  return !IsProgramOwnFile(name);
}

std::string PrintableName(std::string_view name) {
  std::string shown(name);
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return shown;
}

std::string ShareResultReason(std::uint16_t result) {
  if (result == kShareHeaderIncorrect) return "data header is incorrect";
  if (result == kShareNameRefused) return "not a share file name of the data directory";
  return DosErrorText(result);
}

bool ShareExists(const std::string& path) {
  ManagedFile file;
  OpenManaged(mmRead, file, path, svSilent);
  bool opened = file.ErrorCode == 0;
  CloseManaged(file);
  return opened;
}

Report LoadShare(ShareData& share, const std::string& name, ShareLoadReport report) {
  std::memset(&share.Header, 0, sizeof share.Header);
  std::memset(share.Events, 0, sizeof share.Events);
  share.RecordCount = 0;
  share.Records[1].Day.Set(0);
  if (!ShareFileName(name)) {
    share.FilePath = PrintableName(name);
    share.LastIoResult = kShareNameRefused;
    if (report == ShareLoadReport::Report)
      return UnusableShareReport(share.FilePath, kShareNameRefused);
    return {};
  }

  ManagedFile file;
  OpenManaged(mmRead, file, DataPath(name), report == ShareLoadReport::Report ? svError : svSilent);
  share.FilePath = file.ReportName;  // the full path
  std::size_t done = 0;
  if (file.ErrorCode == 0) {
    // The shorter header's bytes in one read (the longer one starts alike),
    // then the rest of the longer one where the version says so.
    static_assert(kShareHeaderV3Bytes < kShareHeaderBytes);
    auto* header = reinterpret_cast<std::uint8_t*>(&share.Header);
    ReadWriteManaged(file, header, kShareHeaderV3Bytes, done);
    std::size_t headerDone = done;
    std::uint16_t version = share.Header.Version.Get();
    int headerBytes = 0;
    if (done >= 2 && version == 4) headerBytes = kShareHeaderBytes;
    if (done >= 2 && version == 3) headerBytes = kShareHeaderV3Bytes;
    if (headerBytes == 0) {
      return RejectShareFile(share, file, report);
    }
    if (headerBytes > kShareHeaderV3Bytes && done == kShareHeaderV3Bytes) {
      ReadWriteManaged(file, header + kShareHeaderV3Bytes,
                       static_cast<std::size_t>(headerBytes - kShareHeaderV3Bytes), done);
      headerDone += done;
    }
    // A file that ends inside its header is damaged, like one whose header is
    // wrong (a read that failed has been reported as it is).
    const bool headerShort =
        file.ErrorCode == 0 && headerDone < static_cast<std::size_t>(headerBytes);
    int eventCount = share.Header.EventCount.Get();
    if (headerShort || eventCount < 0 || eventCount > kMaxShareEvents) {
      return RejectShareFile(share, file, report);
    }
    // A name longer than its field would be read past the field by every reader.
    if (share.Header.Name.Length > decltype(share.Header.Name)::Capacity)
      share.Header.Name.Length = decltype(share.Header.Name)::Capacity;
    CheckArrayRange(share.Events, 1, eventCount, "share events read");
    if (eventCount > 0)
      ReadWriteManaged(file, &share.Events[1], sizeof(EventRecord) * eventCount, done);
    done = 0;
    CheckArrayRange(share.Records, 1, kMaxPriceRecords, "share records read");
    ReadWriteManaged(file, &share.Records[1], sizeof(PriceRecord) * kMaxPriceRecords, done);
  }
  CloseManaged(file);
  share.LastIoResult = file.ErrorCode;
  share.RecordCount = static_cast<std::uint16_t>(done / sizeof(PriceRecord));
  if (share.RecordCount == 0) share.Records[1].Day.Set(0);
  return {};
}

Report SaveShare(ShareData& share, const std::string& name) {
  if (!ShareFileName(name)) {
    share.LastIoResult = kShareNameRefused;
    return LinesReport(
        svError, "writing a share file ",
        {FileInfoLine(PrintableName(name)), ReasonLine(ShareResultReason(kShareNameRefused))});
  }
  ManagedFile file;
  OpenManaged(mmReplace, file, DataPath(name), svError);
  ShareHeader& header = share.Header;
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
  if (eventCount > 0) {
    CheckArrayRange(share.Events, 1, eventCount, "share events written");
    ReadWriteManaged(file, &share.Events[1], sizeof(EventRecord) * eventCount, done);
  }
  int recordCount = std::min<int>(share.RecordCount, kMaxPriceRecords);
  CheckArrayRange(share.Records, 1, std::max(recordCount, 0), "share records written");
  if (recordCount > 0)
    ReadWriteManaged(file, &share.Records[1], sizeof(PriceRecord) * recordCount, done);
  CloseManaged(file);
  share.LastIoResult = file.ErrorCode;
  return {};
}

bool ShareFileWhole(const std::string& path) {
  ManagedFile file;
  OpenManaged(mmRead, file, path, svSilent);
  const std::uint32_t size = ManagedFileSize(file);
  ShareHeader header{};
  std::size_t done = 0;
  ReadWriteManaged(file, &header, std::min<std::size_t>(size, sizeof header), done);
  CloseManaged(file);
  const int version = header.Version.Get();
  const std::uint32_t headerBytes = version == 4   ? kShareHeaderBytes
                                    : version == 3 ? kShareHeaderV3Bytes
                                                   : 0;
  const int events = header.EventCount.Get();
  if (headerBytes == 0 || done < headerBytes || events < 0 || events > kMaxShareEvents)
    return false;
  const std::uint32_t fixed =
      headerBytes + static_cast<std::uint32_t>(events) * sizeof(EventRecord);
  return size >= fixed && (size - fixed) % sizeof(PriceRecord) == 0;
}

Report ExpandSeries(ShareData& share, PriceSeries& series) {
  series.MarkCount = 1;
  series.MarkText[1] = "Closed";
  std::memset(series.SlotMark, 0, sizeof series.SlotMark);
  std::memset(series.SlotPrice, 0, sizeof series.SlotPrice);
  std::memset(series.SlotAdjusted, 0, sizeof series.SlotAdjusted);

  PriceRecord* records = share.Records;
  int count = std::min<int>(share.RecordCount, kMaxPriceRecords);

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
  share.RecordCount = static_cast<std::uint16_t>(count);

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
  series.FirstSlot = static_cast<std::uint16_t>(d);
  series.DataStart = static_cast<std::uint16_t>(d);

  // Monday to Friday of each week from the first; each slot's day worked
  // out on its own, not from the slot a week before it (which would make
  // every store wait on one just made).
  for (int week = 0, j = 1; j <= kMaxSlots; ++week)
    for (int day = 1; day <= 5 && j <= kMaxSlots; ++day, ++j)
      series.SlotDay[j] = static_cast<DayNo>(base + 7 * week + day);

  int k = d;
  int sequenceErrors = 0;
  std::vector<std::string> listed;
  for (int r = i; r <= count; ++r) {
    DayNo day = records[r].Day.Get();
    // Records out of order or past the capacity end up in the last slot.
    while (k < kMaxSlots && series.SlotDay[k] < day) ++k;
    if (series.SlotDay[k] != day) {
      ++sequenceErrors;
      if (static_cast<int>(listed.size()) < kListedSequenceErrors)
        listed.push_back(SequenceErrorLine(day, series.SlotDay[k]));
    }
    Price price = records[r].Price.Get();
    if (price == kClosedPrice)
      series.SlotMark[k] = 1;
    else
      series.SlotPrice[k] = price;
  }
  series.LastSlot = static_cast<std::uint16_t>(k);
  series.SeriesValid = true;
  if (sequenceErrors > 0) return SequenceErrorsReport(share, sequenceErrors, listed);
  return {};
}

void BuildDefaultCalendar(ShareData& share, PriceSeries& series) {
  int t = std::min<int>(Today(), gWeeksCache.WeekBase + 5);
  // A weekend day would be a record on no trading day; the Friday before stands for it.
  int base = WeekBaseOf(static_cast<DayNo>(t));
  if (t - base > 5) t = base + 5;
  if (t - base < 1) t = base - 2;
  base = WeekBaseOf(static_cast<DayNo>(t));
  share.Records[1].Day.Set(ClampDay(base - kDefaultCalendarDays));
  share.Records[1].Price.Set(kDefaultCalendarPrice);
  share.Records[2].Day.Set(static_cast<DayNo>(t));
  share.Records[2].Price.Set(kDefaultCalendarPrice);
  share.RecordCount = 2;
  share.FilePath.clear();  // the calendar is no file's
  // Two records on trading days, in order: nothing to report.
  static_cast<void>(ExpandSeries(share, series));
  series.FirstSlot = 1;
}
