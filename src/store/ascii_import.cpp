#include "store/ascii_import.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "core/error_window.h"
#include "core/managed_file.h"
#include "platform/csv_fields.h"
#include "platform/dos/files.h"
#include "platform/month_lengths.h"
#include "platform/pstring.h"

namespace {

// A text file line holds at most this many characters; the rest is dropped.
constexpr std::size_t kMaxLineLength = 255;
// A run of bad lines is reported up to the line before this count.
constexpr int kBadLineRunShown = 5;
// The end-of-file mark of a DOS text file.
constexpr char kDosEndOfFile = 26;
constexpr std::size_t kReadChunk = 65536;
constexpr int kLastDayCount = 32767;  // 16 September 2049, the last day number
// Editors and spreadsheets put it before the first line of a UTF-8 file.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// One line of the file as the reader took it.
struct ImportLine {
  std::string Text;
  bool Parsed = false;
  DayNo Day = 0;
  int Price = 0;  // tenths of a penny
};

// The whole file, or false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& content) {
  ManagedFile file;
  OpenManaged(mmRead, file, path, svSilent);
  std::string chunk(kReadChunk, '\0');
  std::size_t done = kReadChunk;
  while (file.ErrorCode == 0 && done == kReadChunk) {
    ReadWriteManaged(file, chunk.data(), kReadChunk, done);
    content.append(chunk, 0, done);
  }
  CloseManaged(file);
  return file.ErrorCode == 0;
}

// The file's lines with their trailing blanks and control characters gone
// (a CRLF line end with them); empty lines are left out, and so is a
// byte-order mark before the first line.
std::vector<std::string> TextLines(const std::string& content) {
  std::vector<std::string> lines;
  std::size_t start = content.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  const std::size_t end = std::min(content.find(kDosEndOfFile), content.size());
  while (start < end) {
    std::size_t stop = std::min(content.find('\n', start), end);
    std::string line = content.substr(start, std::min(stop - start, kMaxLineLength));
    while (!line.empty() && static_cast<unsigned char>(line.back()) <= 32) line.pop_back();
    if (!line.empty()) lines.push_back(std::move(line));
    start = stop + 1;
  }
  return lines;
}

// A whole number of one or two digits, a leading space allowed.
bool ReadSmallNumber(std::string_view text, int& value) {
  if (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  if (text.empty()) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// A price in pence with a decimal point, leading spaces allowed and nothing
// after it, at least 0 and below 6553.6: tenths of a penny, truncated.
bool ReadPrice(std::string_view text, int& tenths) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  int whole = 0, tenth = 0, digits = 0;
  std::size_t i = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
    whole = whole * 10 + (text[i] - '0');
    if (whole > 65535) return false;
  }
  if (i < text.size() && text[i] == '.') {
    for (std::size_t j = ++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits)
      if (i == j) tenth = text[i] - '0';
  }
  if (digits == 0 || i != text.size()) return false;
  tenths = whole * 10 + tenth;
  return tenths <= 65535;
}

// The day number of a date of 1960 to 2049, or 0 when there is none (a day
// past its month's end, such as 31 February, is none: it would land on a day
// of the next month).
DayNo DayOf(int day, int month, int year) {
  if (year < 1960 || month < 1 || month > 12 || day < 1) return 0;
  if (day > platform::MonthLength(year, month)) return 0;
  const int yy = year - 1900;
  const int d = DateToDayNo(static_cast<std::uint8_t>(day), static_cast<std::uint8_t>(month),
                            static_cast<std::uint8_t>(yy));
  // A day past the last day number wraps to a negative one.
  if (yy > 149 || d <= 0 || d > kLastDayCount) return 0;
  return static_cast<DayNo>(d);
}

// A line of an .ASC file: DDMONYY, any character, the price.
ImportLine ParseAscLine(const std::string& text) {
  ImportLine line;
  line.Text = text;
  if (text.size() < 9) return line;
  const std::string month = UpperCopy(text.substr(2, 3));
  const char* found = std::strstr(kMonthAbbreviations, month.c_str());
  const long index = found == nullptr ? -1 : found - kMonthAbbreviations;
  int day = 0, yy = 0, price = 0;
  if (index < 0 || index % 3 != 0 || month.size() != 3) return line;
  if (!ReadSmallNumber(std::string_view(text).substr(0, 2), day) || day < 1 || day > 31)
    return line;
  // Two-digit years as typed dates take them: 60 to 99 are 1960 to 1999,
  // 00 to 49 are 2000 to 2049.
  if (!ReadSmallNumber(std::string_view(text).substr(5, 2), yy) || (yy >= 50 && yy < 60))
    return line;
  if (!ReadPrice(std::string_view(text).substr(8), price)) return line;
  line.Day = DayOf(day, static_cast<int>(index / 3) + 1, yy < 50 ? 2000 + yy : 1900 + yy);
  line.Parsed = line.Day > 0;
  line.Price = price;
  return line;
}

