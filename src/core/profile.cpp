/*
 * Keeps the user's settings as one fixed-size record, read and written as raw bytes, with built-in
 * defaults to fall back on when the stored record cannot be used. A load checks size, version and
 * names, then copies the data directory and weeks file name into the live settings. The functions
 * share gProfile, and its defaults must be built before a load, which takes values from them. Plot
 * lines are held in a short and a long form, and a flag in the record tells a load which one
 * counts.
 */
#include "core/profile.h"

#include <cstring>
#include <string_view>

#include "core/error_window.h"
#include "core/managed_file.h"
#include "platform/console.h"
#include "platform/dos/files.h"
#include "platform/program_version.h"
#include "values/calendar.h"

ProfileState gProfile;

namespace {

constexpr const char* kNoticeText = "Stockwright - technical analysis for private investors";

// Default plot lines: type, period, unit, colour, display.
constexpr ShortPlotLine kDefaultEgaLines[kPlotLines] = {
    {1, 1, 1, 15, 1}, {2, 5, 1, 13, 1}, {2, 20, 1, 12, 1}, {2, 50, 1, 11, 1},
    {3, 3, 1, 13, 2}, {7, 5, 1, 14, 2}, {5, 20, 1, 0, 2},  {8, 3, 1, 14, 2},
};
// Types, periods and units match the EGA table row by row; only colours and display values differ,
// with colours kept within 0 to 3.
constexpr ShortPlotLine kDefaultCgaLines[kPlotLines] = {
    {1, 1, 1, 3, 1}, {2, 5, 1, 3, 3}, {2, 20, 1, 1, 1}, {2, 50, 1, 2, 1},
    {3, 3, 1, 1, 2}, {7, 5, 1, 3, 2}, {5, 20, 1, 2, 2}, {8, 3, 1, 3, 2},
};
constexpr std::int8_t kDefaultEgaPalette[16] = {0,  1,  2,  3,  4,  5,  20, 7,
                                                56, 57, 58, 59, 60, 61, 62, 63};
// Six values are given; the language fills the other ten with zero, and copying the whole array
// carries those zeros into the record.
constexpr std::uint8_t kDefaultEgaGraphColours[16] = {9, 15, 0, 0, 10, 12};
constexpr std::uint8_t kDefaultCgaGraphColours[16] = {7, 3, 3, 2, 1, 2};

void ApplyProfile() {
  const CustomProfile& p = gProfile.ActiveProfile;
  gProfile.LiveDataDirectory = p.DataDirectory.View();
  gProfile.LiveWeeksFileName = p.WeeksFileName.View();
}

// The characters a DOS file name may hold: letters (either case), digits
// and @ ! # $ % & ' ( ) - . ^ _ ` { } ~.
bool IsNameCharacter(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("@!#$%&'()-.^_`{}~").find(c) != std::string_view::npos;
}

// A length within the field and only name characters; a directory may also
// hold separators and a drive letter's colon.
template <std::size_t N>
bool HoldsAName(const PString<N>& text, bool directory) {
  // The length byte comes from the file, so a damaged one, say 200 in a 50-character field, is
  // refused before the text is looked at.
  if (text.Length > N) return false;
  std::string_view name = text.View();
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (IsNameCharacter(c)) continue;
    if (directory && (c == '\\' || c == '/')) continue;
    if (directory && c == ':' && i == 1 && IsNameCharacter(name[0])) continue;
    return false;
  }
  return true;
}

// Whether the directory and file names of a loaded record are names at all:
// a damaged record would have the program make folders and files of junk.
bool NamesAreUsable(const CustomProfile& p) {
  // An empty text passes HoldsAName, so the weeks file name, which must be present, is tested for
  // that separately. AnalyseFileList is not checked: its default *.* would fail on the asterisks.
  return HoldsAName(p.DataDirectory, true) && HoldsAName(p.WeeksFileName, false) &&
         !p.WeeksFileName.Empty() && HoldsAName(p.MoodFileName, false) &&
         HoldsAName(p.RelativeFileName, false);
}

void WarnDamagedProfile(std::uint16_t error) {
  ShowErrorWindow(svWarning, error, kProfileFileName, ErrorAdvice::Customise);
}

// Reads SWCUSTOM.PRF into the active profile; false when it cannot be used.
bool LoadProfileFile() {
  ManagedFile file;
  OpenManaged(mmRead, file, kProfileFileName, 0);
  if (file.ErrorCode != 0) return false;  // no profile yet: silently the defaults
  std::uint32_t size = ManagedFileSize(file);
  bool loaded = false;
  if (file.ErrorCode == 0 && (size == kProfileBytes || size == kShortProfileBytes)) {
    std::size_t done = 0;
    // Reads straight over the active profile, so a failed read can leave it half filled;
    // LoadProfile then replaces the whole record. The 370-byte form ends just before
    // LongPeriodsFlag and leaves everything from there on as the caller set it.
    ReadWriteManaged(file, &gProfile.ActiveProfile, size, done);
    loaded = file.ErrorCode == 0 && done == size;
  }
  // Taken before the close, which works on the same record. It is 0 when only the size was wrong.
  std::uint16_t error = file.ErrorCode;
  CloseManaged(file);
  if (!loaded) WarnDamagedProfile(error);
  return loaded;
}

