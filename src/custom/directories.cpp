#include "custom/directories.h"

#include <memory>
#include <string>

#include "core/profile.h"
#include "custom/customise.h"
#include "platform/console.h"
#include "platform/dos/files.h"
#include "store/share_file.h"
#include "store/weeks_cache.h"
#include "ui/fields.h"
#include "ui/key_reader.h"
#include "ui/menu.h"
#include "ui/popup_menu.h"
#include "ui/prompts.h"
#include "ui/screen.h"
#include "values/text_format.h"

namespace {

constexpr int kItemCount = 5;
constexpr int kBoxRow = 15;
constexpr int kWidestBox = 76;
constexpr int kDirectoryWarningRow = 22;
constexpr int kFileWarningRow = 23;
constexpr int kListWarningRow = 24;
constexpr int kRefusalRow = 21;

// The numbers are at once menu positions and indexes into kFields, whose entry 0 is a filler; a
// new item has to keep both in step.
enum DirectoryItem : int {
  diDataDirectory = 1,
  diWeeksFile,
  diAnalyseList,
  diMoodFile,
  diRelativeFile
};

struct DirectoryField {
  const char* Label;
  int Longest;
};

// The lengths equal the capacities of the profile's strings, and the labels are all 19 characters
// long so that the values line up.
const DirectoryField kFields[kItemCount + 1] = {
    {"", 0},
    {"Data Directory   : ", 50},
    {"Weeks Data File  : ", 12},
    {"Analyse File List: ", 68},
    {"Market Mood File : ", 12},
    {"Relative File    : ", 12},
};

std::string ValueOf(int item) {
  const CustomProfile& edit = gProfile.EditProfile;
  switch (item) {
    case diDataDirectory:
      return WithoutTrailingBlanks(edit.DataDirectory.Str());
    case diWeeksFile:
      return edit.WeeksFileName.Str();
    case diAnalyseList:
      return edit.AnalyseFileList.Str();
    case diMoodFile:
      return edit.MoodFileName.Str();
    default:
      return edit.RelativeFileName.Str();
  }
}

// Why a new weeks file name cannot be used, or nothing: the profile's own
// names, and a file of the data directory that is there but is no weeks
// cache (a share file would be read as the cache, and every start would end
// on it).
std::string WeeksFileRefusal(const std::string& name) {
  if (IsOwnFileName(name, ""))
    return "Weeks Data File " + name + " refused: the profile's own file ";
  const std::string path = gProfile.EditProfile.DataDirectory.Str() + name;
  if (!ShareExists(path) || WeeksCacheFileWhole(path)) return {};
  return "Weeks Data File " + name + " refused: " +
         (ShareFileWhole(path) ? "it is a share file " : "it is no weeks cache file ");
}

// Stores a value typed with Enter, upper-cased; a weeks file name of which
// no character makes a file name leaves the old one, and so does one that is
// refused: the reason is returned.
std::string StoreValue(int item, std::string value) {
  CustomProfile& edit = gProfile.EditProfile;
  value = UpperName(value);
  switch (item) {
    case diDataDirectory:
      edit.DataDirectory = WithoutTrailingBlanks(value);
      break;
    case diWeeksFile: {
      const int length = ValidNameLength(value);
      if (length == 0) break;
      const std::string name = value.substr(0, static_cast<std::size_t>(length));
      if (SameTextNoCase(name, edit.WeeksFileName.View())) break;
      std::string refusal = WeeksFileRefusal(name);
      if (!refusal.empty()) return refusal;
      edit.WeeksFileName = name;
      break;
    }
    case diAnalyseList:
      edit.AnalyseFileList = value;
      break;
    case diMoodFile:
      edit.MoodFileName = value;
      break;
    default:
      edit.RelativeFileName = value;
      break;
  }
  return {};
}

// An empty name counts as present; otherwise the file in the data directory
// must open. True when it is missing (and the warning shows).
bool WarnIfMissing(const PString<12>& name) {
  if (name.Empty()) return false;
  const std::string path = gProfile.EditProfile.DataDirectory.Str() + name.Str();
  if (ShareExists(path)) return false;
  ShowWarning(kFileWarningRow, "File " + path + " does not exist ");
  return true;
}

// A data directory that is not there, or is a file, would stop the next
// start: it is named as soon as it is typed.
void WarnIfNoDirectory() {
  std::string directory = gProfile.EditProfile.DataDirectory.Str();
  while (directory.size() > 1 && (directory.back() == '\\' || directory.back() == '/') &&
         directory[directory.size() - 2] != ':')
    directory.pop_back();
  // The empty test has to come first; with one character, directory[1] reads the string's closing
  // zero, which is allowed.
  if (directory.empty() || directory == "\\" || directory == "/" ||
      (directory.size() <= 3 && directory[1] == ':'))
    return;  // a drive or the root
  platform::SearchRec found;
  const bool there = platform::FindFirst(directory, platform::kAttrAnyFile, found) == 0;
  const bool isFolder = there && (found.Attr & platform::kAttrDirectory) != 0;
  platform::FindClose(found);
  if (isFolder) return;
  const std::string shown = gProfile.EditProfile.DataDirectory.Str();
  ShowWarning(kDirectoryWarningRow,
              "Directory " + shown + (there ? " is not a directory " : " does not exist "));
}

void BuildMenu(MenuDef& menu, int current, const PopUpColourSet& colours) {
  InitMenu(menu, 20, 2, 40, colours);
  menu.Help = &KeyHelpPageOf(KeyHelpScreen::Directories);
  menu.Current = static_cast<std::uint8_t>(current);
  menu.Title = " Directories/Files ";
  for (int i = 1; i <= kItemCount; ++i)
    SetPopUpItem(menu, i, (kFields[i].Label + ValueOf(i)).substr(0, 40), LeaveOnChoice);
  menu.ItemCount = kItemCount;
  menu.Bottom = static_cast<std::uint8_t>(menu.Top + kItemCount - 1);
  menu.LeaveMenu = false;
}

// The field box for the chosen item, in the middle of the screen with the
// label on its top edge; the value changes only when Enter ends the edit.
// Returns why a value was refused, or nothing.
std::string EditItem(const MenuDef& menu, int item) {
  std::string label(kFields[item].Label);
  label = WithoutTrailingBlanks(label.substr(0, label.find(':')));
  const std::string front =
      item == diDataDirectory ? std::string() : gProfile.EditProfile.DataDirectory.Str();
  const int frontLength = static_cast<int>(front.size());
  int width = kFields[item].Longest + frontLength;
  if (width < static_cast<int>(label.size())) width = static_cast<int>(label.size());
  if (width > kWidestBox) width = kWidestBox;
  std::string padded = front;
  padded.resize(static_cast<std::size_t>(width), ' ');
  const int column = CentredFieldBox(kBoxRow, padded, width, menu.NormalColour);
  WriteCentred(kBoxRow - 1, " " + label + " ", menu.NormalColour);
  std::string value = ValueOf(item);
  if (EditText(value, column + frontLength, kBoxRow, width - frontLength, menu.HighlightColour,
               kShadedPlaceholder, KeyClassSet::Of({kcEnter, kcEsc})) != kcEnter)
    return {};
  return StoreValue(item, value);
}

}  // namespace