std::string TrimmedSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

// The fields of a line split at separator, each without its blanks.
std::vector<std::string> CsvFields(const std::string& line, char separator, bool& malformed) {
  std::vector<std::string> fields;
  malformed = !platform::SplitCsvLine(line, separator, fields);
  for (std::string& field : fields) field = TrimmedSpaces(field);
  return fields;
}

// Digits grouped in threes by separator (the first group of one to three):
// the digits alone; false when the groups are not so.
bool UngroupedDigits(std::string_view text, char separator, std::string& digits) {
  std::size_t group = 0;
  bool grouped = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == separator) {
      if (group == 0 || group > 3 || (grouped && group != 3)) return false;
      grouped = true;
      group = 0;
      continue;
    }
    digits += text[i];
    ++group;
  }
  return !grouped || group == 3;
}

// Digits only, as a number; -1 when the text is empty or holds anything else.
int DigitsValue(std::string_view text) {
  if (text.empty()) return -1;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

// The data rows of a .CSV file, oldest first; false when its header names no
// Date and no Close (or Adj Close) column.
bool ParseCsvLines(const std::string& content, std::vector<ImportLine>& rows) {
  const CsvTable table = SplitCsvText(content);
  if (table.Header.empty()) return true;
  const int dateColumn = CsvColumn(table, {"Date"});
  const int closeColumn = CsvColumn(table, {"Close", "Adj Close"});
  if (dateColumn < 0 || closeColumn < 0) return false;
  const std::size_t needed = static_cast<std::size_t>(std::max(dateColumn, closeColumn)) + 1;

  for (const CsvRow& csvRow : table.Rows) {
    ImportLine row;
    row.Text = csvRow.Text;
    const std::vector<std::string>& fields = csvRow.Fields;
    if (!csvRow.Malformed && !FieldsPastHeader(table, csvRow) && fields.size() >= needed) {
      row.Day = ReadCsvDate(fields[static_cast<std::size_t>(dateColumn)]);
      row.Parsed = row.Day > 0 && ReadCsvClose(fields[static_cast<std::size_t>(closeColumn)],
                                               table.Separator, row.Price);
    }
    rows.push_back(std::move(row));
  }
  // Data sites often list the newest day first.
  DayNo first = 0, last = 0;
  for (const ImportLine& row : rows) {
    if (!row.Parsed) continue;
    if (first == 0) first = row.Day;
    last = row.Day;
  }
  if (first > last) std::reverse(rows.begin(), rows.end());
  return true;
}

// The lines in file order into records: bad lines and dates out of order
// reported, weekend days moved to the Friday before, the last line of a day
// counting.
void TakeLines(const std::vector<ImportLine>& lines, AsciiImport& import) {
  std::vector<PriceRecord> records;
  int badRun = 0;
  for (const ImportLine& line : lines) {
    if (!line.Parsed) {
      ++import.Rejected;
      if (++badRun < kBadLineRunShown)
        import.Messages.push_back("line ignored, input format error, data is <" + line.Text + ">");
      continue;
    }
    if (line.Price == 0) continue;
    badRun = 0;
    int d = line.Day;
    const int w = ((d - 4) % 7 + 7) % 7;  // Monday 0 .. Sunday 6
    if (w > 4) d = d - w + 4;
    const int lastDay = records.empty() ? 0 : records.back().Day.Get();
    if (d < lastDay) {
      ++import.Rejected;
      import.Messages.push_back("Date sequence error <" + line.Text + ">");
      continue;
    }
    ++import.Kept;
    if (d > lastDay) records.emplace_back();
    records.back().Day.Set(static_cast<DayNo>(d));
    records.back().Price.Set(static_cast<Price>(line.Price));
  }
  // A share file holds so many days: the most recent ones are kept.
  if (records.size() > static_cast<std::size_t>(kMaxPriceRecords)) {
    import.LeftOut = static_cast<int>(records.size()) - kMaxPriceRecords;
    records.erase(records.begin(), records.begin() + import.LeftOut);
  }
  import.Records = std::move(records);
}

}  // namespace

std::string ImportFileName(const std::string& shareName, std::string_view extension) {
  return shareName.substr(0, shareName.find('.')) + std::string(extension);
}

AsciiImport ReadAsciiHistory(const std::string& shareName) {
  AsciiImport import;
  std::string path = platform::FExpand(ImportFileName(shareName, ".ASC"));
  bool csv = false;
  if (!ShareExists(path)) {
    const std::string csvPath = platform::FExpand(ImportFileName(shareName, ".CSV"));
    csv = ShareExists(csvPath);
    if (csv) path = csvPath;
  }
  import.Path = path;
  std::string content;
  import.Opened = ReadWholeFile(path, content);
  if (!import.Opened) {
    import.Notice = " Unable to open " + path + " ";
    return import;
  }
  std::vector<ImportLine> parsed;
  if (csv) {
    if (!ParseCsvLines(content, parsed)) {
      import.Notice = " No Date and Close columns in " + ImportFileName(shareName, ".CSV");
      return import;
    }
  } else {
    for (const std::string& line : TextLines(content)) parsed.push_back(ParseAscLine(line));
  }
  TakeLines(parsed, import);
  if (import.Records.empty())
    import.Notice = " History " + shareName + " not modified (no valid data lines)";
  else if (import.LeftOut > 0)
    import.Notice = " History " + shareName + " updated, oldest " + std::to_string(import.LeftOut) +
                    " days left out";
  else
    import.Notice = " History " + shareName + " updated";
  return import;
}

