// The price file of --import-prices: every line of the text is taken or
// refused with a reason; a line taken is a share's trading day with a close
// a share file can hold; and the days of one share merge into an empty
// history in order, one record a day.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_harness.h"
#include "store/ascii_import.h"
#include "store/price_import.h"
#include "store/share_file.h"

namespace {

void CheckPriceTable(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const PriceTable table = ReadPriceTable(text);
  if (!table.Cause.empty()) {
    FuzzCheck(table.Prices.empty() && table.Refused.empty(), "lines read from a refused file");
    return;
  }
  FuzzCheck(table.Prices.size() + table.Refused.size() == SplitCsvText(text).Rows.size(),
            "a line neither taken nor refused");
  for (const RefusedLine& line : table.Refused) FuzzCheck(!line.Reason.empty(), "no reason");
  std::vector<PriceRecord> days;
  for (const ImportedPrice& price : table.Prices) {
    FuzzCheck(!price.Share.empty(), "a price without a share");
    FuzzCheck(price.Day > 0 && ((price.Day - 4) % 7 + 7) % 7 <= 4, "a price on no trading day");
    FuzzCheck(price.Close != kNoPrice, "a line taken without a close");
    if (price.Share != table.Prices.front().Share) continue;
    PriceRecord& record = days.emplace_back();
    record.Day.Set(price.Day);
    record.Price.Set(price.Close);
  }
  // One share's days as the import gives them: in order, one a day.
  std::stable_sort(days.begin(), days.end(), [](const PriceRecord& a, const PriceRecord& b) {
    return a.Day.Get() < b.Day.Get();
  });
  days.erase(std::unique(days.begin(), days.end(),
                         [](const PriceRecord& a, const PriceRecord& b) {
                           return a.Day.Get() == b.Day.Get();
                         }),
             days.end());
  auto share = std::make_unique<ShareData>();
  const PriceMerge merge = MergePricesIntoShare(*share, days);
  if (!merge.Fits || days.empty()) {
    FuzzCheck(share->RecordCount == 0, "a history that did not fit was changed");
    return;
  }
  FuzzCheck(share->RecordCount == days.size(), "not one record a day");
  for (int i = 2; i <= share->RecordCount; ++i)
    FuzzCheck(share->Records[i - 1].Day.Get() < share->Records[i].Day.Get(),
              "records out of order");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckPriceTable(data, size);
  return 0;
}
