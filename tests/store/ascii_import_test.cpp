/*
 * Checks ReadAsciiHistory, which takes the name of a share file and reads the price history of the
 * same stem from a .ASC file or, when there is none, a .CSV file. Each import test writes such a
 * text into the start folder, runs the import and compares what comes back: records, messages on
 * bad lines and the notice. Prices are expected in tenths, so 155 in the text is 1550 in a record.
 * The last test calls the CSV splitter and the column search directly.
 */
#include "store/ascii_import.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "store_test_support.h"

namespace {

using namespace store_test;

class AsciiImportTest : public StoreTest {
 protected:
  // A text file in the start folder, where the import looks.
  void WriteText(const std::string& name, const std::string& text) {
    // Binary mode keeps \r\n, a lone \n and the \x1A mark as written. The temporary stream closes
    // at the end of the statement, before the import opens the file.
    std::ofstream(fs::path(root_) / name, std::ios::binary) << text;
  }
  static std::vector<Rec> RecordsOf(const AsciiImport& import) {
    std::vector<Rec> records;
    for (const PriceRecord& r : import.Records) records.push_back({r.Day.Get(), r.Price.Get()});
    return records;
  }
};

// The year goes in as years since 1900: 1992 is 92 and 2049 is 149, which still fits the eight
// bits of the cast.
int Day(int d, int m, int yyyy) {
  return DateToDayNo(static_cast<std::uint8_t>(d), static_cast<std::uint8_t>(m),
                     static_cast<std::uint8_t>(yyyy - 1900));
}

// Digits past the first decimal are dropped, so 99.99 gives 999, and 6553.5 gives 65535, the
// largest value of 16 unsigned bits. Sunday 9 February counts for Friday 7 February; the Friday
// line after it then has the same day, which is no sequence error, and its price wins.
TEST_F(AsciiImportTest, ReadsDatedClosesAsRecords) {
  const int friday = Day(7, 2, 1992);
  struct Case {
    const char* what;
    std::string text;
    std::vector<Rec> records;
  } cases[] = {
      {"a whole number of pence", "07FEB92 155\r\n", {{friday, 1550}}},
      {"tenths truncated, not rounded", "07FEB92 99.99\n", {{friday, 999}}},
      {"leading spaces in day, year and price", " 7FEB92   155.5\n", {{friday, 1555}}},
      {"a month in lower case", "07feb92 155\n", {{friday, 1550}}},
      {"the highest price", "07FEB92 6553.5\n", {{friday, 65535}}},
      {"Sunday goes to the Friday before, which a later Friday line overwrites",
       "09FEB92 160\n07FEB92 170\n",
       {{friday, 1700}}},
      {"Saturday goes to the Friday before", "08FEB92 160\n", {{friday, 1600}}},
      {"a price of 0 is skipped", "06FEB92 0\n07FEB92 155\n", {{friday, 1550}}},
      {"years 00 to 49 are 2000 to 2049",
       "03JAN00 10\n15MAR49 20\n",
       {{Day(3, 1, 2000), 100}, {Day(15, 3, 2049), 200}}},
      {"00 is the leap year 2000", "29FEB00 10\n", {{Day(29, 2, 2000), 100}}},
      {"empty lines and trailing blanks pass", "\n07FEB92 155 \t\n\n", {{friday, 1550}}},
      {"a DOS end-of-file mark ends the file",
       "07FEB92 155\n\x1A"
       "10FEB92 156\n",
       {{friday, 1550}}},
  };
  for (const Case& c : cases) {
    WriteText("FTSE.ASC", c.text);
    const AsciiImport import = ReadAsciiHistory("FTSE.SH3");
    EXPECT_EQ(RecordsOf(import), c.records) << c.what;
    EXPECT_TRUE(import.Messages.empty()) << c.what;
    EXPECT_EQ(import.Notice, " History FTSE.SH3 updated") << c.what;
  }
}

// Years 50 and 59 are refused, while 00 to 49 are read as 2000 to 2049. 6553.6 would be 65536
// tenths, one more than 16 unsigned bits hold.
TEST_F(AsciiImportTest, BadLinesAreReportedUpToFourInARun) {
  // A day past its month's end would land on a day of the next month.
  const std::string bad[] = {"07FEB59 155", "07FEB50 155", "07XYZ92 155", "32FEB92 155",
                             "31FEB92 155", "29FEB93 155", "31APR92 155", "07FEB92 6553.6",
                             "07FEB92 -5",  "07FEB92 15x", "07FEB92"};
  // Every one of them is a format error on its own.
  for (const std::string& line : bad) {
    WriteText("FTSE.ASC", line + "\n");
    const AsciiImport import = ReadAsciiHistory("FTSE.SH3");
    EXPECT_TRUE(import.Records.empty()) << line;
    EXPECT_EQ(import.Messages,
              std::vector<std::string>{"line ignored, input format error, data is <" + line + ">"});
    EXPECT_EQ(import.Notice, " History FTSE.SH3 not modified (no valid data lines)");
  }
  // Five in a row show four; a good line starts the count again, a zero price does not.
  WriteText("FTSE.ASC",
            "a\nb\nc\nd\ne\n03FEB92 100\nf\ng\n04FEB92 0\nh\ni\nj\n05FEB92 50\n01FEB92 40\n");
  // Lines a to d fill the run of four and e is not shown; the good line of 3 February ends the
  // run. f and g are shown, the zero price leaves the count at two, h and i bring it to four and j
  // is not shown. 1 February comes before the 5 February already kept, so it gets the sequence
  // message and no record.
  const AsciiImport import = ReadAsciiHistory("FTSE.SH3");
  const std::string prefix = "line ignored, input format error, data is <";
  EXPECT_EQ(import.Messages,
            (std::vector<std::string>{prefix + "a>", prefix + "b>", prefix + "c>", prefix + "d>",
                                      prefix + "f>", prefix + "g>", prefix + "h>", prefix + "i>",
                                      "Date sequence error <01FEB92 40>"}));
  EXPECT_EQ(RecordsOf(import), (std::vector<Rec>{{Day(3, 2, 1992), 1000}, {Day(5, 2, 1992), 500}}));
}

TEST_F(AsciiImportTest, EmptyAndMissingFilesReadNothing) {
  WriteText("FTSE.ASC", "");
  EXPECT_EQ(ReadAsciiHistory("FTSE.SH3").Notice,
            " History FTSE.SH3 not modified (no valid data lines)");
  const AsciiImport missing = ReadAsciiHistory("BP.SH3");
  EXPECT_FALSE(missing.Opened);
  EXPECT_EQ(missing.Notice, " Unable to open C:\\BP.ASC ");
}

TEST_F(AsciiImportTest, AFileLongerThanAShareFileKeepsTheMostRecentDays) {
  const int base = BaseOfJune1992();
  // The days run oldest first and are 24 more than a share file holds, so the import has to drop
  // from the front: days[24] is the first record expected.
  const std::vector<Rec> days = WeekdayRecords(base, kMaxPriceRecords + 24, 100);
  std::string text;
  for (const Rec& r : days) {
    std::uint8_t d = 0, m = 0, yy = 0;
    DayNoToDate(static_cast<DayNo>(r.Day), d, m, yy);
    char line[32];
    // Writes a line in the form the import reads, with price 105 as 10.5. The month names stand in
    // one string without gaps, so month 6 starts at index 15 and %.3s stops after its three
    // letters.
    std::snprintf(line, sizeof line, "%02d%.3s%02d %d.%d\n", d, kMonthAbbreviations + 3 * (m - 1),
                  yy % 100, r.Price / 10, r.Price % 10);
    text += line;
  }
  WriteText("FTSE.ASC", text);
  const AsciiImport import = ReadAsciiHistory("FTSE.SH3");
  EXPECT_EQ(import.LeftOut, 24);
  EXPECT_EQ(RecordsOf(import), std::vector<Rec>(days.begin() + 24, days.end()));
  EXPECT_EQ(import.Notice, " History FTSE.SH3 updated, oldest 24 days left out");
}

// Rows may run in either direction and still give records oldest first, and a close of Closed
// becomes price 1. No FTSE.ASC may exist before the last step, since it would be read in place of
// the .CSV file.
TEST_F(AsciiImportTest, ACsvFileIsReadWhenThereIsNoAscFile) {
  const int friday = Day(7, 2, 1992);
  const int monday = Day(10, 2, 1992);
  struct Case {
    const char* what;
    std::string text;
    std::vector<Rec> records;
  } cases[] = {
      {"ISO dates, oldest first",
       "Date,Open,Close\n1992-02-07,1,155.0\n1992-02-10,1,156.5\n",
       {{friday, 1550}, {monday, 1565}}},
      {"newest first, quoted, in any case",
       "\"DATE\",\"close\"\n\"1992-02-10\",\"156.5\"\n"
       "\"1992-02-07\",\"155\"\n",
       {{friday, 1550}, {monday, 1565}}},
      {"semicolons and day/month/year",
       "Date;Close\n07/02/1992;155\n10/2/1992;Closed\n",
       {{friday, 1550}, {monday, 1}}},
      {"Adj Close only without Close",
       "Date,Adj Close\n2026-12-21,99.99\n",
       {{Day(21, 12, 2026), 999}}},
      {"Close wins over Adj Close", "Date,Adj Close,Close\n1992-02-07,1,155\n", {{friday, 1550}}},
      {"a weekend row goes to the Friday", "Date,Close\n1992-02-09,160\n", {{friday, 1600}}},
      {"2000 is a leap year, a century divisible by 400",
       "Date,Close\n2000-02-29,10\n01/03/2000,20\n",
       {{Day(29, 2, 2000), 100}, {Day(1, 3, 2000), 200}}},
  };
  for (const Case& c : cases) {
    WriteText("FTSE.CSV", c.text);
    const AsciiImport import = ReadAsciiHistory("FTSE.SH3");
    EXPECT_EQ(RecordsOf(import), c.records) << c.what;
    EXPECT_TRUE(import.Messages.empty()) << c.what;
  }
  // Bad rows are reported as bad lines are.
  WriteText("FTSE.CSV", "Date,Close\n1992-02-30,1\n1992-02-07,null\n1992-02-07,155\n");
  // 30 February is no date, and null is neither a price nor Closed. The refused null row leaves 7
  // February free for the good row after it.
  AsciiImport import = ReadAsciiHistory("FTSE.SH3");
  EXPECT_EQ(import.Messages, (std::vector<std::string>{
                                 "line ignored, input format error, data is <1992-02-30,1>",
                                 "line ignored, input format error, data is <1992-02-07,null>"}));
  EXPECT_EQ(RecordsOf(import), (std::vector<Rec>{{friday, 1550}}));
  EXPECT_EQ(import.Path, "C:\\FTSE.CSV");

  WriteText("FTSE.CSV", "When,Price\n1992-02-07,155\n");
  import = ReadAsciiHistory("FTSE.SH3");
  EXPECT_TRUE(import.Records.empty());
  EXPECT_EQ(import.Notice, " No Date and Close columns in FTSE.CSV");

  // The .ASC file comes first when both are there.
  WriteText("FTSE.ASC", "10FEB92 20\n");
  EXPECT_EQ(RecordsOf(ReadAsciiHistory("FTSE.SH3")), (std::vector<Rec>{{monday, 200}}));
}

}  // namespace

