/*
 * Turns a CSV text into checked closing prices and merges a share's new days into its records in
 * memory. ReadPriceTable finds the columns once, then passes each row through RowFault, which
 * either fills in the price or names the reason for refusal. MergePricesIntoShare takes records
 * already grouped for one share and sorted by day, so grouping and sorting fall to the caller
 * between the two steps.
 */
#include "store/price_import.h"

#include <algorithm>
#include <cstring>

#include "platform/pstring.h"
#include "store/ascii_import.h"
#include "store/weeks_cache.h"

namespace {

constexpr const char* kDayNames[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                     "Friday", "Saturday", "Sunday"};

// Why a data row gives no price, empty when it gives one.
std::string RowFault(const CsvTable& table, const CsvRow& row, int dateColumn, int shareColumn,
                     int closeColumn, ImportedPrice& price) {
  if (row.Malformed) return "its quotes do not pair up";
  if (FieldsPastHeader(table, row)) return "more fields than the header names";
  const std::vector<std::string>& fields = row.Fields;
  // A row shorter than the header gives empty text for its missing columns instead of an index
  // past the end.
  const auto field = [&](int column) {
    const auto at = static_cast<std::size_t>(column);
    return at < fields.size() ? fields[at] : std::string();
  };
  // Set before the later checks, so that a line refused for its date or close still carries its
  // share's name.
  price.Share = field(shareColumn);
  if (price.Share.empty()) return "no share named";
  price.Day = ReadCsvDate(field(dateColumn));
  if (price.Day <= 0) return "the date is not YYYY-MM-DD or DD/MM/YYYY (1960 to 2049)";
  // Day 4 is a Monday, so day 9 gives 5, a Saturday. The added 7 keeps days 1 to 3 from giving a
  // negative index: day 1 gives 4, a Friday.
  const int weekday = ((price.Day - 4) % 7 + 7) % 7;  // Monday 0 .. Sunday 6
  if (weekday > 4) return std::string("a ") + kDayNames[weekday] + ", not a trading day";
  int tenths = 0;
  if (!ReadCsvClose(field(closeColumn), table.Separator, tenths))
    return "the close is not a price below 6553.6 or Closed";
  // ExpandSeries clears its slots to 0, so a stored 0 would look like a day without a price.
  if (tenths == 0) return "the close is 0";
  price.Close = static_cast<Price>(tenths);
  return {};
}

}  // namespace

PriceTable ReadPriceTable(const std::string& content) {
  PriceTable result;
  const CsvTable table = SplitCsvText(content);
  if (table.Header.empty()) {
    result.Cause = "the file is empty";
    return result;
  }
  const int dateColumn = CsvColumn(table, {"Date"});
  const int shareColumn = CsvColumn(table, {"Name", "Share", "Symbol", "Ticker"});
  const int closeColumn = CsvColumn(table, {"Close", "Adj Close"});
  if (dateColumn < 0 || shareColumn < 0 || closeColumn < 0) {
    result.Cause =
        "its header names no Date, share (Name, Share, Symbol or Ticker) and Close columns";
    return result;
  }
  for (const CsvRow& row : table.Rows) {
    ImportedPrice price;
    price.Text = row.Text;
    std::string fault = RowFault(table, row, dateColumn, shareColumn, closeColumn, price);
    if (fault.empty())
      result.Prices.push_back(std::move(price));
    else
      result.Refused.push_back({price.Share, row.Text, std::move(fault)});
  }
  return result;
}

PriceMerge MergePricesIntoShare(ShareData& share, const std::vector<PriceRecord>& days) {
  PriceMerge merge;
  const int oldCount = std::min<int>(share.RecordCount, kMaxPriceRecords);
  std::vector<PriceRecord> merged;
  merged.reserve(static_cast<std::size_t>(oldCount) + days.size());
  auto next = days.begin();
  const auto noteChange = [&merge](DayNo day) {
    if (merge.FirstChanged == 0 || day < merge.FirstChanged) merge.FirstChanged = day;
  };
  // Both lists run in day order: records of days 10 and 12 with new days 11 and 12 give 10, 11 and
  // the new 12.
  for (int i = 1; i <= oldCount; ++i) {
    const PriceRecord& old = share.Records[i];
    for (; next != days.end() && next->Day.Get() < old.Day.Get(); ++next) {
      merged.push_back(*next);
      noteChange(next->Day.Get());
    }
    if (next != days.end() && next->Day.Get() == old.Day.Get()) {
      // A replacement at the same price does not count as a change.
      if (next->Price.Get() != old.Price.Get()) noteChange(old.Day.Get());
      merged.push_back(*next++);
      continue;
    }
    merged.push_back(old);
  }
  for (; next != days.end(); ++next) {
    merged.push_back(*next);
    noteChange(next->Day.Get());
  }
  if (merge.FirstChanged == 0) return merge;
  if (merged.size() > static_cast<std::size_t>(kMaxPriceRecords)) {
    merge = PriceMerge{0, false};
    return merge;
  }
  const std::uint16_t keptCount = share.RecordCount;
  // HistorySpanFits judges the share itself, so the merged records must be in place first; this
  // copy and the old count undo that if the span is too long.
  std::vector<PriceRecord> kept(&share.Records[1], &share.Records[1] + oldCount);
  std::copy(merged.begin(), merged.end(), &share.Records[1]);
  share.RecordCount = static_cast<std::uint16_t>(merged.size());
  if (!HistorySpanFits(share)) {
    std::copy(kept.begin(), kept.end(), &share.Records[1]);
    share.RecordCount = keptCount;
    merge = PriceMerge{0, false};
  }
  return merge;
}
