// The weeks cache: a cache that loads is saved (which reloads it) to the
// same roster, week and events, and every roster name a share load or save
// would take names one file of the data directory.
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz/fuzz_harness.h"
#include "platform/dos/files.h"
#include "platform/pstring.h"
#include "store/share_file.h"
#include "store/weeks_cache.h"
#include "ui/file_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    BeginFuzzInput();
    WriteFuzzFile(std::string(kFuzzDataDirectory) + "SHWEEKS3.BIN", data, size);
    InitWeeksCache();
    InitSharedFileList();
    ShowReports(LoadWeeksCache());
    // Copied out because SaveWeeksCache loads the cache again and writes over these fields.
    const int shareCount = gWeeksCache.ShareCount;
    const DayNo weekBase = gWeeksCache.WeekBase;
    const int eventCount = gWeeksCache.EventCount;
    FuzzCheck(shareCount >= 0 && shareCount <= kRosterCapacity, "roster count out of range");
    FuzzCheck(eventCount >= 0 && eventCount <= gWeeksCache.EventCapacity,
              "event count out of range");
    const std::string directory = platform::FExpand(kFuzzDataDirectory);
    for (int i = 1; i <= shareCount; ++i) {
      const std::string name = gWeeksCache.Entry(i).Name.Str();
      if (!ShareFileName(name)) continue;
      const std::string path = platform::FExpand(std::string(kFuzzDataDirectory) + name);
      // The expanded path must begin with the data directory in whatever case, go on past it, and
      // hold no further separator. A path ending in SUB\IN.SH3 would meet the first two conditions
      // and fail the last.
      FuzzCheck(path.size() > directory.size() &&
                    SameTextNoCase(std::string_view(path).substr(0, directory.size()), directory) &&
                    path.find_first_of("\\/", directory.size()) == std::string::npos,
                "an accepted roster name leaves the data directory");
    }
    // This copy starts at element 0 of the plain array, while Entry(i) above counts from 1.
    std::vector<RosterEntry> entries(gWeeksCache.Roster.Entries,
                                     gWeeksCache.Roster.Entries + shareCount);
    // The event list is used from index 1, so one element more than the count is copied: with 4
    // events, elements 0 to 4, and events[1] lines up with EventList[1].
    std::vector<EventRecord> events(gWeeksCache.EventList.get(),
                                    gWeeksCache.EventList.get() + eventCount + 1);
    ShowReports(SaveWeeksCache().Shown);
    FuzzCheck(gWeeksCache.Loaded, "a saved cache did not load again");
    FuzzCheck(gWeeksCache.ShareCount == shareCount && gWeeksCache.WeekBase == weekBase,
              "a saved cache loaded to another roster count or week");
    // An empty vector's data() may be null, which memcmp must not be given even for zero bytes, so
    // the count is tested first.
    FuzzCheck(shareCount == 0 || std::memcmp(entries.data(), gWeeksCache.Roster.Entries,
                                             sizeof(RosterEntry) * shareCount) == 0,
              "a saved cache loaded to other roster entries");
    // With no events the copy holds just element 0, and events[1] would lie past its end.
    FuzzCheck(gWeeksCache.EventCount == eventCount &&
                  (eventCount == 0 || std::memcmp(&events[1], &gWeeksCache.EventList[1],
                                                  sizeof(EventRecord) * eventCount) == 0),
              "a saved cache loaded to other events");
  } catch (const FuzzRunEnded&) {
  }
  EndFuzzInput();
  return 0;
}
