// Writes a demo installation into the start folder, for a first look at the
// program: a profile that names the index as the market mood file, eight
// share price files with over five years of daily closes and a few corporate
// events, and a weeks cache with those shares as its roster and the current
// week's prices typed so far. Everything goes through the program's own
// store, so the files are what the program itself writes; the prices come
// from fixed seeds and are the same again for the same date.
//
//   make_demo [OPTIONS]     the program's own options; --today and --root count
//
// A start folder that already holds a profile, or whose data directory
// exists, is left as it is.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <system_error>
#include <vector>

#include "core/error_window.h"
#include "core/profile.h"
#include "platform/cp437.h"
#include "platform/dos/files.h"
#include "platform/machine.h"
#include "platform/options.h"
#include "platform/rounding.h"
#include "platform/video.h"
#include "store/events.h"
#include "store/share_file.h"
#include "store/weeks_cache.h"
#include "ui/file_list.h"
#include "ui/screen.h"
#include "ui/text_scheme.h"
#include "values/calendar.h"
#include "values/event_record.h"

namespace {

// Weeks of history before the current week: a little over five years, which
// leaves most of a year of weekly roll-overs before a share file is full
// (1570 trading days).
constexpr int kHistoryWeeks = 270;
constexpr double kTradingDaysPerYear = 250.0;
// How strongly a path is drawn back to its trend each day: a half-life of
// about four months, so that spells away from the trend run their course.
constexpr double kTrendPull = 0.006;
constexpr double kLowestPence = 0.5;
constexpr double kHighestPence = 6500.0;
constexpr int kBoughtShares = 2000;

// A trading day of the demo's calendar: week 0 is the first week of the
// history, week kHistoryWeeks the current one; weekday 1 is Monday.
struct WhenDay {
  int Week;
  int Weekday;
};

// The level a path is drawn to at a week; between two points it moves
// evenly in proportion.
struct TrendPoint {
  int Week;
  double Pence;
};

// A stretch of trading days with its own drift (a year, as a fraction) and
// volatility (a multiple of the path's own).
struct Spell {
  int Days;
  double Drift;
  double VolatilityScale;
};

// A spell set on the path from a week on, whatever the random spells say.
struct ForcedSpell {
  int Week;
  Spell What;
};

// One corporate event. Dividends, rights, scrips and consolidations have an
// announcement (the pending record) and an ex day; the others only a day.
struct EventPlan {
  std::uint8_t Kind;
  WhenDay Day;
  WhenDay Announced = {-1, 0};
  double Amount = 0;  // dividend in pence; rights price as a part of the price announced on
  int NewShares = 0;
  int OldShares = 0;
  double Reaction = 0;  // the price's move on the announcement, as a log
};

struct DemoShare {
  std::string FileName;
  std::uint64_t Seed = 0;
  double Volatility = 0;  // a year, in ordinary times
  double Beta = 0;        // how much of the index's moves the share follows
  std::vector<TrendPoint> Trend;
  std::vector<ForcedSpell> Forced;
  std::vector<EventPlan> Events;
  int GapWeek = -1;  // a week whose Tuesday to Thursday have no price (the user was away)
};

// SplitMix64: small, and the same numbers on every machine.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
  double Normal() {
    const double u1 = 1.0 - Uniform();  // never 0
    const double u2 = Uniform();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
  }

 private:
  std::uint64_t state_;
};

// Rallies, quiet climbs, flat quiet spells, corrections and wild spells.
Spell RandomSpell(Random& random) {
  const double kind = random.Uniform();
  const int days = 15 + static_cast<int>(random.Uniform() * 80);
  if (kind < 0.30) return {days, 0.30, 0.9};
  if (kind < 0.60) return {days, 0.08, 0.6};
  if (kind < 0.75) return {days, 0.0, 0.45};
  if (kind < 0.92) return {days / 2 + 8, -0.40, 1.3};
  return {days / 2 + 8, 0.0, 2.4};
}

int SlotOf(WhenDay when) { return when.Week * 5 + when.Weekday - 1; }

