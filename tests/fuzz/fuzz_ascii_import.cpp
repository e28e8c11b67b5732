// The ASCII import: FUZZ.ASC beside the program, one dated close a line.
#include "fuzz/fuzz_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzImportFile("FUZZ.ASC", data, size);
  return 0;
}
