// Key scripts: the parser, and the headless player typing a script that
// parsed into a program that reads keys and pauses in turn.
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_harness.h"
#include "platform/key_script.h"
#include "platform/machine.h"

namespace {

// Reads and pauses enough times to play any script the fuzzer makes.
constexpr int kSteps = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<platform::ScriptItem> items;
  std::string message;
  const bool parsed = platform::ParseKeyScript(text, items, message);
  FuzzCheck(parsed || !message.empty(), "a refused script gave no reason");
  if (!parsed) return 0;
  try {
    BeginFuzzInput(text.empty() ? std::string("<wait 1>") : text);
    platform::Backend& backend = platform::ActiveBackend();
    for (int step = 0; step < kSteps; ++step) {
      if (step % 3 == 2)
        backend.Delay(static_cast<unsigned>(step % 700));
      else
        backend.WaitKey();
    }
  } catch (const FuzzRunEnded&) {
  }
  EndFuzzInput();
  return 0;
}
