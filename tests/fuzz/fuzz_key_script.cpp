// Key scripts: the parser, the headless player typing a script that parsed
// into a program that reads keys and pauses in turn, and the program itself
// run on the script: whatever it types (share names, renames, settings), no
// file is made outside the data directory and the start folder's own files.
#include <filesystem>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "core/profile.h"
#include "fuzz/fuzz_harness.h"
#include "platform/dos/files.h"
#include "platform/headless/key_script.h"
#include "platform/machine.h"
#include "shell/startup.h"

namespace {

namespace fs = std::filesystem;

// Reads and pauses enough times to play any script the fuzzer makes.
constexpr int kSteps = 4096;

// The start folder's own files: the profile, the printer ports' files, the
// chart pictures (SHARE-YYYY-MM-DD.png) and the script's snapshots (and the
// end one).
bool StartFolderFile(const fs::path& name, const std::vector<platform::ScriptItem>& items) {
  static const std::regex kPicture(".+-[0-9]{4}-[0-9]{2}-[0-9]{2}[.]png");
  const std::string text = name.filename().string();
  if (text == kProfileFileName || (text.starts_with("LPT") && name.extension() == ".PRN") ||
      std::regex_match(text, kPicture))
    return true;
  const std::string extension = name.extension().string();
  if (extension != ".txt" && extension != ".attr" && extension != ".png") return false;
  const std::string snap = name.stem().string();
  if (snap == "end") return true;
  for (const auto& item : items)
    if (item.What == platform::ScriptItem::Kind::Snap && item.Name == snap) return true;
  return false;
}

// Every file below the start folder lies directly in a data directory or is
// one of the start folder's own. A data directory is the default one, the one
// the run's settings ended with, or one the run moved to on the way (settings
// changed and changed again), which holds a weeks cache.
void CheckFilesStayInside(const std::vector<platform::ScriptItem>& items) {
  const fs::path start = platform::gMachine.StartDirectory;
  const fs::path dataDirectories[] = {
      fs::path(platform::HostPath(kFuzzDataDirectory)).lexically_normal(),
      fs::path(platform::HostPath(gProfile.LiveDataDirectory.Str())).lexically_normal()};
  const std::string caches[] = {"SHWEEKS3.BIN", gProfile.LiveWeeksFileName.Str()};
  std::error_code ignored;
  for (const auto& entry : fs::recursive_directory_iterator(start, ignored)) {
    if (entry.is_directory()) continue;
    const fs::path& path = entry.path();
    const fs::path folder = (path.parent_path() / "").lexically_normal();
    bool inData = folder == dataDirectories[0] || folder == dataDirectories[1];
    for (const std::string& cache : caches)
      inData = inData || (!cache.empty() && fs::exists(path.parent_path() / cache, ignored));
    FuzzCheck(inData || (path.parent_path() == start && StartFolderFile(path, items)),
              "a file was made outside the data directory");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<platform::ScriptItem> items;
  std::string message;
  const bool parsed = platform::ParseKeyScript(text, items, message);
  FuzzCheck(parsed || !message.empty(), "a refused script gave no reason");
  if (!parsed) return 0;
  const std::string script = text.empty() ? std::string("<wait 1>") : text;
  try {
    BeginFuzzInput(script);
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
  try {
    BeginFuzzInput(script);
    RunStockwright(StartPace::Full);
  } catch (const FuzzRunEnded&) {
  }
  CheckFilesStayInside(items);
  EndFuzzInput();
  return 0;
}