void LoadProfile() {
  CustomProfile& active = gProfile.ActiveProfile;
  const CustomProfile& defaults = gProfile.DefaultProfile;
  // Prepares for a 370-byte file, which does not reach these fields: the flag stays 0, so the long
  // lines are built from the short ones, and the printer settings keep their defaults.
  std::memset(&active, 0, sizeof active);
  active.PrinterProtocol = defaults.PrinterProtocol;
  active.PrinterPort = defaults.PrinterPort;
  active.PrinterBlackOnly = defaults.PrinterBlackOnly;
  bool usable = LoadProfileFile() && active.ProfileVersion.Get() == kProfileVersion;
  if (usable && !NamesAreUsable(active)) {
    WarnDamagedProfile(0);
    usable = false;
  }
  if (!usable) active = defaults;
  // Flag 0 means every period fits in a byte, so the short lines lose nothing. With the flag set
  // they may hold cut periods, and the long lines are used as read.
  if (active.LongPeriodsFlag.Get() == 0) {
    ShortToLongLines(active.EgaPlotLinesShort, active.EgaPlotLines);
    ShortToLongLines(active.CgaPlotLinesShort, active.CgaPlotLines);
  }
}

bool SaveProfile(CustomProfile& profile) {
  // Brings the short lines up to date in the caller's own record before it is written. Both calls
  // share one flag, so a long period in either set marks the whole record.
  LongToShortLines(profile.EgaPlotLines, profile.EgaPlotLinesShort, profile.LongPeriodsFlag);
  LongToShortLines(profile.CgaPlotLines, profile.CgaPlotLinesShort, profile.LongPeriodsFlag);
  ManagedFile file;
  OpenManaged(mmReplace, file, kProfileFileName, svError);
  std::size_t done = 0;
  ReadWriteManaged(file, &profile, sizeof profile, done);
  CloseManaged(file);
  // Judged after the close, because the replacement is completed there and can still fail.
  return file.ErrorCode == 0 && done == sizeof profile;
}

