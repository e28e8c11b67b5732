// Data files for key-script scenarios, written byte by byte in the layouts the
// program reads: version-3 share price files and a version-3 weeks cache with
// a roster, in the start folder's data directory (SHARES/DATA).
#pragma once

#include <string>
#include <vector>

// The day numbers of the scenarios' week: today is Tuesday 22/12/2026, the
// week's base day Sunday 20/12/2026.
constexpr int kScenarioWeekBase = 24461;
constexpr int kScenarioToday = 24463;

struct DayPrice {
  int Day;
  int Price;  // tenths of a penny
};

// Prices on count trading days (Monday to Friday) from the Monday after the
// base day, wandering up and down from the first price.
std::vector<DayPrice> TradingDays(int baseDay, int count, int firstPrice);

// A file of the folder's data directory.
std::string DataFile(const std::string& folder, const std::string& name);

// A share file whose header holds storedName.
void WriteShareFile(const std::string& folder, const std::string& fileName,
                    const std::string& storedName, const std::vector<DayPrice>& prices);
// The bytes of a share file without events whose header holds storedName.
std::string ShareBytes(const std::string& storedName, const std::vector<DayPrice>& prices);

// A roster entry's name and TimeSaver fields.
struct RosterShare {
  std::string Name;
  int SignalRef = 0;
  int SignalDay = 0;
  int ScannedTo = 0;
  int SignalKind = 0;
  bool operator==(const RosterShare&) const = default;
};

void WriteWeeksCache(const std::string& folder, const std::vector<RosterShare>& roster);
// The roster of the folder's weeks cache file.
std::vector<RosterShare> ReadRoster(const std::string& folder);
