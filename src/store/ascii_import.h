// A share's price history from a text file: NAME.ASC, one dated close a line
// (07FEB92 155.0), or, when there is none, NAME.CSV as brokers and data sites
// offer it (a header row naming Date and Close columns). The reader draws
// nothing: the caller shows the line messages and the notice it returns.
#pragma once

#include <initializer_list>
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
  // Lines refused (not in the format, or dated before the line before) and
  // lines taken into the records.
  int Rejected = 0;
  int Kept = 0;
  // The lines to show, each on its own line of the text screen.
  std::vector<std::string> Messages;
  // The one-line report for row 25: why nothing was read, or, when records
  // were read, what the caller shows once they are saved.
  std::string Notice;
};

// The file's name for a share: the share's name up to its first dot and the
// extension (".ASC" or ".CSV"), relative to the current directory.
std::string ImportFileName(const std::string& shareName, std::string_view extension);

// Reads the share's import file: NAME.ASC, or NAME.CSV when only that is
// there. Records is empty when nothing usable was read.
AsciiImport ReadAsciiHistory(const std::string& shareName);

// A CSV text as rows of fields. The first line that is not empty is the
// header; the separator is the comma or the semicolon, whichever splits it
// into more fields (the comma on a tie). A UTF-8 byte-order mark before it
// is dropped, and so are the blanks at the ends of lines and fields.
struct CsvRow {
  std::string Text;  // the line as the file holds it, for messages
  std::vector<std::string> Fields;
  bool Malformed = false;  // its quotes do not pair up on the line
};
struct CsvTable {
  char Separator = ',';
  std::vector<std::string> Header;
  std::vector<CsvRow> Rows;
};
CsvTable SplitCsvText(const std::string& content);
// The column headed by the first of names the header holds (ignoring case);
// -1 when it holds none of them.
int CsvColumn(const CsvTable& table, std::initializer_list<std::string_view> names);
// Whether the row has more fields than the header names: a separator inside
// a value (1,234.5 unquoted), so that no column can be trusted. Empty ones
// after the last are only trailing separators.
bool FieldsPastHeader(const CsvTable& table, const CsvRow& row);
// A price field in pence as tenths of a penny (truncated), at least 0 and
// below 6553.6. Thousands separators are dropped where they group digits in
// threes; the decimal mark is the last of a point and a comma when both are
// there, a lone point, or a lone comma in a file separated by semicolons.
// False for anything else: never a price read wrongly.
bool ReadCsvPrice(std::string_view text, char separator, int& tenths);

// A close field: a price as ReadCsvPrice reads it, or "Closed" (any case)
// as kClosedPrice.
bool ReadCsvClose(std::string_view text, char separator, int& tenths);
// A date field, YYYY-MM-DD or DD/MM/YYYY (the day and month may have one
// digit), of 1960 to 2049: its day number, 0 for anything else.
DayNo ReadCsvDate(std::string_view text);

// The import's records replace the share's (header and events stay).
void ReplaceShareRecords(ShareData& share, const AsciiImport& import);

// A price as the import files and the export write it: pence with one
// decimal ("155.0").
std::string PriceWithDecimal(Price price);
// A day as YYYY-MM-DD.
std::string IsoDateText(DayNo day);
