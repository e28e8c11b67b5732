// The CSV import: FUZZ.CSV (and no FUZZ.ASC) beside the program, a header row
// naming the Date and Close columns.
#include "fuzz/fuzz_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzImportFile("FUZZ.CSV", data, size);
  return 0;
}
