// Closing prices of many shares in one CSV file, as brokers and data sites
// hand them out: a header naming a Date column, a share column (Name, Share,
// Symbol or Ticker) and Close (or Adj Close), a share's day a row, the rows
// in any order. The reader writes nothing; the caller decides where each
// price goes.
#pragma once

#include <string>
#include <vector>

#include "store/share_file.h"

struct ImportedPrice {
  std::string Share;  // as the file names it
  DayNo Day = 0;      // a trading day (Monday to Friday)
  Price Close = 0;    // tenths of a penny, or kClosedPrice
  std::string Text;   // the line, for messages
};
struct RefusedLine {
  std::string Share;  // empty when the line names none
  std::string Text;
  std::string Reason;
};
struct PriceTable {
  // Why the file gives no prices at all (no header, a column missing);
  // empty when it could be read.
  std::string Cause;
  std::vector<ImportedPrice> Prices;  // in file order
  std::vector<RefusedLine> Refused;
};
PriceTable ReadPriceTable(const std::string& content);

// Days added to a share's records or replacing the records of their days;
// every other record stays. days must be in order, one a day. Returns the
// first day whose record changed (0 when none did); false in fits when the
// result would hold more records than a share file or span more trading
// days than the series, and the share is then left as it was.
struct PriceMerge {
  DayNo FirstChanged = 0;
  bool Fits = true;
};
PriceMerge MergePricesIntoShare(ShareData& share, const std::vector<PriceRecord>& days);
