// Benchmark support: a headless machine over a temporary data directory.
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <cstdio>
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

// A share file's name: the letter, then the number in seven digits
// ("T0000001.SH3").
inline std::string BenchShareName(char letter, int i) {
  char name[16];
  std::snprintf(name, sizeof name, "%c%07d.SH3", letter, i);
  return name;
}

// The share's prices on every trading day of the weeks weeks before the
// week of weekBase, Monday to Friday: priceOf(n) on the nth day from 1.
template <class PriceOf>
void FillBenchHistory(ShareData& share, DayNo weekBase, int weeks, PriceOf&& priceOf) {
  const int firstMonday = weekBase + 1 - 7 * weeks;
  int count = 0;
  for (int w = 0; w < weeks; ++w) {
    for (int d = 0; d < 5; ++d) {
      ++count;
      share.Records[count].Day.Set(static_cast<DayNo>(firstMonday + 7 * w + d));
      share.Records[count].Price.Set(static_cast<Price>(priceOf(count)));
    }
  }
  share.RecordCount = static_cast<std::uint16_t>(count);
}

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

// The CPU a benchmark's work takes, apart: in the program's own code and in
// the kernel (the file system's work on its behalf, which depends on the
// file system's state as much as on what the program asks of it).
class CpuTally {
 public:
  template <class Work>
  void Run(Work&& work) {
    const Split before = Now();
    work();
    const Split after = Now();
    userMs_ += after.UserMs - before.UserMs;
    kernelMs_ += after.KernelMs - before.KernelMs;
  }
  // Adds user_ms and kernel_ms, each a run's average.
  void Report(benchmark::State& state) const {
    state.counters["user_ms"] = benchmark::Counter(userMs_, benchmark::Counter::kAvgIterations);
    state.counters["kernel_ms"] = benchmark::Counter(kernelMs_, benchmark::Counter::kAvgIterations);
  }

 private:
  struct Split {
    double UserMs = 0, KernelMs = 0;
  };
  static Split Now() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return {ms(usage.ru_utime), ms(usage.ru_stime)};
  }
  double userMs_ = 0, kernelMs_ = 0;
};
