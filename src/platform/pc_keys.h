// The codes of the PC's keys as its keyboard service delivers them: an
// ordinary key gives its character code; an extended key gives 0 and then
// its extended code. The terminal's key decoder, the key-script parser and
// the program's key classes all read them from here.
#pragma once

#include <cstdint>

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
