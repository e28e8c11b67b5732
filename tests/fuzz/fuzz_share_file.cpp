// Share files: a file that loads is saved and loads again to the same
// records, and is expanded into slots and adjusted for its events.
#include <cstring>
#include <memory>

#include "fuzz/fuzz_harness.h"
#include "store/events.h"
#include "store/share_file.h"

namespace {

// A version 3 header is shorter, so just its kShareHeaderV3Bytes are compared. Events and records
// are counted from 1, which leaves element 0 out of both comparisons. The record sizes come from
// a, so RecordCount has to match before the records are compared.
bool SameShare(const ShareData& a, const ShareData& b) {
  const int headerBytes = a.Header.Version.Get() == 4 ? kShareHeaderBytes : kShareHeaderV3Bytes;
  const int events = a.Header.EventCount.Get();
  return std::memcmp(&a.Header, &b.Header, headerBytes) == 0 &&
         std::memcmp(&a.Events[1], &b.Events[1], sizeof(EventRecord) * events) == 0 &&
         a.RecordCount == b.RecordCount &&
         std::memcmp(&a.Records[1], &b.Records[1], sizeof(PriceRecord) * a.RecordCount) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto share = std::make_unique<ShareData>();
  auto again = std::make_unique<ShareData>();
  auto series = std::make_unique<PriceSeries>();
  try {
    BeginFuzzInput();
    WriteFuzzFile(std::string(kFuzzDataDirectory) + "FUZZ.SH3", data, size);
    ShowReport(LoadShare(*share, "FUZZ.SH3", ShareLoadReport::Quiet));
    if (share->LastIoResult == 0) {
      // Saved under a second name, so the load that follows reads what SaveShare wrote and not the
      // fuzz input.
      ShowReport(SaveShare(*share, "AGAIN.SH3"));
      FuzzCheck(share->LastIoResult == 0, "a share that loaded could not be saved");
      ShowReport(LoadShare(*again, "AGAIN.SH3", ShareLoadReport::Quiet));
      FuzzCheck(again->LastIoResult == 0, "a saved share did not load");
      FuzzCheck(SameShare(*share, *again), "a saved share loaded to other records");
      // ExpandSeries fills the slots that AdjustSeries then works on, so it has to go first.
      ShowReport(ExpandSeries(*share, *series));
      AdjustSeries(*share, *series);
    }
  } catch (const FuzzRunEnded&) {
  }
  // Outside the try, so the check for open handles also runs when FuzzRunEnded cut the run short.
  EndFuzzInput();
  return 0;
}
