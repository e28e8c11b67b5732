#include "platform/terminal_keys.h"

#include <cstring>

#include "platform/cp437.h"

#define NCURSES_NOMACROS
#include <curses.h>

namespace platform {

const ModifiedKeyName kModifiedKeyNames[6] = {
    {"kLFT5", 115}, {"kRIT5", 116}, {"kEND5", 117}, {"kNXT5", 118}, {"kHOM5", 119}, {"kPRV5", 132},
};

namespace {

constexpr std::uint8_t kScanF1 = 59, kScanHome = 71, kScanUp = 72, kScanPgUp = 73, kScanLeft = 75,
                       kScanRight = 77, kScanEnd = 79, kScanDown = 80, kScanPgDn = 81,
                       kScanIns = 82, kScanDel = 83, kScanF11 = 133, kScanF12 = 134,
                       kScanShiftTab = 15;

PcKey Extended(std::uint8_t scan) { return PcKey{0, scan}; }
PcKey Character(std::uint8_t code) { return PcKey{code, 0}; }

// The key an xterm-style "~" sequence number stands for (ESC [ n ~).
std::uint8_t TildeKeyScan(int number) {
  switch (number) {
    case 1:
    case 7:
      return kScanHome;
    case 2:
      return kScanIns;
    case 3:
      return kScanDel;
    case 4:
    case 8:
      return kScanEnd;
    case 5:
      return kScanPgUp;
    case 6:
      return kScanPgDn;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return static_cast<std::uint8_t>(kScanF1 + number - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return static_cast<std::uint8_t>(kScanF1 + 5 + number - 17);
    case 23:
      return kScanF11;
    case 24:
      return kScanF12;
    default:
      return 0;
  }
}

// The key a final letter of ESC [ ... or ESC O stands for.
std::uint8_t LetterKeyScan(char final) {
  switch (final) {
    case 'A':
      return kScanUp;
    case 'B':
      return kScanDown;
    case 'C':
      return kScanRight;
    case 'D':
      return kScanLeft;
    case 'H':
      return kScanHome;
    case 'F':
      return kScanEnd;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return static_cast<std::uint8_t>(kScanF1 + final - 'P');
    default:
      return 0;
  }
}

// The PC code of Ctrl with a cursor key; 0 where the PC has none in the set
// the program knows.
std::uint8_t CtrlScan(std::uint8_t scan) {
  switch (scan) {
    case kScanLeft:
      return 115;
    case kScanRight:
      return 116;
    case kScanEnd:
      return 117;
    case kScanPgDn:
      return 118;
    case kScanHome:
      return 119;
    case kScanPgUp:
      return 132;
    default:
      return 0;
  }
}

// Applies an xterm modifier parameter (1 + shift 1 + alt 2 + ctrl 4) to a
// key: shift alone leaves the grey keys as they are on the PC; Ctrl gives the
// PC's Ctrl codes; anything else has no code the program knows.
bool ApplyModifier(std::uint8_t scan, int modifier, PcKey& key) {
  if (scan == 0) return false;
  int bits = modifier > 0 ? modifier - 1 : 0;
  bool alt = bits & 2, ctrl = bits & 4;
  if (alt) return false;
  if (ctrl) {
    std::uint8_t ctrlScan = CtrlScan(scan);
    if (ctrlScan == 0) return false;
    key = Extended(ctrlScan);
    return true;
  }
  key = Extended(scan);
  return true;
}

}  // namespace

bool DecodeCursesKey(int code, const std::vector<ModifiedKeyCode>& modified, PcKey& key) {
  if (code >= KEY_F(1) && code <= KEY_F(10)) {
    key = Extended(static_cast<std::uint8_t>(kScanF1 + code - KEY_F(1)));
    return true;
  }
  switch (code) {
    case KEY_F(11):
      key = Extended(kScanF11);
      return true;
    case KEY_F(12):
      key = Extended(kScanF12);
      return true;
    case KEY_HOME:
    case KEY_A1:
    case KEY_FIND:
    case KEY_SHOME:
      key = Extended(kScanHome);
      return true;
    case KEY_UP:
    case KEY_SR:
      key = Extended(kScanUp);
      return true;
    case KEY_PPAGE:
    case KEY_A3:
    case KEY_SPREVIOUS:
      key = Extended(kScanPgUp);
      return true;
    case KEY_LEFT:
    case KEY_SLEFT:
      key = Extended(kScanLeft);
      return true;
    case KEY_RIGHT:
    case KEY_SRIGHT:
      key = Extended(kScanRight);
      return true;
    case KEY_END:
    case KEY_C1:
    case KEY_SELECT:
    case KEY_SEND:
      key = Extended(kScanEnd);
      return true;
    case KEY_DOWN:
    case KEY_SF:
      key = Extended(kScanDown);
      return true;
    case KEY_NPAGE:
    case KEY_C3:
    case KEY_SNEXT:
      key = Extended(kScanPgDn);
      return true;
    case KEY_IC:
    case KEY_SIC:
      key = Extended(kScanIns);
      return true;
    case KEY_DC:
    case KEY_SDC:
      key = Extended(kScanDel);
      return true;
    case KEY_BTAB:
      key = Extended(kScanShiftTab);
      return true;
    case KEY_BACKSPACE:
      key = Character(8);
      return true;
    case KEY_ENTER:
      key = Character(13);
      return true;
    default:
      break;
  }
  for (const ModifiedKeyCode& m : modified) {
    if (m.CursesCode == code) {
      key = Extended(m.Scan);
      return true;
    }
  }
  return false;
}

bool DecodeTypedCharacter(char32_t ch, PcKey& key) {
  if (ch == 0) {  // Ctrl-@ (Ctrl-2) is an extended key on the PC
    key = Extended(3);
    return true;
  }
  if (ch == 127) {  // what most terminals send for Backspace
    key = Character(8);
    return true;
  }
  if (ch < 0x80) {
    key = Character(static_cast<std::uint8_t>(ch));
    return true;
  }
  // Only the upper half: the glyphs of codes 1 to 31 are not typed characters.
  std::uint8_t code = UnicodeToCp437(ch);
  if (code < 0x80) return false;
  key = Character(code);
  return true;
}

std::uint8_t AltLetterScan(char32_t ch) {
  // The PC's scan codes follow the rows of the keyboard.
  static const std::uint8_t kScans[26] = {
      30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // A .. M
      49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // N .. Z
  };
  if (ch >= 'a' && ch <= 'z') return kScans[ch - 'a'];
  if (ch >= 'A' && ch <= 'Z') return kScans[ch - 'A'];
  return 0;
}

bool DecodeEscapeSequence(std::string_view sequence, PcKey& key) {
  if (sequence.size() < 2) return false;
  char final = sequence.back();
  if (sequence[0] == 'O') {
    if (sequence.size() != 2) return false;
    // The numeric keypad in application mode: Enter, digits, signs.
    if (final == 'M') {
      key = Character(13);
      return true;
    }
    static const char kKeypad[] = "pqrstuvwxyjklmnoX";
    static const char kKeypadTyped[] = "0123456789*+,-./=";
    if (const char* at = std::strchr(kKeypad, final); at != nullptr && final != '\0') {
      key = Character(static_cast<std::uint8_t>(kKeypadTyped[at - kKeypad]));
      return true;
    }
    return ApplyModifier(LetterKeyScan(final), 1, key);
  }
  if (sequence[0] != '[') return false;
  // Parameters: up to two decimal numbers separated by ';'.
  int params[2] = {-1, -1};
  int count = 0;
  for (std::size_t i = 1; i + 1 < sequence.size(); ++i) {
    char c = sequence[i];
    if (c >= '0' && c <= '9') {
      if (count == 0) count = 1;
      int& p = params[count - 1];
      p = (p < 0 ? 0 : p) * 10 + (c - '0');
      if (p > 1000) return false;
    } else if (c == ';' && count >= 1 && count < 2) {
      ++count;
    } else {
      return false;
    }
  }
  int modifier = params[1] < 0 ? 1 : params[1];
  if (final == '~') return params[0] >= 0 && ApplyModifier(TildeKeyScan(params[0]), modifier, key);
  if (final == 'Z' && count == 0) {
    key = Extended(kScanShiftTab);
    return true;
  }
  // ESC [ A .. or ESC [ 1 ; m A
  if (count == 1 || (count == 2 && params[0] != 1)) return false;
  return ApplyModifier(LetterKeyScan(final), modifier, key);
}

}  // namespace platform
