// The codes of the PC's keys as its keyboard service delivers them: an
// ordinary key gives its character code; an extended key gives 0 and then
// its extended code. The terminal's key decoder, the key-script parser and
// the program's key classes all read them from here.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform::pckey {

// Character codes of the keys that type no printable character.
inline constexpr std::uint8_t kBackspace = 8, kTab = 9, kEnter = 13, kEsc = 27, kSpace = 32;

// Ctrl with a letter (either case) types codes 1 to 26.
constexpr std::uint8_t CtrlLetter(char letter) {
  return static_cast<std::uint8_t>((letter >= 'a' ? letter - 'a' : letter - 'A') + 1);
}

// Extended codes.
inline constexpr std::uint8_t kF1 = 59, kF10 = 68, kF11 = 133, kF12 = 134;
inline constexpr std::uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79,
                              kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
inline constexpr std::uint8_t kCtrlLeft = 115, kCtrlRight = 116, kCtrlEnd = 117, kCtrlPgDn = 118,
                              kCtrlHome = 119, kCtrlPgUp = 132;
inline constexpr std::uint8_t kShiftTab = 15;
inline constexpr std::uint8_t kCtrlAt = 3;  // Ctrl-@ (Ctrl-2)

// The named keys, one row each: how a key script names it, the PC code it
// gives and how a terminal sends it. The program's key classes are read
// from the PC code above this layer (ui/key_reader).
struct KeyRow {
  std::string_view ScriptName;  // <NAME> in a key script, lower case; empty: none
  std::uint8_t Code;            // the character code; 0 for an extended key
  std::uint8_t Scan;            // the extended code
  std::uint8_t Tilde[2];        // ESC [ n ~: the numbers n that send it; 0: none
  char Final;                   // ESC [ X and ESC O X: the letter X; 0: none
  // A key with Ctrl: the extended code of the key Ctrl modifies, and the
  // terminfo name of the modified key.
  std::uint8_t CtrlOf;
  std::string_view Terminfo;
};

inline constexpr KeyRow kKeys[] = {
    {"enter", kEnter, 0, {}, 0, 0, {}},
    {"esc", kEsc, 0, {}, 0, 0, {}},
    {"tab", kTab, 0, {}, 0, 0, {}},
    {"backspace", kBackspace, 0, {}, 0, 0, {}},
    {"space", kSpace, 0, {}, 0, 0, {}},
    {"up", 0, kUp, {}, 'A', 0, {}},
    {"down", 0, kDown, {}, 'B', 0, {}},
    {"left", 0, kLeft, {}, 'D', 0, {}},
    {"right", 0, kRight, {}, 'C', 0, {}},
    {"home", 0, kHome, {1, 7}, 'H', 0, {}},
    {"end", 0, kEnd, {4, 8}, 'F', 0, {}},
    {"pgup", 0, kPgUp, {5}, 0, 0, {}},
    {"pgdn", 0, kPgDn, {6}, 0, 0, {}},
    {"ins", 0, kIns, {2}, 0, 0, {}},
    {"del", 0, kDel, {3}, 0, 0, {}},
    {"ctrl-left", 0, kCtrlLeft, {}, 0, kLeft, "kLFT5"},
    {"ctrl-right", 0, kCtrlRight, {}, 0, kRight, "kRIT5"},
    {"ctrl-end", 0, kCtrlEnd, {}, 0, kEnd, "kEND5"},
    {"ctrl-pgdn", 0, kCtrlPgDn, {}, 0, kPgDn, "kNXT5"},
    {"ctrl-home", 0, kCtrlHome, {}, 0, kHome, "kHOM5"},
    {"ctrl-pgup", 0, kCtrlPgUp, {}, 0, kPgUp, "kPRV5"},
    {"f1", 0, kF1, {11}, 'P', 0, {}},
    {"f2", 0, kF1 + 1, {12}, 'Q', 0, {}},
    {"f3", 0, kF1 + 2, {13}, 'R', 0, {}},
    {"f4", 0, kF1 + 3, {14}, 'S', 0, {}},
    {"f5", 0, kF1 + 4, {15}, 0, 0, {}},
    {"f6", 0, kF1 + 5, {17}, 0, 0, {}},
    {"f7", 0, kF1 + 6, {18}, 0, 0, {}},
    {"f8", 0, kF1 + 7, {19}, 0, 0, {}},
    {"f9", 0, kF1 + 8, {20}, 0, 0, {}},
    {"f10", 0, kF10, {21}, 0, 0, {}},
    // Keys a terminal sends that key scripts do not name.
    {{}, 0, kF11, {23}, 0, 0, {}},
    {{}, 0, kF12, {24}, 0, 0, {}},
};

// The row of the key a script names; null for a name no row has.
constexpr const KeyRow* FindScriptKey(std::string_view name) {
  for (const KeyRow& row : kKeys)
    if (!row.ScriptName.empty() && row.ScriptName == name) return &row;
  return nullptr;
}

// The extended code of Alt with that letter (either case): the scan code of
// the letter's key, which the PC numbers along the rows of the keyboard.
// 0 when ch is not a letter.
constexpr std::uint8_t AltLetter(char32_t ch) {
  constexpr std::uint8_t kScans[26] = {
      30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // A .. M
      49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // N .. Z
  };
  if (ch >= 'a' && ch <= 'z') return kScans[ch - 'a'];
  if (ch >= 'A' && ch <= 'Z') return kScans[ch - 'A'];
  return 0;
}

}  // namespace platform::pckey
