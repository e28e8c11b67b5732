// Benchmark support: a headless machine over a temporary data directory.
#pragma once

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/profile.h"
#include "platform/machine.h"
#include "store/share_file.h"
#include "store/weeks_cache.h"
#include "ui/file_list.h"
#include "ui/text_scheme.h"

// The colours of the built-in text scheme, as a run starts with them.
inline const TextColourState& BuiltInColours() {
  static const TextColourState colours = ApplyTextScheme(kBuiltInTextScheme);
  return colours;
}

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
    InitSharedFileList();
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

// The weeks cache of a benchmark's roster: shares 1 .. count named by nameOf,
// each with Monday to Wednesday of the week typed, saved as version 4 and
// loaded again from the file.
inline void SaveBenchRoster(DayNo weekBase, int count, std::string (*nameOf)(int)) {
  RosterBlock& roster = gWeeksCache.Roster;
  std::memset(&roster, 0, sizeof roster);
  roster.Header.Version.Set(4);
  roster.Header.WeekBase.Set(weekBase);
  for (int i = 1; i <= count; ++i) {
    RosterEntry& e = gWeeksCache.Entry(i);
    e.Name = nameOf(i);
    for (int j = 0; j < 3; ++j) e.DayPrice[j].Set(static_cast<Price>(1600 + i + j));
  }
  gWeeksCache.ShareCount = count;
  gWeeksCache.WeekBase = weekBase;
  gWeeksCache.EventCount = 0;
  ShowReports(SaveWeeksCache().Shown);
}
