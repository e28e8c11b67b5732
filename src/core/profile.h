// The customisation profile: every user setting in one 1024-byte record,
// stored byte for byte as SWCUSTOM.PRF in the start directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/le_int.h"
#include "platform/pstring.h"
#include "ui/text_scheme.h"
#include "values/limits.h"

enum GraphType : std::uint8_t {
  gtClose = 1,
  gtMovingAverage = 2,
  gtMomentum = 3,
  gtWellesWilder = 4,
  gtRelative = 5,
  gtAcceleration = 6,
  gtPercentChange = 7,
  gtNone = 8,
  gtExponentialMa = 9,
  gtVolatility = 10,
  gtLaggedMovAve = 11,
  gtLaggedChannel = 12,
};

enum PeriodUnit : std::uint8_t { puDay = 1, puWeek = 2 };

// A plot line as the program works with it.
struct PlotLine {
  std::uint8_t GraphType;
  LeU16 Period;  // trading days
  std::uint8_t PeriodUnit;
  std::uint8_t LineColour;
  std::uint8_t LineDisplay;
};
static_assert(sizeof(PlotLine) == 6);

// The older, short storage form: the period in one byte.
struct ShortPlotLine {
  std::uint8_t GraphType;
  std::uint8_t Period;
  std::uint8_t PeriodUnit;
  std::uint8_t LineColour;
  std::uint8_t LineDisplay;
};
static_assert(sizeof(ShortPlotLine) == 5);

struct EgaPaletteRecord {
  std::uint8_t Count;
  std::int8_t Colours[16];
};
static_assert(sizeof(EgaPaletteRecord) == 17);

constexpr std::uint16_t kProfileVersion = 2;
constexpr std::size_t kProfileBytes = 1024;
constexpr std::size_t kShortProfileBytes = 370;

struct CustomProfile {
  LeU16 ProfileVersion;
  PString<50> DataDirectory;
  PString<12> WeeksFileName;
  PString<12> MoodFileName;
  PString<12> RelativeFileName;
  PString<68> AnalyseFileList;
  EgaPaletteRecord EgaPalette;
  std::uint8_t EgaGraphColours[16];
  ShortPlotLine EgaPlotLinesShort[kPlotLines];
  std::uint8_t CgaGraphMode;
  std::uint8_t CgaGraphColours[16];
  ShortPlotLine CgaPlotLinesShort[kPlotLines];
  TextScheme TextColours;
  LeU16 LongPeriodsFlag;
  PlotLine EgaPlotLines[kPlotLines];
  PlotLine CgaPlotLines[kPlotLines];
  std::uint8_t PrinterProtocol;
  std::uint8_t PrinterPort;
  std::uint8_t PrinterBlackOnly;
  std::uint8_t Reserved[553];
};
static_assert(sizeof(CustomProfile) == kProfileBytes);
static_assert(offsetof(CustomProfile, DataDirectory) == 2);
static_assert(offsetof(CustomProfile, WeeksFileName) == 53);
static_assert(offsetof(CustomProfile, MoodFileName) == 66);
static_assert(offsetof(CustomProfile, RelativeFileName) == 79);
static_assert(offsetof(CustomProfile, AnalyseFileList) == 92);
static_assert(offsetof(CustomProfile, EgaPalette) == 161);
static_assert(offsetof(CustomProfile, EgaGraphColours) == 178);
static_assert(offsetof(CustomProfile, EgaPlotLinesShort) == 194);
static_assert(offsetof(CustomProfile, CgaGraphMode) == 234);
static_assert(offsetof(CustomProfile, CgaGraphColours) == 235);
static_assert(offsetof(CustomProfile, CgaPlotLinesShort) == 251);
static_assert(offsetof(CustomProfile, TextColours) == 291);
static_assert(offsetof(CustomProfile, LongPeriodsFlag) == 370);
static_assert(offsetof(CustomProfile, EgaPlotLines) == 372);
static_assert(offsetof(CustomProfile, CgaPlotLines) == 420);
static_assert(offsetof(CustomProfile, PrinterProtocol) == 468);
static_assert(offsetof(CustomProfile, Reserved) == 471);

constexpr const char* kProfileFileName = "SWCUSTOM.PRF";

struct ProfileState {
  CustomProfile ActiveProfile;
  CustomProfile DefaultProfile;
  CustomProfile SavedProfile;
  CustomProfile EditProfile;
  // The live settings the apply step derives from the active profile.
  PString<79> LiveDataDirectory;
  PString<12> LiveWeeksFileName;
  std::string CustomAdvice;
};

extern ProfileState gProfile;

// Every copy zero, the live settings at their start values.
void ResetProfile();

// The defaults, long-form plot lines included.
void BuildDefaultProfile(CustomProfile& profile);

// What AccessProfile does with the active profile.
enum class ProfileAccess {
  Read,   // loads SWCUSTOM.PRF into it and applies it
  Write,  // saves it to SWCUSTOM.PRF
  Apply,  // applies it only
};
// False when a save could not write the file (the managed file has reported
// why).
bool AccessProfile(ProfileAccess access);
// Writes the stored copy (SavedProfile, the file as it is on disk) to
// SWCUSTOM.PRF, leaving the active profile and its unsaved changes alone.
// False when the file could not be written (reported by the managed file).
bool SaveStoredProfile();

// Whether a file name (any case, no folder) is one of the files the program
// keeps for itself: the weeks cache weeksFile (none when empty), the profile,
// or the temporary and backup copies a save makes of either, with .TMP or
// .BAK in place of the extension or after the whole name.
bool IsOwnFileName(std::string_view name, std::string_view weeksFile);
// The same with the weeks cache the live settings name.
bool IsProgramOwnFile(std::string_view name);

void ShortToLongLines(const ShortPlotLine (&from)[kPlotLines], PlotLine (&to)[kPlotLines]);
void LongToShortLines(const PlotLine (&from)[kPlotLines], ShortPlotLine (&to)[kPlotLines],
                      LeU16& longPeriodsFlag);

// The advice of a data directory that cannot be used: the emergency
// customisation with another directory, at most 80 characters.
std::string DataDirectoryAdvice();

// Whether the start puts right a save of the profile cut short (a run that
// may write), or leaves what it finds to the run that does.
enum class LeftoverSaves { PutRight, Leave };

// Start-up work of the profile: the error window texts, the
// system-date check, defaults, loading and the reference copies.
void ProfileStartUp(LeftoverSaves leftovers = LeftoverSaves::PutRight);