CsvTable SplitCsvText(const std::string& content) {
  CsvTable table;
  const std::vector<std::string> lines = TextLines(content);
  if (lines.empty()) return table;
  // The header's names hold no separator of their own, quoted or not: the
  // separator that gives more of them is the file's.
  bool commaMalformed = false, semicolonMalformed = false;
  std::vector<std::string> byComma = CsvFields(lines.front(), ',', commaMalformed);
  std::vector<std::string> bySemicolon = CsvFields(lines.front(), ';', semicolonMalformed);
  if (bySemicolon.size() > byComma.size()) {
    table.Separator = ';';
    table.Header = std::move(bySemicolon);
  } else {
    table.Header = std::move(byComma);
  }
  for (std::size_t i = 1; i < lines.size(); ++i) {
    CsvRow row;
    row.Text = lines[i];
    row.Fields = CsvFields(lines[i], table.Separator, row.Malformed);
    table.Rows.push_back(std::move(row));
  }
  return table;
}

int CsvColumn(const CsvTable& table, std::initializer_list<std::string_view> names) {
  for (std::string_view name : names)
    for (std::size_t i = 0; i < table.Header.size(); ++i)
      if (SameTextNoCase(table.Header[i], name)) return static_cast<int>(i);
  return -1;
}

bool FieldsPastHeader(const CsvTable& table, const CsvRow& row) {
  const std::vector<std::string>& fields = row.Fields;
  return std::any_of(
      fields.begin() + static_cast<long>(std::min(fields.size(), table.Header.size())),
      fields.end(), [](const std::string& f) { return !f.empty(); });
}

bool ReadCsvPrice(std::string_view field, char separator, int& tenths) {
  const std::string trimmed = TrimmedSpaces(field);
  const std::string_view text = trimmed;
  const std::size_t point = text.find('.');
  const std::size_t comma = text.find(',');
  char decimal = 0;
  if (point != text.npos && comma != text.npos)
    decimal = text[text.find_last_of(".,")];
  else if (point != text.npos)
    decimal = '.';
  else if (comma != text.npos && separator == ';')
    decimal = ',';
  // With semicolons, 1.234 may be a thousand or a point and three decimals.
  if (decimal == '.' && separator == ';' && comma == text.npos && text.size() - point == 4)
    return false;
  const char thousands = decimal == ',' ? '.' : ',';
  const std::size_t mark = decimal == 0 ? text.npos : text.rfind(decimal);
  std::string number;
  if (!UngroupedDigits(text.substr(0, mark), thousands, number)) return false;
  if (mark != text.npos) number += "." + std::string(text.substr(mark + 1));
  return ReadPrice(number, tenths);
}

DayNo ReadCsvDate(std::string_view text) {
  int year = -1, month = -1, day = -1;
  if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
    year = DigitsValue(text.substr(0, 4));
    month = DigitsValue(text.substr(5, 2));
    day = DigitsValue(text.substr(8, 2));
  } else {
    const std::size_t first = text.find('/');
    const std::size_t second = first == text.npos ? text.npos : text.find('/', first + 1);
    if (second == text.npos || first > 2 || second - first > 3 || text.size() - second != 5)
      return 0;
    day = DigitsValue(text.substr(0, first));
    month = DigitsValue(text.substr(first + 1, second - first - 1));
    year = DigitsValue(text.substr(second + 1));
  }
  return DayOf(day, month, year);
}

bool ReadCsvClose(std::string_view field, char separator, int& tenths) {
  if (!SameTextNoCase(TrimmedSpaces(field), "Closed"))
    return ReadCsvPrice(field, separator, tenths);
  tenths = kClosedPrice;
  return true;
}

void ReplaceShareRecords(ShareData& share, const AsciiImport& import) {
  const std::size_t count = std::min(import.Records.size(), std::size_t{kMaxPriceRecords});
  std::copy_n(import.Records.begin(), count, &share.Records[1]);
  share.RecordCount = static_cast<std::uint16_t>(count);
  if (count == 0) share.Records[1].Day.Set(0);
}

std::string PriceWithDecimal(Price price) {
  return std::to_string(price / 10) + "." + std::to_string(price % 10);
}

std::string IsoDateText(DayNo day) {
  std::uint8_t d = 0, month = 0, yy = 0;
  DayNoToDate(day, d, month, yy);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", 1900 + yy, month, d);
  return text;
}