double TrendLogAt(const std::vector<TrendPoint>& trend, double week) {
  if (week <= trend.front().Week) return std::log(trend.front().Pence);
  for (std::size_t i = 1; i < trend.size(); ++i) {
    if (week > trend[i].Week) continue;
    const TrendPoint& a = trend[i - 1];
    const TrendPoint& b = trend[i];
    const double f = (week - a.Week) / (b.Week - a.Week);
    return std::log(a.Pence) + f * (std::log(b.Pence) - std::log(a.Pence));
  }
  return std::log(trend.back().Pence);
}

// Christmas, Boxing Day and New Year's Day, or the Monday and Tuesday that
// stand for them when they fall on a weekend.
bool MarketClosed(DayNo day) {
  std::uint8_t d = 0, m = 0, yy = 0;
  DayNoToDate(day, d, m, yy);
  const int weekday = day - WeekBaseOf(day);
  if (m == 12) return d == 25 || d == 26 || ((d == 27 || d == 28) && weekday <= 2);
  if (m == 1) return d == 1 || ((d == 2 || d == 3) && weekday == 1);
  return false;
}

// The demo's trading days, one a slot from the Monday of week 0.
class DemoCalendar {
 public:
  explicit DemoCalendar(DayNo weekBase)
      : firstMonday_(static_cast<DayNo>(weekBase + 1 - 7 * kHistoryWeeks)) {}
  DayNo DayOf(int slot) const { return static_cast<DayNo>(firstMonday_ + slot / 5 * 7 + slot % 5); }
  // The slot of a day, or of the next day the market is open.
  int OpenSlot(WhenDay when) const {
    int slot = SlotOf(when);
    while (MarketClosed(DayOf(slot))) ++slot;
    return slot;
  }

 private:
  DayNo firstMonday_;
};

// The log of a path drawn to its trend, through random and forced spells,
// for slots 0 .. count - 1; on Closed days it stands still.
std::vector<double> LogPath(const DemoShare& s, const DemoCalendar& calendar, int count) {
  Random random(s.Seed);
  std::vector<double> path(static_cast<std::size_t>(count));
  double x = std::log(s.Trend.front().Pence);
  Spell spell = RandomSpell(random);
  int spellLeft = spell.Days;
  for (int t = 0; t < count; ++t) {
    for (const ForcedSpell& f : s.Forced) {
      if (t != f.Week * 5) continue;
      spell = f.What;
      spellLeft = f.What.Days;
    }
    if (spellLeft-- <= 0) {
      spell = RandomSpell(random);
      spellLeft = spell.Days - 1;
    }
    const double z = random.Normal();
    if (!MarketClosed(calendar.DayOf(t))) {
      const double sigma = s.Volatility * spell.VolatilityScale / std::sqrt(kTradingDaysPerYear);
      const double pull = kTrendPull * (TrendLogAt(s.Trend, t / 5.0) - x);
      x += spell.Drift / kTradingDaysPerYear + pull + sigma * z;
    }
    path[static_cast<std::size_t>(t)] = x;
  }
  return path;
}

EventRecord MakeRecord(std::uint8_t kind, std::uint16_t value1, int value2, int value3) {
  EventRecord record{};
  record.Code = kind;
  record.Value1.Set(value1);
  record.Value2.Set(static_cast<std::int16_t>(value2));
  record.Value3.Set(static_cast<std::int16_t>(value3));
  return record;
}

// A dividend's record: the amount times a scale that keeps two decimals.
EventRecord DividendRecord(double pence) {
  const int scale = pence <= 32.0 ? 1000 : 100;
  return MakeRecord(ekDividend, NearestValue(pence * scale), scale, 2500);
}

Price ToPrice(double pence) {
  return NearestValue(std::clamp(pence, kLowestPence, kHighestPence) * 10.0);
}

// An event's record as far as its plan gives it; a rights issue's price and
// a purchase's value come from the price on the day.
EventRecord PlannedRecord(const EventPlan& plan) {
  if (plan.Kind == ekDividend) return DividendRecord(plan.Amount);
  return MakeRecord(plan.Kind, 0, plan.NewShares, plan.OldShares);
}

