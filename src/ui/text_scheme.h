// The text colour scheme: one attribute for each kind of element on each
// kind of text screen, and the per-screen colour groups the screens draw with.
#pragma once

#include <array>
#include <cstdint>

constexpr int kTextSchemeBytes = 79;
constexpr int kSchemeScreens = 6;
constexpr int kSchemeElements = 13;

// Screens of the scheme.
enum SchemeScreen : int {
  ssMainMenu = 1,
  ssTimeSaver = 2,
  ssDataEntry = 3,
  ssPopUpMenus = 4,
  ssSelectFile = 5,
  ssDateRange = 6,
};

// Elements of a screen.
enum SchemeElement : int {
  seBorder = 1,
  seConfirmation = 2,
  seDisabledEntry = 3,
  seErrorText = 4,
  seFirstLetter = 5,
  seHighlightedText = 6,
  seInstructions = 7,
  seNormalText = 8,
  sePrompts = 9,
  seReverseVideo = 10,
  seSelectionBar = 11,
  seTitleText = 12,
  seUnusedAreas = 13,
};

extern const char* const kSchemeScreenNames[kSchemeScreens + 1];
extern const char* const kScreenElementNames[kSchemeElements + 1];

using TextScheme = std::array<std::uint8_t, kTextSchemeBytes>;
static_assert(sizeof(TextScheme) == kTextSchemeBytes);

// Byte index of element e on screen s.
constexpr int SchemeIndex(int screen, int element) { return 13 * (screen - 1) + element; }

extern const TextScheme kBuiltInTextScheme;

// The member of the entry colours that the scheme never sets.
constexpr std::uint8_t kFixedEntryColour = 0x07;

struct MainMenuColourSet {
  std::uint8_t FirstLetter, SelectionBar, TitleText, UnusedAreas;
};
struct EntryColourSet {
  std::uint8_t Confirmation, ErrorText, HighlightedText, Instructions, NormalText, Prompts, Fixed,
      SelectionBar, TitleText, UnusedAreas;
};
struct DateRangeColourSet {
  std::uint8_t Border, ErrorText, Instructions, NormalText, ReverseVideo;
};
struct TimeSaverColourSet {
  std::uint8_t Border, HighlightedText, Instructions, NormalText, ReverseVideo, TitleText;
};
struct EventsEditorColourSet {
  std::uint8_t Confirmation, HighlightedText, Instructions, NormalText, Prompts, SelectionBar,
      TitleText;
};
struct HistoricColourSet {
  // Background is the data entry screen's unused-areas colour, as is the last member.
  std::uint8_t Background, Confirmation, Fixed, ErrorText, HighlightedText, Instructions,
      NormalText, Prompts, TitleText, UnusedAreas;
};
struct PopUpColourSet {
  std::uint8_t NormalText, FirstLetter, SelectionBar, Border, TitleText, DisabledEntry;
};
struct FileListColourSet {
  // Normal, first letter, selection bar, border, title, highlighted, prompts, reverse.
  std::uint8_t Slot[8];
};

struct TextColourState {
  TextScheme LiveTextScheme;
  MainMenuColourSet MainMenuColours;
  EntryColourSet EntryColours;
  DateRangeColourSet DateRangeColours;
  TimeSaverColourSet TimeSaverColours;
  EventsEditorColourSet EventsEditorColours;
  HistoricColourSet HistoricColours;
  PopUpColourSet PopUpColours;
  FileListColourSet FileListColours;
};

// The colours of a scheme: the scheme itself, live, and every colour group
// filled from it. The run's session keeps the colours in use.
TextColourState ApplyTextScheme(const TextScheme& scheme);
