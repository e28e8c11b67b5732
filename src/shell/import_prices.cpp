#include "shell/import_prices.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/error_window.h"
#include "core/profile.h"
#include "entry/roster_ops.h"
#include "entry/update_prices.h"
#include "platform/machine.h"
#include "platform/output_text.h"
#include "platform/pstring.h"
#include "shell/command_line.h"
#include "shell/startup.h"
#include "store/ascii_import.h"
#include "store/price_import.h"
#include "store/share_file.h"
#include "store/timesaver_state.h"
#include "store/weeks_cache.h"
#include "ui/text_scheme.h"

namespace {

// What the import does with one share of the file.
struct ShareImport {
  std::string Given;  // the name as the file first gives it
  int Entry = 0;      // its roster entry; 0 while it has none
  std::vector<ImportedPrice> Prices;
  std::vector<RefusedLine> Refused;
  std::vector<std::string> Notes;  // large moves, a share file not written
  std::string Skipped;             // why none of its lines are taken, empty when they are
  std::string Added;               // how --create added it to the roster
  bool FileUnwritten = false;      // a dry run added it: its new file is not on disk
  int WeekDays = 0;
  int HistoryDays = 0;
  int AfterWeek = 0;
};

std::string Counted(int count, const std::string& thing) {
  return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

std::string Printable(const std::string& text) { return platform::PrintableText(text); }

std::string RefusedText(const RefusedLine& line) {
  return "rejected " + line.Text + ": " + line.Reason;
}

// The roster entries a name of the file names: the one of that name (any
// case), or, for a name without an extension, those that are it with one.
std::vector<int> RosterEntriesNamed(const std::string& given) {
  const std::string wanted = UpperCopy(given);
  std::vector<int> found;
  for (int i = 1; i <= gWeeksCache.ShareCount; ++i)
    if (UpperCopy(gWeeksCache.Entry(i).Name.View()) == wanted) return {i};
  if (given.find('.') != std::string::npos) return found;
  for (int i = 1; i <= gWeeksCache.ShareCount; ++i) {
    const std::string name = UpperCopy(gWeeksCache.Entry(i).Name.View());
    const std::size_t dot = name.find('.');
    if (dot != std::string::npos && name.substr(0, dot) == wanted) found.push_back(i);
  }
  return found;
}

std::vector<std::string> EntryNames(const std::vector<int>& entries) {
  std::vector<std::string> names;
  for (int entry : entries) names.push_back(gWeeksCache.Entry(entry).Name.Str());
  return names;
}

// The file's prices and refused lines by share, in the order the file first
// names each; refused lines that name no share are left in unnamed.
std::vector<ShareImport> ByShare(const PriceTable& table, std::vector<RefusedLine>& unnamed) {
  std::vector<ShareImport> shares;
  const auto of = [&shares](const std::string& given) -> ShareImport& {
    for (ShareImport& share : shares)
      if (SameTextNoCase(share.Given, given)) return share;
    ShareImport share;
    share.Given = given;
    shares.push_back(std::move(share));
    return shares.back();
  };
  for (const ImportedPrice& price : table.Prices) of(price.Share).Prices.push_back(price);
  for (const RefusedLine& line : table.Refused) {
    if (line.Share.empty())
      unnamed.push_back(line);
    else
      of(line.Share).Refused.push_back(line);
  }
  return shares;
}

// Folds the shares that came to name one roster entry ("BP" and "bp.sh3")
// into the first of them.
void JoinSameEntries(std::vector<ShareImport>& shares) {
  for (std::size_t i = 0; i < shares.size(); ++i) {
    if (shares[i].Entry == 0) continue;
    for (std::size_t k = i + 1; k < shares.size();) {
      if (shares[k].Entry != shares[i].Entry) {
        ++k;
        continue;
      }
      for (ImportedPrice& price : shares[k].Prices) shares[i].Prices.push_back(std::move(price));
      for (RefusedLine& line : shares[k].Refused) shares[i].Refused.push_back(std::move(line));
      shares.erase(shares.begin() + static_cast<long>(k));
    }
  }
}

// The roster entry of each share of the file; --create adds those the roster
// lacks (in name order, so that the roster does not depend on the file's).
void FindEntries(std::vector<ShareImport>& shares, const PriceImportRequest& request) {
  std::vector<ShareImport*> missing;
  for (ShareImport& share : shares) {
    const std::vector<int> entries = RosterEntriesNamed(share.Given);
    if (entries.size() == 1)
      share.Entry = entries.front();
    else if (entries.size() > 1)
      share.Skipped = NamesSeveralReason("shares of the roster", EntryNames(entries));
    else if (!request.Create)
      share.Skipped = "not on the roster (--create adds it)";
    else
      missing.push_back(&share);
  }
  std::sort(missing.begin(), missing.end(), [](const ShareImport* a, const ShareImport* b) {
    return UpperCopy(a->Given) < UpperCopy(b->Given);
  });
  const TextColourState colours = ApplyTextScheme(gProfile.ActiveProfile.TextColours);
  // The directory is read once: a share file added below never changes what a
  // later name finds, as a bare name sorts before those with its extension.
  if (!missing.empty()) LoadAnalyseFileList();
  for (ShareImport* share : missing) {
    const NamedShare named = ShareFileInList(share->Given);
    if (named.Name.empty()) {
      share->Skipped = NamesSeveralReason("share files", named.Candidates);
      continue;
    }
    // A share added a moment ago under its file's name.
    if (const std::vector<int> entries = RosterEntriesNamed(named.Name); entries.size() == 1) {
      share->Entry = entries.front();
      continue;
    }
    if (IsProgramOwnFile(named.Name) || !ShareFileName(named.Name)) {
      share->Skipped = "not a share's file name";
      continue;
    }
    if (gWeeksCache.ShareCount >= kRosterCapacity) {
      share->Skipped = "not added: the roster holds " + std::to_string(kRosterCapacity) + " shares";
      continue;
    }
    const bool exists = ShareExists(gProfile.LiveDataDirectory.Str() + named.Name);
    if (!InsertShare(named.Name, gWeeksCache.ShareCount + 1, colours,
                     request.DryRun ? NewShareFile::InMemory : NewShareFile::Write)) {
      share->Skipped = exists ? "not added: its share file cannot be read"
                              : "not added: its share file cannot be written";
      continue;
    }
    share->Entry = gWeeksCache.ShareCount;
    share->FileUnwritten = !exists && request.DryRun;
    share->Added = exists ? "added to the roster (its share file adopted)"
                          : "added to the roster (a new share file)";
  }
  JoinSameEntries(shares);
}

// The share's prices in day order, one a day: a day the file gives two
// different closes is taken from neither line.
std::vector<ImportedPrice> OneADay(ShareImport& share) {
  std::vector<ImportedPrice> prices = share.Prices;
  std::stable_sort(prices.begin(), prices.end(),
                   [](const ImportedPrice& a, const ImportedPrice& b) { return a.Day < b.Day; });
  std::vector<ImportedPrice> days;
  for (std::size_t i = 0; i < prices.size();) {
    std::size_t end = i + 1;
    bool differ = false;
    for (; end < prices.size() && prices[end].Day == prices[i].Day; ++end)
      differ = differ || prices[end].Close != prices[i].Close;
    if (!differ) {
      days.push_back(prices[i]);
    } else {
      for (std::size_t k = i; k < end; ++k)
        share.Refused.push_back(
            {share.Given, prices[k].Text,
             "another line gives " + IsoDateText(prices[k].Day) + " a different close"});
    }
    i = end;
  }
  return days;
}

// The days outside the current week into the share file: merged, and saved
// unless this is a dry run. True when the roster entry changed.
bool ImportHistory(ShareImport& share, const std::vector<ImportedPrice>& days, bool dryRun) {
  if (days.empty()) return false;
  RosterEntry& entry = gWeeksCache.Entry(share.Entry);
  const std::string name = entry.Name.Str();
  const auto refuseAll = [&](const std::string& reason) {
    for (const ImportedPrice& day : days) share.Refused.push_back({share.Given, day.Text, reason});
  };
  auto data = std::make_unique<ShareData>();
  if (share.FileUnwritten) {
    // The empty file InsertShare would have written.
    data->RecordCount = 0;
    data->Header = ShareHeader{};
    data->LastIoResult = 0;
  } else {
    ShowReport(LoadShare(*data, name));
  }
  if (data->LastIoResult != 0) {
    refuseAll("the share file cannot be read (" + ShareUnreadableReason(data->LastIoResult) + ")");
    return false;
  }
  std::vector<PriceRecord> records(days.size());
  for (std::size_t i = 0; i < days.size(); ++i) {
    records[i].Day.Set(days[i].Day);
    records[i].Price.Set(days[i].Close);
  }
  const PriceMerge merge = MergePricesIntoShare(*data, records);
  if (!merge.Fits) {
    refuseAll("the share file would hold more than " + std::to_string(kHistorySlots) +
              " trading days (Historic Edit deletes old prices)");
    return false;
  }
  if (merge.FirstChanged > 0 && !dryRun) {
    ShowReport(SaveShare(*data, name));
    if (data->LastIoResult != 0) {
      refuseAll("the share file cannot be written (" + ShareResultReason(data->LastIoResult) + ")");
      return false;
    }
  }
  const DayNo weekEnd = static_cast<DayNo>(gWeeksCache.WeekBase + 5);
  share.HistoryDays = static_cast<int>(days.size());
  share.AfterWeek = static_cast<int>(std::count_if(
      days.begin(), days.end(), [weekEnd](const ImportedPrice& day) { return day.Day > weekEnd; }));
  if (merge.FirstChanged == 0) return false;
  // The last price before the week may have changed; prices typed this week
  // stay.
  SetTimeSaverState(entry, tsPriceChanged, merge.FirstChanged);
  FillEntryFromShare(*data, share.Entry, TypedWeek::Keep);
  return true;
}

// The days of the current week into the roster entry as typed prices; a
// large move is taken and noted. True when the entry changed.
bool ImportWeek(ShareImport& share, const std::vector<ImportedPrice>& days) {
  RosterEntry& entry = gWeeksCache.Entry(share.Entry);
  bool changed = false;
  for (const ImportedPrice& day : days) {
    const int index = day.Day - gWeeksCache.WeekBase;
    const int last = entry.LastPrice.Get();
    if (IsLargeMove(last, entry.DayPrice[index - 1].Get(), day.Close))
      share.Notes.push_back(IsoDateText(day.Day) + ": a large move (" +
                            PriceMoveText(last, day.Close) + "), taken");
    changed = StoreTypedPrice(entry, index, day.Close, 5) || changed;
    ++share.WeekDays;
  }
  return changed;
}

// What the import did with the share: a line and the lines under it.
void AddShareLines(const ShareImport& share, std::vector<std::string>& lines) {
  if (!share.Skipped.empty()) {
    const int count = static_cast<int>(share.Prices.size() + share.Refused.size());
    lines.push_back(share.Given + ": " + share.Skipped + ", " + Counted(count, "line") +
                    " skipped");
    return;
  }
  std::string line = gWeeksCache.Entry(share.Entry).Name.Str() + ": ";
  if (!share.Added.empty()) line += share.Added + ", ";
  line += Counted(share.WeekDays, "day") + " into the week, " + std::to_string(share.HistoryDays) +
          " into the history";
  if (share.AfterWeek > 0) line += " (" + std::to_string(share.AfterWeek) + " after this week)";
  if (!share.Refused.empty())
    line += ", " + Counted(static_cast<int>(share.Refused.size()), "line") + " rejected";
  lines.push_back(line);
  for (const std::string& note : share.Notes) lines.push_back("  " + note);
  for (const RefusedLine& refused : share.Refused) lines.push_back("  " + RefusedText(refused));
}

}  // namespace

PriceImportOutcome ImportPriceTable(const PriceTable& table, const PriceImportRequest& request) {
  std::vector<RefusedLine> unnamed;
  std::vector<ShareImport> shares = ByShare(table, unnamed);
  const int rosterBefore = gWeeksCache.ShareCount;
  FindEntries(shares, request);
  bool cacheChanged = gWeeksCache.ShareCount != rosterBefore;

  const DayNo weekBase = gWeeksCache.WeekBase;
  for (ShareImport& share : shares) {
    if (share.Entry == 0) continue;
    std::vector<ImportedPrice> history, week;
    for (const ImportedPrice& day : OneADay(share))
      (day.Day > weekBase && day.Day <= weekBase + 5 ? week : history).push_back(day);
    cacheChanged = ImportHistory(share, history, request.DryRun) || cacheChanged;
    cacheChanged = ImportWeek(share, week) || cacheChanged;
  }

  PriceImportOutcome outcome;
  if (cacheChanged && !request.DryRun) {
    const CacheSave save = SaveWeeksCache();
    ShowReports(save.Shown);
    outcome.CacheSaved = save.Saved;
  }

  // The roster's order, then the shares skipped in the order of their names.
  std::stable_sort(shares.begin(), shares.end(), [](const ShareImport& a, const ShareImport& b) {
    if ((a.Entry == 0) != (b.Entry == 0)) return a.Entry != 0;
    return a.Entry != 0 ? a.Entry < b.Entry : UpperCopy(a.Given) < UpperCopy(b.Given);
  });
  int imported = 0, skipped = 0, rejected = static_cast<int>(unnamed.size());
  for (const ShareImport& share : shares) {
    AddShareLines(share, outcome.Lines);
    if (!share.Skipped.empty()) {
      ++skipped;
      continue;
    }
    ++imported;
    outcome.WeekDays += share.WeekDays;
    outcome.HistoryDays += share.HistoryDays;
    rejected += static_cast<int>(share.Refused.size());
  }
  for (const RefusedLine& line : unnamed) outcome.Lines.push_back(RefusedText(line));
  std::string total = "Total: " + Counted(imported, "share") + ", " +
                      Counted(outcome.WeekDays, "day") + " into the week, " +
                      std::to_string(outcome.HistoryDays) + " into the history, " +
                      Counted(rejected, "line") + " rejected";
  if (skipped > 0) total += ", " + Counted(skipped, "share") + " skipped";
  outcome.Lines.push_back(total);
  if (request.DryRun) outcome.Lines.push_back("Dry run: nothing was written");
  return outcome;
}

int RunPriceImportWithoutScreen(const PriceImportRequest& request) {
  std::string content, message;
  if (!platform::ReadInputFile(request.File, "the price file", content, message)) {
    std::fprintf(stderr, "%s\n", Printable(message).c_str());
    return 1;
  }
  const PriceTable table = ReadPriceTable(content);
  if (!table.Cause.empty()) {
    std::fprintf(stderr, "stockwright: %s: %s\n", Printable(request.File).c_str(),
                 table.Cause.c_str());
    return 1;
  }
  StartWithoutScreen(request.DryRun ? DataUse::DryRun : DataUse::Write);
  const PriceImportOutcome outcome = ImportPriceTable(table, request);
  for (const std::string& line : outcome.Lines) std::printf("%s\n", Printable(line).c_str());
  std::fflush(stdout);
  if (!outcome.CacheSaved) {
    std::fprintf(stderr,
                 "stockwright: the weeks cache was not saved: this week's days and the roster "
                 "are as they were\n");
    return 1;
  }
  return outcome.WeekDays + outcome.HistoryDays > 0 ? 0 : 1;
}