// The program's own file name without folder and extension.
std::string ProgramName() {
  std::string path = platform::ParamStr(0);
  // The colon counts as a separator too, so C:PLOT.EXE gives PLOT just as C:\SW\PLOT.EXE does.
  std::size_t slash = path.find_last_of("/\\:");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::size_t dot = name.find('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

void ResetProfile() {
  std::memset(&gProfile.ActiveProfile, 0, sizeof(CustomProfile));
  std::memset(&gProfile.DefaultProfile, 0, sizeof(CustomProfile));
  std::memset(&gProfile.SavedProfile, 0, sizeof(CustomProfile));
  std::memset(&gProfile.EditProfile, 0, sizeof(CustomProfile));
  // The same two names BuildDefaultProfile sets, written out here because the zeroed records hold
  // none.
  gProfile.LiveDataDirectory = "\\SHARES\\DATA\\";
  gProfile.LiveWeeksFileName = "SHWEEKS3.BIN";
  gProfile.CustomAdvice.clear();
}

void BuildDefaultProfile(CustomProfile& p) {
  std::memset(&p, 0, sizeof p);
  p.ProfileVersion.Set(kProfileVersion);
  p.DataDirectory = "\\SHARES\\DATA\\";
  p.WeeksFileName = "SHWEEKS3.BIN";
  p.RelativeFileName = "FTSE.SH3";
  p.AnalyseFileList = "*.*";
  p.EgaPalette.Count = 16;
  std::memcpy(p.EgaPalette.Colours, kDefaultEgaPalette, sizeof kDefaultEgaPalette);
  std::memcpy(p.EgaGraphColours, kDefaultEgaGraphColours, sizeof kDefaultEgaGraphColours);
  std::memcpy(p.EgaPlotLinesShort, kDefaultEgaLines, sizeof kDefaultEgaLines);
  p.CgaGraphMode = 1;
  std::memcpy(p.CgaGraphColours, kDefaultCgaGraphColours, sizeof kDefaultCgaGraphColours);
  std::memcpy(p.CgaPlotLinesShort, kDefaultCgaLines, sizeof kDefaultCgaLines);
  p.TextColours = kBuiltInTextScheme;
  p.PrinterProtocol = 0;
  p.PrinterPort = 1;
  p.PrinterBlackOnly = 1;
  ShortToLongLines(p.EgaPlotLinesShort, p.EgaPlotLines);
  ShortToLongLines(p.CgaPlotLinesShort, p.CgaPlotLines);
}

bool AccessProfile(ProfileAccess access) {
  // A save returns before the apply step, so the live settings stay as they were. A read returns
  // true even when it fell back to the defaults.
  if (access == ProfileAccess::Write) return SaveProfile(gProfile.ActiveProfile);
  if (access == ProfileAccess::Read) LoadProfile();
  ApplyProfile();
  return true;
}

bool SaveStoredProfile() { return SaveProfile(gProfile.SavedProfile); }

bool IsOwnFileName(std::string_view name, std::string_view weeksFile) {
  const std::string upper = UpperCopy(name);
  for (std::string_view own : {weeksFile, std::string_view(kProfileFileName)}) {
    // An empty name would give an empty base, and a file called just .TMP or .BAK would then
    // match.
    if (own.empty()) continue;
    const std::string whole = UpperCopy(own);
    // For SHWEEKS3.BIN the base is SHWEEKS3, so both SHWEEKS3.TMP and SHWEEKS3.BIN.TMP match. A
    // name without a dot is its own base.
    const std::string base = whole.substr(0, whole.rfind('.'));
    if (upper == whole) return true;
    for (const char* ext : {".TMP", ".BAK"})
      if (upper == base + ext || upper == whole + ext) return true;
  }
  return false;
}

bool IsProgramOwnFile(std::string_view name) {
  return IsOwnFileName(name, gProfile.LiveWeeksFileName.View());
}

void ShortToLongLines(const ShortPlotLine (&from)[kPlotLines], PlotLine (&to)[kPlotLines]) {
  for (int i = 0; i < kPlotLines; ++i) {
    to[i].GraphType = from[i].GraphType;
    to[i].Period.Set(from[i].Period);
    to[i].PeriodUnit = from[i].PeriodUnit;
    to[i].LineColour = from[i].LineColour;
    to[i].LineDisplay = from[i].LineDisplay;
  }
}

void LongToShortLines(const PlotLine (&from)[kPlotLines], ShortPlotLine (&to)[kPlotLines],
                      LeU16& longPeriodsFlag) {
  bool longPeriod = false;
  for (int i = 0; i < kPlotLines; ++i) {
    to[i].GraphType = from[i].GraphType;
    std::uint16_t period = from[i].Period.Get();
    if (period > 255) longPeriod = true;
    // A period of 300 is stored as 255 here; the long line still holds 300, and the flag makes the
    // next load use it.
    to[i].Period = static_cast<std::uint8_t>(period > 255 ? 255 : period);
    to[i].PeriodUnit = from[i].PeriodUnit;
    to[i].LineColour = from[i].LineColour;
    to[i].LineDisplay = from[i].LineDisplay;
  }
  // The flag is only ever raised here, so a second call with short periods does not undo what the
  // first one found.
  if (longPeriod && longPeriodsFlag.Get() == 0) longPeriodsFlag.Set(1);
}

std::string DataDirectoryAdvice() {
  const std::string advice =
      " Please use \" " + ProgramName() + " CUSTOM <directory> \" to give another data directory ";
  // The fixed text takes 67 characters, so a program name of up to 13 fits uncut.
  return advice.substr(0, 80);
}

void ProfileStartUp(LeftoverSaves leftovers) {
  // The window texts are set first because the date check and the load below may already show an
  // error window.
  std::string advice =
      " Please use \" " + ProgramName() + " CUSTOM \" to correct the error and try again ";
  gProfile.CustomAdvice = advice.substr(0, 80);
  gErrorWindow.ErrorBanner = std::string(kProgramTitle) + "   " + std::string(kProgramVersion) +
                             "   Reference: " + std::string(kProgramReference);
  gErrorWindow.NoticeLine = kNoticeText;
  gErrorWindow.ErrorWindowOff = false;

  if (DateToDayNo(1, 7, 92) > Today()) {
    ShowErrorWindow(svFatal, 0, "The date is incorrectly set on this computer",
                    ErrorAdvice::CorrectDate);
  }

  BuildDefaultProfile(gProfile.DefaultProfile);
  // A save of the profile cut short is put right before it is read.
  const auto whole = [](const std::string& path) { return FileSizeOf(path) == kProfileBytes; };
  const std::string profileName = kProfileFileName;
  if (leftovers == LeftoverSaves::PutRight) {
    // Only a full 1024-byte file counts as whole, the size SaveProfile writes; a leftover of 370
    // bytes does not.
    RecoverReplacedFile(profileName, whole);
    RecoverEarlierLeftovers(
        profileName.substr(0, profileName.rfind('.')), {profileName},
        [&](const std::string&, const std::string& path) { return whole(path); });
  }
  AccessProfile(ProfileAccess::Read);
  // Copied after the load, so both start equal to what is in use, which is the defaults when the
  // file was not usable.
  gProfile.SavedProfile = gProfile.ActiveProfile;
  gProfile.EditProfile = gProfile.ActiveProfile;
}