namespace {

// In a comma file a number with commas needs quotes and groups of three digits: "1,234.5" is 12345
// tenths, while "12,34.5" is refused. With semicolons the comma is the decimal mark and the point
// groups thousands, so 1.236,5 is 12365; 1.234 alone could mean either and is refused. The
// unquoted 1,234.5 makes three fields under two headings, but an extra field that is empty, as
// after 156, is let through.
TEST_F(AsciiImportTest, CsvQuotingSeparatorsAndDecimalMarks) {
  const int friday = Day(7, 2, 1992);
  const int monday = Day(10, 2, 1992);
  const std::string bad = "line ignored, input format error, data is <";
  struct Case {
    const char* what;
    std::string text;
    std::vector<Rec> records;
    std::vector<std::string> messages;
  } cases[] = {
      {"a byte-order mark before the header",
       "\xEF\xBB\xBF"
       "Date,Close\n1992-02-07,155\n",
       {{friday, 1550}},
       {}},
      {"CRLF line ends",
       "Date,Close\r\n1992-02-07,155\r\n1992-02-10,156.5\r\n",
       {{friday, 1550}, {monday, 1565}},
       {}},
      {"quoted fields", "\"Date\",\"Close\"\n\"1992-02-07\",\" 155.5 \"\n", {{friday, 1555}}, {}},
      {"doubled quotes and a comma inside a quoted field",
       "Date,Name,Close\n1992-02-07,\"Say \"\"Hi\"\", Ltd\",155\n",
       {{friday, 1550}},
       {}},
      {"thousands separators inside quotes",
       "Date,Close\n1992-02-07,\"1,234.5\"\n1992-02-10,\"1,236\"\n",
       {{friday, 12345}, {monday, 12360}},
       {}},
      {"a decimal comma with semicolons",
       "Date;Close\n07/02/1992;1234,5\n10/02/1992;\"1.236,5\"\n",
       {{friday, 12345}, {monday, 12365}},
       {}},
      {"a lone quote",
       "Date,Close\n1992-02-07,15\"5\n1992-02-10,156\n",
       {{monday, 1560}},
       {bad + "1992-02-07,15\"5>"}},
      {"an unterminated quote ends with its line",
       "Date,Close\n1992-02-07,\"155\n1992-02-10,\"156\"\n",
       {{monday, 1560}},
       {bad + "1992-02-07,\"155>"}},
      {"text after a closing quote",
       "Date,Close\n1992-02-07,\"15\"5\n",
       {},
       {bad + "1992-02-07,\"15\"5>"}},
      {"digits not grouped in threes",
       "Date,Close\n1992-02-07,\"12,34.5\"\n1992-02-10,\"1234,5\"\n",
       {},
       {bad + "1992-02-07,\"12,34.5\">", bad + "1992-02-10,\"1234,5\">"}},
      {"a thousands separator without quotes splits the row into more fields than the header",
       "Date,Close\n1992-02-07,1,234.5\n1992-02-10,156,\n",
       {{monday, 1560}},
       {bad + "1992-02-07,1,234.5>"}},
      {"a point and three digits with semicolons: a thousand or a decimal",
       "Date;Close\n07/02/1992;1.234\n10/02/1992;1.5\n",
       {{monday, 15}},
       {bad + "07/02/1992;1.234>"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteText("FTSE.CSV", c.text);
    const AsciiImport import = ReadAsciiHistory("FTSE.SH3");
    EXPECT_EQ(RecordsOf(import), c.records);
    EXPECT_EQ(import.Messages, c.messages);
    // Messages leaves out bad lines after the fourth in a run; no case here has that many, so its
    // size equals the number of rejected rows.
    EXPECT_EQ(import.Rejected, static_cast<int>(c.messages.size()));
    EXPECT_EQ(import.Kept, static_cast<int>(c.records.size()));
  }
}

TEST(CsvText, RowsOfFieldsUnderTheHeader) {
  const CsvTable table =
      SplitCsvText("\xEF\xBB\xBF\"Date\";Ticker;\"Close; GBp\"\r\n\r\n2027-01-04; BP ;\"1,5\"\r\n");
  EXPECT_EQ(table.Separator, ';');
  EXPECT_EQ(table.Header, (std::vector<std::string>{"Date", "Ticker", "Close; GBp"}));
  // Columns count from 0. A name has to match the whole heading, so Close does not find "Close;
  // GBp" and the answer is -1.
  EXPECT_EQ(CsvColumn(table, {"Name", "Share", "Symbol", "Ticker"}), 1);
  EXPECT_EQ(CsvColumn(table, {"Close"}), -1);
  ASSERT_EQ(table.Rows.size(), 1u);
  // Fields lose their quotes and outer blanks, while Text keeps the row as written, less its line
  // end.
  EXPECT_EQ(table.Rows[0].Fields, (std::vector<std::string>{"2027-01-04", "BP", "1,5"}));
  EXPECT_EQ(table.Rows[0].Text, "2027-01-04; BP ;\"1,5\"");
}

}  // namespace
