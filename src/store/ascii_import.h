// A share's price history from a text file: NAME.ASC, one dated close a line
// (07FEB92 155.0), or, when there is none, NAME.CSV as brokers and data sites
// offer it (a header row naming Date and Close columns). The reader draws
// nothing: the caller shows the line messages and the notice it returns.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "store/share_file.h"

struct AsciiImport {
  std::string Path;  // the full path of the file read (or that could not be opened)
  bool Opened = false;
  // The records read, oldest first, at most a share file's capacity.
  std::vector<PriceRecord> Records;
  // Trading days of the file left out because the share file holds no more:
  // the oldest ones.
  int LeftOut = 0;
  // The lines to show, each on its own line of the text screen.
  std::vector<std::string> Messages;
  // The one-line report for row 25.
  std::string Notice;
};

// The file's name for a share: the share's name up to its first dot and the
// extension (".ASC" or ".CSV"), relative to the current directory.
std::string ImportFileName(const std::string& shareName, std::string_view extension);

// Reads the share's import file: NAME.ASC, or NAME.CSV when only that is
// there. Records is empty when nothing usable was read.
AsciiImport ReadAsciiHistory(const std::string& shareName);

// The import's records replace the share's (header and events stay).
void ReplaceShareRecords(ShareData& share, const AsciiImport& import);

// A price as the import files and the export write it: pence with one
// decimal ("155.0").
std::string PriceWithDecimal(Price price);
// A day as YYYY-MM-DD.
std::string IsoDateText(DayNo day);
