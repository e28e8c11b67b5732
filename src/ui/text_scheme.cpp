/*
 * Turns a colour scheme, a flat row of attribute bytes, into the colour groups the text screens
 * draw with, and supplies the built-in scheme. A table of screen, element and attribute fills the
 * built-in bytes, and ApplyTextScheme reads any scheme back through the same SchemeIndex. The
 * names, the table and the groups all rest on the 1-based screen and element numbers, so these
 * must change together.
 */
#include "ui/text_scheme.h"

// Indexed by SchemeScreen, which counts from 1; slot 0 is a filler, and the order must follow the
// enumeration.
const char* const kSchemeScreenNames[kSchemeScreens + 1] = {
    "",
    "Main Menu Screen",
    "Time Saver Option",
    "Data Entry Screen",
    "PopUp Menus",
    "Select File Menu",
    "Choose Date Range",
};

const char* const kScreenElementNames[kSchemeElements + 1] = {
    "",
    "Border",
    "Confirmation",
    "Disabled Entry",
    "Error Text",
    "First Letter",
    "Highlighted Text",
    "Instructions",
    "Normal Text",
    "Prompts",
    "Reverse Video",
    "Selection Bar",
    "Title Text",
    "Unused Areas",
};

namespace {

struct SchemeEntry {
  int Screen, Element;
  // The low four bits are the foreground and bits 4 to 6 the background, so 4Fh is white on red;
  // bit 7 blinks or brightens the background, depending on the adapter's mode.
  std::uint8_t Attribute;
};

// The elements each screen has, in the built-in colours; every other byte
// holds the unused marker CAh.
constexpr SchemeEntry kBuiltInEntries[] = {
    {ssMainMenu, seFirstLetter, 0x74},       {ssMainMenu, seSelectionBar, 0x4F},
    {ssMainMenu, seTitleText, 0x70},         {ssMainMenu, seUnusedAreas, 0x9E},
    {ssTimeSaver, seBorder, 0x70},           {ssTimeSaver, seHighlightedText, 0x2E},
    {ssTimeSaver, seInstructions, 0x30},     {ssTimeSaver, seNormalText, 0x70},
    {ssTimeSaver, seReverseVideo, 0x4E},     {ssTimeSaver, seTitleText, 0x70},
    {ssDataEntry, seConfirmation, 0x74},     {ssDataEntry, seErrorText, 0x4F},
    {ssDataEntry, seHighlightedText, 0x4E},  {ssDataEntry, seInstructions, 0x07},
    {ssDataEntry, seNormalText, 0x0E},       {ssDataEntry, sePrompts, 0x30},
    {ssDataEntry, seReverseVideo, 0x07},     {ssDataEntry, seSelectionBar, 0x70},
    {ssDataEntry, seTitleText, 0x07},        {ssDataEntry, seUnusedAreas, 0x9E},
    {ssPopUpMenus, seBorder, 0x70},          {ssPopUpMenus, seDisabledEntry, 0x78},
    {ssPopUpMenus, seFirstLetter, 0x74},     {ssPopUpMenus, seNormalText, 0x70},
    {ssPopUpMenus, seSelectionBar, 0x0F},    {ssPopUpMenus, seTitleText, 0x70},
    {ssSelectFile, seBorder, 0x70},          {ssSelectFile, seFirstLetter, 0x74},
    {ssSelectFile, seHighlightedText, 0x71}, {ssSelectFile, seNormalText, 0x70},
    {ssSelectFile, sePrompts, 0x74},         {ssSelectFile, seReverseVideo, 0x1F},
    {ssSelectFile, seSelectionBar, 0x0F},    {ssSelectFile, seTitleText, 0x70},
    {ssSelectFile, seUnusedAreas, 0x9E},     {ssDateRange, seBorder, 0x17},
    {ssDateRange, seErrorText, 0x4F},        {ssDateRange, seInstructions, 0x30},
    {ssDateRange, seNormalText, 0x1F},       {ssDateRange, seReverseVideo, 0x70},
};

constexpr TextScheme MakeBuiltInScheme() {
  TextScheme scheme{};
  // The marker goes in first because the entries overwrite only their own bytes; byte 0, which no
  // screen and element pair reaches, keeps it.
  for (auto& b : scheme) b = 0xCA;
  // Data entry error text, screen 3 and element 4, lands at 13 * 2 + 4 = 30; screen 6 with element
  // 13 would give 78, the last byte.
  for (const auto& e : kBuiltInEntries) scheme[SchemeIndex(e.Screen, e.Element)] = e.Attribute;
  return scheme;
}

}  // namespace