void EditDirectories(std::uint8_t background, const PopUpColourSet& colours) {
  platform::ClrScr(background);
  auto menu = std::make_unique<MenuDef>();
  int current = 1;
  std::string refusal;
  for (;;) {
    BuildMenu(*menu, current, colours);
    ClearArea(1, menu->Bottom + 2, 80, 25, background);
    HideCursor();
    if (!refusal.empty()) ShowWarning(kRefusalRow, refusal);
    const CustomProfile& edit = gProfile.EditProfile;
    WarnIfNoDirectory();
    if (!WarnIfMissing(edit.WeeksFileName) && !WarnIfMissing(edit.MoodFileName))
      WarnIfMissing(edit.RelativeFileName);
    if (edit.AnalyseFileList.View().find_first_of("\\:") != std::string_view::npos)
      ShowWarning(kListWarningRow, "Analyse List should not contain \\ or : characters ");
    ShowStatusLine(" Position with \x18\x19, ENTER to select, ESC when done ", background,
                   menu->NormalColour);
    GeneralMenuProc(*menu);
    if (menu->LastKeyClass == kcEsc) return;
    current = menu->Current;
    ShowStatusLine(" Edit entry and press ENTER, (ESC to leave unchanged) ", background,
                   menu->NormalColour);
    refusal = EditItem(*menu, current);
  }
}
