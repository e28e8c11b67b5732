/*
 * Finds the share file an option names and runs the options that print to standard output, besides
 * the switch to the emergency customisation. A bare name is matched against the shared file list
 * and gives one file or several candidates; the two ForOption functions print the reason for a
 * failure themselves, so their callers just return 1. Settings are read before the list is filled,
 * since its folder and mask come from the profile.
 */
#include "shell/command_line.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/error_window.h"
#include "core/profile.h"
#include "custom/customise.h"
#include "platform/dos/files.h"
#include "platform/machine.h"
#include "platform/output_text.h"
#include "platform/pstring.h"
#include "shell/startup.h"
#include "store/ascii_import.h"
#include "store/events.h"
#include "store/share_file.h"
#include "store/weeks_cache.h"
#include "ui/file_list.h"

// A first parameter such as "custom" or "C" ends the program after the customisation; "--chart=BP"
// starts with a dash and passes.
void CheckCommandLine(Session& session) {
  std::string first = platform::ParamStr(1).substr(0, 6);
  if (first.empty() || UpCase(static_cast<std::uint8_t>(first[0])) != 'C') return;
  Customise(session, CustomiseMode::Emergency);
  platform::Halt(0);
}

namespace {

// A name without an extension or a folder: one ShareFileNamed looks up.
bool BareName(const std::string& given) {
  // Wildcards count too, so a mask like BP* is handed on as given and not looked up.
  return given.find_first_of("\\/:.*?") == std::string::npos;
}

}  // namespace

// Unlike BuildShareList, this adds no exit entry and does not put the roster's spelling over the
// names.
void LoadAnalyseFileList() {
  LoadFileList(gProfile.LiveDataDirectory.View(), gProfile.ActiveProfile.AnalyseFileList.View(),
               gProfile.LiveWeeksFileName.View(), 0);
}

NamedShare ShareFileNamed(const std::string& given) {
  if (BareName(given)) LoadAnalyseFileList();
  return ShareFileInList(given);
}

// One match gives that entry's name, none gives the name back for the load to judge, and several
// give an empty name with the candidates.
NamedShare ShareFileInList(const std::string& given) {
  if (!BareName(given) || gFileList == nullptr) return {given, {}};
  const std::string wanted = UpperCopy(given);
  std::vector<std::string> matches;
  for (int k = 1; k <= gFileList->Count; ++k) {
    const std::string name = gFileList->Entry(k).Name.Str();
    // Cuts at the last dot: BP.SH3 gives BP, and a name without a dot is compared whole.
    if (name.substr(0, name.rfind('.')) == wanted) matches.push_back(name);
  }
  if (matches.size() == 1) return {matches.front(), {}};
  if (matches.empty()) return {given, {}};
  return {"", matches};
}

std::string NamesSeveralReason(const std::string& what, const std::vector<std::string>& names) {
  std::string listed;
  for (const std::string& name : names) listed += (listed.empty() ? "" : ", ") + name;
  return "names several " + what + " (" + listed + "): give one with its extension";
}

std::string ShareFileForOption(const std::string& given) {
  const NamedShare named = ShareFileNamed(given);
  if (!named.Name.empty()) return named.Name;
  std::fprintf(stderr, "stockwright: %s %s\n", platform::PrintableText(given).c_str(),
               NamesSeveralReason("share files", named.Candidates).c_str());
  return {};
}

std::string ShareUnreadableReason(std::uint16_t ioResult) {
  return ioResult == kShareHeaderIncorrect ? std::string("not a share file")
                                           : ShareResultReason(ioResult);
}

bool LoadShareForOption(ShareData& share, const std::string& name) {
  ShowReports(OpenShareWithWeek(share, name, ShareLoadReport::Quiet));
  if (share.LastIoResult == 0) return true;
  std::fprintf(stderr, "stockwright: %s cannot be read: %s\n",
               platform::PrintableText(name).c_str(),
               ShareUnreadableReason(share.LastIoResult).c_str());
  return false;
}

int RunExportWithoutScreen(const std::string& given) {
  StartWithoutScreen();

  const std::string name = ShareFileForOption(given);
  if (name.empty()) return 1;

  auto share = std::make_unique<ShareData>();
  auto series = std::make_unique<PriceSeries>();
  if (!LoadShareForOption(*share, name)) return 1;
  // Every record is written; the series (which keeps six years) gives the
  // adjusted prices of the days it holds.
  const std::vector<PriceRecord> records(&share->Records[1],
                                         &share->Records[1] + share->RecordCount);
  // AdjustSeries works on the expanded slots, so the expansion comes first.
  ShowReport(ExpandSeries(*share, *series));
  AdjustSeries(*share, *series);

  std::printf("Date,Close,Adjusted\n");
  // Moves forward only, alongside the records, so the walk relies on both being in day order.
  int slot = series->FirstSlot;
  for (const PriceRecord& record : records) {
    const DayNo day = record.Day.Get();
    const Price price = record.Price.Get();
    std::string line = IsoDateText(day) + ",";
    if (price == kClosedPrice) {
      // The closing comma keeps the empty third column.
      std::printf("%sClosed,\n", line.c_str());
      continue;
    }
    line += PriceWithDecimal(price) + ",";
    while (slot < series->LastSlot && series->SlotDay[slot] < day) ++slot;
    // A record older than the first slot, or missing from the series, matches no slot, so its row
    // ends with an empty adjusted value.
    if (series->SlotDay[slot] == day && series->SlotAdjusted[slot] > kClosedPrice)
      line += PriceWithDecimal(series->SlotAdjusted[slot]);
    std::printf("%s\n", line.c_str());
  }
  // A full disk or a closed pipe is known only once the output is flushed.
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    std::fprintf(stderr, "stockwright: the export of %s could not be written\n",
                 platform::PrintableText(name).c_str());
    return 1;
  }
  return 0;
}

int RunListSharesWithoutScreen() {
  ReadSettingsWithoutScreen(DataUse::ReadOnly);
  LoadAnalyseFileList();
  for (int k = 1; k <= gFileList->Count; ++k)
    std::printf("%s\n", platform::PrintableText(gFileList->Entry(k).Name.Str()).c_str());
  return 0;
}