// The initialiser is a constant expression, so other static initialisers can already read the
// scheme.
const TextScheme kBuiltInTextScheme = MakeBuiltInScheme();

// Returns a whole new state and changes no global, so nothing takes effect until the caller stores
// it. Each element read here has an entry in the built-in table; a newly read one needs an entry
// too, or it would be drawn in the marker value.
TextColourState ApplyTextScheme(const TextScheme& scheme) {
  TextColourState colours;
  colours.LiveTextScheme = scheme;
  const auto& s = colours.LiveTextScheme;
  auto at = [&](int screen, int element) { return s[SchemeIndex(screen, element)]; };

  // These braces fill the members by position, and all are bytes, so a swapped pair still compiles
  // and only shows as a wrong colour.
  colours.MainMenuColours = {at(ssMainMenu, seFirstLetter), at(ssMainMenu, seSelectionBar),
                             at(ssMainMenu, seTitleText), at(ssMainMenu, seUnusedAreas)};
  colours.EntryColours = {at(ssDataEntry, seConfirmation),
                          at(ssDataEntry, seErrorText),
                          at(ssDataEntry, seHighlightedText),
                          at(ssDataEntry, seInstructions),
                          at(ssDataEntry, seNormalText),
                          at(ssDataEntry, sePrompts),
                          kFixedEntryColour,
                          at(ssDataEntry, seSelectionBar),
                          at(ssDataEntry, seTitleText),
                          at(ssDataEntry, seUnusedAreas)};
  colours.DateRangeColours = {at(ssDateRange, seBorder), at(ssDateRange, seErrorText),
                              at(ssDateRange, seInstructions), at(ssDateRange, seNormalText),
                              at(ssDateRange, seReverseVideo)};
  colours.TimeSaverColours = {at(ssTimeSaver, seBorder),       at(ssTimeSaver, seHighlightedText),
                              at(ssTimeSaver, seInstructions), at(ssTimeSaver, seNormalText),
                              at(ssTimeSaver, seReverseVideo), at(ssTimeSaver, seTitleText)};
  // Mixes two screens: normal text, selection bar and title follow the pop-up menus, the rest data
  // entry.
  colours.EventsEditorColours = {
      at(ssDataEntry, seConfirmation), at(ssDataEntry, seHighlightedText),
      at(ssDataEntry, seInstructions), at(ssPopUpMenus, seNormalText),
      at(ssDataEntry, sePrompts),      at(ssPopUpMenus, seSelectionBar),
      at(ssPopUpMenus, seTitleText)};
  colours.HistoricColours = {at(ssDataEntry, seUnusedAreas),
                             at(ssDataEntry, seConfirmation),
                             kFixedEntryColour,
                             at(ssDataEntry, seErrorText),
                             at(ssDataEntry, seHighlightedText),
                             at(ssDataEntry, seInstructions),
                             at(ssDataEntry, seNormalText),
                             at(ssDataEntry, sePrompts),
                             at(ssDataEntry, seTitleText),
                             at(ssDataEntry, seUnusedAreas)};
  colours.PopUpColours = {at(ssPopUpMenus, seNormalText),   at(ssPopUpMenus, seFirstLetter),
                          at(ssPopUpMenus, seSelectionBar), at(ssPopUpMenus, seBorder),
                          at(ssPopUpMenus, seTitleText),    at(ssPopUpMenus, seDisabledEntry)};
  // The inner braces fill the Slot array, where position alone identifies a colour: the built-in
  // selection bar, 0Fh, is Slot[2].
  colours.FileListColours = {{at(ssSelectFile, seNormalText), at(ssSelectFile, seFirstLetter),
                              at(ssSelectFile, seSelectionBar), at(ssSelectFile, seBorder),
                              at(ssSelectFile, seTitleText), at(ssSelectFile, seHighlightedText),
                              at(ssSelectFile, sePrompts), at(ssSelectFile, seReverseVideo)}};
  return colours;
}