// The share's closes from slot 0 to the last, with its events applied to
// them and their records added to the share in day order. The index's own
// log path is what the share follows by its beta (none for the index).
std::vector<Price> MakeCloses(const DemoShare& s, const DemoCalendar& calendar, int count,
                              const std::vector<double>& index, ShareData& share) {
  const std::vector<double> own = LogPath(s, calendar, count);
  std::vector<EventRecord> records;
  for (const EventPlan& plan : s.Events) records.push_back(PlannedRecord(plan));
  std::vector<Price> closes(static_cast<std::size_t>(count));
  double factor = 1.0;  // what the events so far have done to the price
  double reactions = 0.0;
  for (int t = 0; t < count; ++t) {
    const auto at = static_cast<std::size_t>(t);
    for (const EventPlan& plan : s.Events)
      if (plan.Announced.Week >= 0 && calendar.OpenSlot(plan.Announced) == t)
        reactions += plan.Reaction;
    double pence = std::exp(own[at] + s.Beta * (index[at] - index[0]) + reactions) * factor;
    for (std::size_t e = 0; e < s.Events.size(); ++e) {
      const EventPlan& plan = s.Events[e];
      EventRecord& record = records[e];
      if (plan.Kind == ekRights && calendar.OpenSlot(plan.Announced) == t)
        record.Value1.Set(ToPrice(std::round(pence * plan.Amount)));
      if (calendar.OpenSlot(plan.Day) != t) continue;
      const double oldShares = plan.OldShares, newShares = plan.NewShares;
      double after = pence;
      if (plan.Kind == ekDividend) after = pence - plan.Amount;
      if (plan.Kind == ekRights)
        after =
            (pence * oldShares + newShares * record.Value1.Get() / 10.0) / (oldShares + newShares);
      if (plan.Kind == ekScrip) after = pence * oldShares / (oldShares + newShares);
      if (plan.Kind == ekConsolidation) after = pence * oldShares / newShares;
      if (plan.Kind == ekBought) {
        // The value typed is the total in pounds, held in tenths.
        record =
            MakeRecord(ekBought, static_cast<std::uint16_t>(ToPrice(pence) * kBoughtShares / 100),
                       kBoughtShares, 10);
      }
      factor *= after / pence;
      pence = after;
    }
    closes[at] = ToPrice(pence);
  }
  for (std::size_t e = 0; e < s.Events.size(); ++e) {
    const EventPlan& plan = s.Events[e];
    if (plan.Announced.Week >= 0)
      InsertEvent(share, records[e], kEventPending,
                  calendar.DayOf(calendar.OpenSlot(plan.Announced)));
    InsertEvent(share, records[e], 0, calendar.DayOf(calendar.OpenSlot(plan.Day)));
  }
  return closes;
}

// Two dividends a year, the final and the interim, each announced three
// weeks before it goes ex on a Monday; the last goes ex in week lastEx and
// those before every 26 weeks back, smaller by growth a year.
void AddDividends(DemoShare& s, int lastEx, double interim, double final, double growth) {
  for (int k = 0; lastEx - 26 * k - 3 >= 1; ++k) {
    const int exWeek = lastEx - 26 * k;
    const double amount = (k % 2 == 0 ? final : interim) / std::pow(growth, k / 2);
    EventPlan plan{ekDividend, {exWeek, 1}, {exWeek - 3, 2}};
    plan.Amount = std::round(amount * 20.0) / 20.0;  // in steps of 0.05p
    s.Events.push_back(plan);
  }
}

DemoShare Share(const char* fileName, std::uint64_t seed, double volatility, double beta) {
  DemoShare share;
  share.FileName = fileName;
  share.Seed = seed;
  share.Volatility = volatility;
  share.Beta = beta;
  return share;
}

