// stockwright --import-prices=FILE: many shares' closing prices from one CSV
// file, without a screen. The days of the weeks cache's current week go into
// the cache as typed prices do; earlier and later days are merged into the
// share files. One line per share and a total on standard output.
#pragma once

#include <string>

struct PriceImportRequest {
  std::string File;     // a host path, "-" for standard input
  bool DryRun = false;  // report only: no file is written
  bool Create = false;  // shares not on the roster are added to it
};

// Runs the import from the start folder's profile and data directory.
// Returns the exit code: 0 when some day was imported, 1 when none could be
// or on a fatal error (the reason on standard error).
int RunPriceImportWithoutScreen(const PriceImportRequest& request);
