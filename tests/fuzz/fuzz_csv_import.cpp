// The CSV import: FUZZ.CSV (and no FUZZ.ASC) beside the program, a header row
// naming the Date and Close columns. The rows of fields the text splits into
// also split again to the same fields once written back with quotes, and a
// malformed row has none.
#include <string>

#include "fuzz/fuzz_import.h"

namespace {

std::string QuotedRow(const std::vector<std::string>& fields, char separator) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += separator;
    line += '"';
    for (char c : fields[i]) line += c == '"' ? std::string("\"\"") : std::string(1, c);
    line += '"';
  }
  return line;
}

void CheckCsvRows(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const CsvTable table = SplitCsvText(text);
  for (const CsvRow& row : table.Rows) {
    FuzzCheck(!row.Malformed || row.Fields.empty(), "a malformed row with fields");
    if (row.Malformed || row.Fields.empty() || table.Header.empty()) continue;
    const std::string header = QuotedRow(table.Header, table.Separator);
    const std::string line = QuotedRow(row.Fields, table.Separator);
    if (header.size() > 255 || line.size() > 255) continue;  // longer lines are cut
    const CsvTable again = SplitCsvText(header + "\n" + line + "\n");
    FuzzCheck(
        again.Rows.size() == 1 && !again.Rows[0].Malformed && again.Rows[0].Fields == row.Fields,
        "a row written back with quotes splits to other fields");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzImportFile("FUZZ.CSV", data, size);
  CheckCsvRows(data, size);
  return 0;
}
