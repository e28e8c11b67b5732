// The ASCII and CSV import as a fuzz target: the input is the share's import
// file; what the reader takes is a history a share file can hold (days in
// order, Monday to Friday, every price set, no more days than the file has
// room for), and a share given it saves and loads again to the same records.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>

#include "fuzz/fuzz_harness.h"
#include "store/ascii_import.h"
#include "store/share_file.h"
#include "values/calendar.h"

inline void FuzzImportFile(const char* fileName, const std::uint8_t* data, std::size_t size) {
  auto share = std::make_unique<ShareData>();
  auto again = std::make_unique<ShareData>();
  try {
    BeginFuzzInput();
    WriteFuzzFile(fileName, data, size);
    const AsciiImport import = ReadAsciiHistory("FUZZ.SH3");
    FuzzCheck(import.Opened, "the import file could not be opened");
    FuzzCheck(import.Records.size() <= static_cast<std::size_t>(kMaxPriceRecords),
              "more records than a share file holds");
    DayNo last = 0;
    for (const PriceRecord& record : import.Records) {
      const DayNo day = record.Day.Get();
      FuzzCheck(day > last, "import days out of order");
      FuzzCheck(((day - 4) % 7 + 7) % 7 <= 4, "an import day on a weekend");
      FuzzCheck(record.Price.Get() != 0, "an import record without a price");
      last = day;
    }
    FuzzCheck(import.Kept >= static_cast<int>(import.Records.size()),
              "more records than lines kept");
    FuzzCheck(static_cast<int>(import.Messages.size()) <= import.Rejected,
              "more line messages than lines rejected");
    FuzzCheck(import.Records.empty() == (import.Notice.find("not modified") != std::string::npos ||
                                         import.Notice.find("No Date") != std::string::npos),
              "the notice does not tell what was read");
    share->Header.Version.Set(3);
    share->Header.Name = "FUZZ.SH3";
    ReplaceShareRecords(*share, import);
    ShowReport(SaveShare(*share, "FUZZ.SH3"));
    FuzzCheck(share->LastIoResult == 0, "an imported share could not be saved");
    ShowReport(LoadShare(*again, "FUZZ.SH3", ShareLoadReport::Quiet));
    FuzzCheck(again->LastIoResult == 0, "an imported share did not load");
    FuzzCheck(again->RecordCount == import.Records.size() &&
                  std::equal(import.Records.begin(), import.Records.end(), &again->Records[1],
                             [](const PriceRecord& a, const PriceRecord& b) {
                               return std::memcmp(&a, &b, sizeof a) == 0;
                             }),
              "an imported share loaded to other records");
  } catch (const FuzzRunEnded&) {
  }
  EndFuzzInput();
}
