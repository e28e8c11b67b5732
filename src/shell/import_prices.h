// stockwright --import-prices=FILE: many shares' closing prices from one CSV
// file, without a screen. The days of the weeks cache's current week go into
// the cache as typed prices do; earlier and later days are merged into the
// share files. One line per share and a total on standard output.
#pragma once

#include <string>
#include <vector>

#include "store/price_import.h"

struct PriceImportRequest {
  std::string File;     // a host path, "-" for standard input
  bool DryRun = false;  // report only: no file is written
  bool Create = false;  // shares not on the roster are added to it
};

// What an import came to: the report's lines, the days it took, and whether
// the weeks cache was saved (when it had to be).
struct PriceImportOutcome {
  std::vector<std::string> Lines;
  int WeekDays = 0;
  int HistoryDays = 0;
  bool CacheSaved = true;
};
// The file's prices into the weeks cache loaded and the share files of its
// data directory, the cache saved when it changed (none of it in a dry run).
PriceImportOutcome ImportPriceTable(const PriceTable& table, const PriceImportRequest& request);

// Runs the import from the start folder's profile and data directory.
// Returns the exit code: 0 when some day was imported, 1 when none could be
// or on a fatal error (the reason on standard error).
int RunPriceImportWithoutScreen(const PriceImportRequest& request);