std::vector<DemoShare> DemoShares() {
  // The index first: the roster leads with it, and the shares follow it.
  DemoShare index = Share("FTSE.SH3", 1001, 0.13, 0.0);
  index.Trend = {{0, 2350}, {80, 2800}, {140, 2550}, {200, 3000}, {kHistoryWeeks, 3350}};
  index.Forced = {{118, {30, -1.6, 1.8}}, {124, {25, 0.0, 2.0}}, {232, {15, -1.2, 1.5}}};

  // A brewer: a steady climb, and a dividend twice a year; its final was
  // announced this week and goes ex in three weeks.
  DemoShare alderton = Share("ALDERTON.SH3", 2002, 0.17, 0.6);
  alderton.Trend = {{0, 310}, {150, 380}, {kHistoryWeeks, 470}};
  AddDividends(alderton, kHistoryWeeks + 3, 4.2, 9.5, 1.06);

  // A miner: wild swings; its results are due in two weeks.
  DemoShare bracken = Share("BRACKEN.SH3", 3003, 0.42, 1.3);
  bracken.Trend = {{0, 145}, {70, 90}, {150, 260}, {220, 180}, {kHistoryWeeks, 230}};
  bracken.Forced = {{60, {20, 0.0, 2.5}}, {205, {30, -0.2, 2.2}}};
  bracken.Events = {{ekFinalsNews, {kHistoryWeeks + 2, 4}}};

  // An engineer that fell on hard times and raised money: a 1 for 4 rights
  // issue at a deep discount.
  DemoShare calder = Share("CALDER.SH3", 4014, 0.26, 1.0);
  calder.Trend = {{0, 240}, {100, 175}, {150, 160}, {kHistoryWeeks, 190}};
  calder.Forced = {{140, {25, -0.8, 1.6}}};
  calder.Events = {{ekRights, {153, 1}, {150, 2}, 0.62, 1, 4, -0.10}};

  // A retailer whose shares sank to pennies, were consolidated 1 for 10 and
  // recovered.
  DemoShare dunmore = Share("DUNMORE.SH3", 5005, 0.38, 0.9);
  dunmore.Trend = {{0, 32}, {120, 14}, {200, 9}, {kHistoryWeeks, 15}};
  dunmore.Events = {{ekConsolidation, {210, 1}, {206, 2}, 0, 1, 10, 0.04}};

  // A bank: quiet, with a final dividend above 32p.
  DemoShare elmstead = Share("ELMSTEAD.SH3", 6006, 0.15, 1.1);
  elmstead.Trend = {{0, 480}, {120, 430}, {kHistoryWeeks, 560}};
  AddDividends(elmstead, kHistoryWeeks - 8, 12.5, 35.0, 1.05);

  // An airline: a crash and a slow recovery, during which the user bought.
  DemoShare kestrel = Share("KESTREL.SH3", 7007, 0.33, 1.2);
  kestrel.Trend = {{0, 120}, {160, 150}, {200, 75}, {kHistoryWeeks, 105}};
  kestrel.Forced = {{168, {12, -6.0, 3.0}}};
  kestrel.Events = {{ekBought, {215, 3}}};

  // Property: a 1 for 2 scrip issue, and a week the user was away.
  DemoShare marlow = Share("MARLOW.SH3", 8008, 0.22, 0.8);
  marlow.Trend = {{0, 190}, {90, 260}, {180, 210}, {kHistoryWeeks, 300}};
  marlow.Events = {{ekScrip, {100, 1}, {95, 2}, 0, 1, 2, 0.02}};
  marlow.GapWeek = 240;

  return {index, alderton, bracken, calder, dunmore, elmstead, kestrel, marlow};
}

// When the program ends early (a window waiting for a key that a run without
// keys never gets), the screen tells why.
void ReportUnfinished(int exitCode) {
  if (exitCode == 0) return;
  std::fprintf(stderr, "make_demo: stopped (exit code %d); the screen shows:\n", exitCode);
  for (int row = 1; row <= 25; ++row) {
    std::string line;
    for (int column = 1; column <= 80; ++column)
      line += platform::Cp437ToUtf8(platform::gVideo.Text[CellOffset(column, row)]);
    line.erase(line.find_last_not_of(' ') + 1);
    if (!line.empty()) std::fprintf(stderr, "  %s\n", line.c_str());
  }
}

// A profile in the start folder, or a data directory where the default
// profile looks: somebody's installation, not to be written over.
bool HoldsInstallation() {
  CustomProfile defaults;
  BuildDefaultProfile(defaults);
  std::error_code ignored;
  return std::filesystem::exists(platform::HostPath(kProfileFileName), ignored) ||
         std::filesystem::exists(platform::HostPath(defaults.DataDirectory.Str()), ignored);
}

