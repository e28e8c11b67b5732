// Benchmark support: a headless machine over a temporary data directory.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "core/profile.h"
#include "platform/machine.h"
#include "store/share_file.h"
#include "store/weeks_cache.h"

// A temporary folder as the root, the snap folder and the data directory,
// with the store reset and the weeks cache initialised; removed when it goes.
class BenchDataFolder {
 public:
  BenchDataFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "stockwright-bench-XXXXXX").string();
    folder_ = mkdtemp(pattern.data()) ? pattern : std::string();
    platform::PlatformOptions options;
    options.Root = folder_;
    options.SnapDir = folder_;
    platform::StartTestMachine("", options);
    ResetWeeksCache();
    gProfile.LiveDataDirectory = folder_ + "/";
    gProfile.LiveWeeksFileName = "SHWEEKS3.BIN";
    InitWeeksCache();
  }
  ~BenchDataFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  BenchDataFolder(const BenchDataFolder&) = delete;
  BenchDataFolder& operator=(const BenchDataFolder&) = delete;

  const std::string& Folder() const { return folder_; }

 private:
  std::string folder_;
};