bool WriteShares(const std::vector<DemoShare>& demo) {
  const DayNo weekBase = WeekBaseOf(Today());
  const DemoCalendar calendar(weekBase);
  // Every day up to today, but no further than the current week's Friday.
  const int lastSlot =
      std::min(SlotOf({kHistoryWeeks, 5}), SlotOf({kHistoryWeeks, 1}) + (Today() - weekBase - 1));
  const int count = lastSlot + 1;
  const std::vector<double> index = LogPath(demo.front(), calendar, count);

  // The roster starts empty, as a new installation's cache does; saving it
  // gives the cache its event list.
  std::memset(&gWeeksCache.Roster, 0, sizeof gWeeksCache.Roster);
  gWeeksCache.Roster.Header.Version.Set(3);
  gWeeksCache.Roster.Header.WeekBase.Set(weekBase);
  gWeeksCache.ShareCount = 0;
  gWeeksCache.EventCount = 0;
  ShowReports(SaveWeeksCache().Shown);
  gWeeksCache.EventCount = 1;  // the list of a new week: index 1 is never filled

  for (const DemoShare& s : demo) {
    auto share = std::make_unique<ShareData>();
    share->Header.MoodFlag.Set(1);
    share->Header.Name = s.FileName;
    const std::vector<Price> closes = MakeCloses(s, calendar, count, index, *share);
    int n = 0, history = 0;
    for (int t = 0; t < count; ++t) {
      const int week = t / 5, weekday = t % 5 + 1;
      if (week == s.GapWeek && weekday >= 2 && weekday <= 4) continue;
      const DayNo day = calendar.DayOf(t);
      ++n;
      share->Records[n].Day.Set(day);
      share->Records[n].Price.Set(MarketClosed(day) ? kClosedPrice : closes[t]);
      if (day <= weekBase) history = n;
    }
    // The file holds the weeks before this one; this week's prices are
    // typed into the cache. Its roster entry takes them, and the events
    // about the week, from the share with the week laid over it.
    share->RecordCount = static_cast<std::uint16_t>(history);
    ShowReport(SaveShare(*share, s.FileName));
    if (share->LastIoResult != 0) return false;
    share->RecordCount = static_cast<std::uint16_t>(n);
    const int entry = ++gWeeksCache.ShareCount;
    gWeeksCache.Entry(entry) = RosterEntry{};
    gWeeksCache.Entry(entry).Name = s.FileName;
    FillEntryFromShare(*share, entry);
    ShowReport(LinkWeekEvents(*share, entry));
  }
  ShowReports(SaveWeeksCache().Shown);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  platform::PlatformOptions options;
  std::string message;
  const platform::ParseOutcome outcome = platform::ParseCommandLine(argc, argv, options, message);
  if (outcome != platform::ParseOutcome::Run) {
    std::fprintf(stderr,
                 "usage: make_demo [the program's options: --today=YYYY-MM-DD, --root=DIR]\n");
    return outcome == platform::ParseOutcome::PrintedAndExit ? 0 : 2;
  }
  // A run without keys: any window that waits for one ends it.
  options.Headless = true;
  options.KeysFile = "/dev/null";
  if (int refused = platform::StartMachine(options, message); refused != 0) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return refused;
  }
  platform::AddExitProcedure(ReportUnfinished);
  InitScreen();
  CalendarStartUp();
  InitWeeksCache();
  InitSharedFileList();
  if (HoldsInstallation()) platform::Halt(0);

  ProfileStartUp();
  // The index is the default profile's relative file and the mood file too.
  std::vector<DemoShare> demo = DemoShares();
  demo.front().FileName = gProfile.ActiveProfile.RelativeFileName.Str();
  gProfile.ActiveProfile.MoodFileName = demo.front().FileName;
  AccessProfile(ProfileAccess::Write);
  AccessProfile(ProfileAccess::Apply);
  const std::string dataDirectory = platform::HostPath(gProfile.LiveDataDirectory.Str());
  std::error_code error;
  std::filesystem::create_directories(dataDirectory, error);
  if (error) {
    std::fprintf(stderr, "make_demo: cannot make %s: %s\n", dataDirectory.c_str(),
                 error.message().c_str());
    platform::Halt(1);
  }
  if (!WriteShares(demo)) platform::Halt(1);
  std::printf("make_demo: a demo installation, %zu shares and the weeks cache for %s, in %s\n",
              demo.size(), DateText(static_cast<DayNo>(WeekBaseOf(Today()) + 1)).c_str(),
              dataDirectory.c_str());
  platform::Halt(0);
}
