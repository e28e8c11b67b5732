#include "platform/terminal/keys.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <span>

#include "platform/cp437.h"
#include "platform/pc_keys.h"
#include "platform/video.h"

#define NCURSES_NOMACROS
#include <curses.h>

namespace platform {

namespace {

PcKey Extended(std::uint8_t scan) { return PcKey{0, scan}; }
PcKey Character(std::uint8_t code) { return PcKey{code, 0}; }

// The key an xterm-style "~" sequence number stands for (ESC [ n ~).
std::uint8_t TildeKeyScan(int number) {
  for (const pckey::KeyRow& row : pckey::kKeys)
    for (std::uint8_t tilde : row.Tilde)
      if (tilde != 0 && tilde == number) return row.Scan;
  return 0;
}

// The key a final letter of ESC [ ... or ESC O stands for.
std::uint8_t LetterKeyScan(char final) {
  for (const pckey::KeyRow& row : pckey::kKeys)
    if (row.Final != 0 && row.Final == final) return row.Scan;
  return 0;
}

// The PC code of Ctrl with a cursor key; 0 where the PC has none in the set
// the program knows.
std::uint8_t CtrlScan(std::uint8_t scan) {
  for (const pckey::KeyRow& row : pckey::kKeys)
    if (row.CtrlOf != 0 && row.CtrlOf == scan) return row.Scan;
  return 0;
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
    key = Extended(static_cast<std::uint8_t>(pckey::kF1 + code - KEY_F(1)));
    return true;
  }
  switch (code) {
    case KEY_F(11):
      key = Extended(pckey::kF11);
      return true;
    case KEY_F(12):
      key = Extended(pckey::kF12);
      return true;
    case KEY_HOME:
    case KEY_A1:
    case KEY_FIND:
    case KEY_SHOME:
      key = Extended(pckey::kHome);
      return true;
    case KEY_UP:
    case KEY_SR:
      key = Extended(pckey::kUp);
      return true;
    case KEY_PPAGE:
    case KEY_A3:
    case KEY_SPREVIOUS:
      key = Extended(pckey::kPgUp);
      return true;
    case KEY_LEFT:
    case KEY_SLEFT:
      key = Extended(pckey::kLeft);
      return true;
    case KEY_RIGHT:
    case KEY_SRIGHT:
      key = Extended(pckey::kRight);
      return true;
    case KEY_END:
    case KEY_C1:
    case KEY_SELECT:
    case KEY_SEND:
      key = Extended(pckey::kEnd);
      return true;
    case KEY_DOWN:
    case KEY_SF:
      key = Extended(pckey::kDown);
      return true;
    case KEY_NPAGE:
    case KEY_C3:
    case KEY_SNEXT:
      key = Extended(pckey::kPgDn);
      return true;
    case KEY_IC:
    case KEY_SIC:
      key = Extended(pckey::kIns);
      return true;
    case KEY_DC:
    case KEY_SDC:
      key = Extended(pckey::kDel);
      return true;
    case KEY_BTAB:
      key = Extended(pckey::kShiftTab);
      return true;
    case KEY_BACKSPACE:
      key = Character(pckey::kBackspace);
      return true;
    case KEY_ENTER:
      key = Character(pckey::kEnter);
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
    key = Extended(pckey::kCtrlAt);
    return true;
  }
  if (ch == 127) {  // what most terminals send for Backspace
    key = Character(pckey::kBackspace);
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

namespace {

// The decimal numbers between an escape sequence's introducer and its final
// character, separated by ';', into params (-1 for one left empty after a
// ';'): how many there are, or -1 where another character stands there, a
// ';' comes first or one too many, or a number is above most.
int ReadParameters(std::string_view text, std::span<int> params, int most) {
  std::fill(params.begin(), params.end(), -1);
  int count = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      if (count == 0) count = 1;
      int& p = params[static_cast<std::size_t>(count - 1)];
      p = (p < 0 ? 0 : p) * 10 + (c - '0');
      if (p > most) return -1;
    } else if (c == ';' && count >= 1 && count < static_cast<int>(params.size())) {
      ++count;
    } else {
      return -1;
    }
  }
  return count;
}

// Where a left press at the window's cell column, row (from 1) lands; false
// where it gives no click.
using ClickPlace = std::function<bool(int column, int row, MouseClick& click)>;

// An SGR mouse report without its Esc: [ < BUTTON ; COLUMN ; ROW and M for a
// press or m for a release. The wheel (buttons 64 and 65, with any of the
// modifier bits 4, 8 and 16) gives Up and Down, a press of the left button
// where the place takes it a click there; other reports give no key.
bool DecodeMouseReport(std::string_view sequence, PcKey& key, const ClickPlace& lands) {
  if (sequence.back() != 'M') return false;
  int params[3];
  if (ReadParameters(sequence.substr(2, sequence.size() - 3), params, 100000) != 3 ||
      params[0] < 0 || params[1] < 0 || params[2] < 0)
    return false;
  constexpr int kModifierBits = 4 | 8 | 16;
  switch (params[0] & ~kModifierBits) {
    case 64:
    case 65:
      key = Extended(params[0] & 1 ? pckey::kDown : pckey::kUp);
      key.FromWheel = true;
      return true;
    case 0: {
      MouseClick click;
      if (!lands(params[1], params[2], click)) return false;
      key = PcKey{0, 0, click};
      return true;
    }
    default:
      return false;
  }
}

bool IsMouseReport(std::string_view sequence) {
  return sequence.size() > 2 && sequence[0] == '[' && sequence[1] == '<';
}

}  // namespace

bool ClickOnPicture(const TerminalPicture& picture, int width, int height, int column, int row,
                    MouseClick& click) {
  const PictureLayout layout = LayOutPicture(picture, width);
  if (width <= 0 || height <= 0 || layout.PictureWidth <= 0 || layout.PictureHeight <= 0)
    return false;
  const bool symbols = picture.Form == PictureForm::Symbols;
  const int cellWidth = symbols ? layout.Width / std::max(layout.Columns, 1) : picture.CellWidth;
  const int cellHeight = symbols ? layout.Height / std::max(layout.Rows, 1) : picture.CellHeight;
  // The middle of the cell in the picture's pixels, then in the screen's.
  const int across = (column - 1 - layout.Column) * cellWidth + cellWidth / 2 - layout.PictureLeft;
  const int down = (row - 1 - layout.Row) * cellHeight + cellHeight / 2 - layout.PictureTop;
  if (across < 0 || across >= layout.PictureWidth || down < 0 || down >= layout.PictureHeight)
    return false;
  const int x = static_cast<int>(1LL * across * width / layout.PictureWidth);
  const int y = static_cast<int>(1LL * down * height / layout.PictureHeight);
  click.Column = static_cast<std::uint8_t>(x * kTextColumns / width + 1);
  click.Row = static_cast<std::uint8_t>(y * kTextRows / height + 1);
  click.X = static_cast<std::int16_t>(x);
  click.Y = static_cast<std::int16_t>(y);
  return true;
}

bool DecodeEscapeSequence(std::string_view sequence, PcKey& key, const ClickedPicture& picture) {
  if (IsMouseReport(sequence)) {
    return DecodeMouseReport(sequence, key, [&picture](int column, int row, MouseClick& click) {
      return ClickOnPicture(picture.Picture, picture.Width, picture.Height, column, row, click);
    });
  }
  return DecodeEscapeSequence(sequence, key);
}

bool DecodeEscapeSequence(std::string_view sequence, PcKey& key, int top, int left) {
  if (sequence.size() < 2) return false;
  if (IsMouseReport(sequence)) {
    // The 80 x 25 screen starts top rows and left columns into the window.
    return DecodeMouseReport(sequence, key, [top, left](int column, int row, MouseClick& click) {
      column -= left;
      row -= top;
      if (column < 1 || column > kTextColumns || row < 1 || row > kTextRows) return false;
      click = MouseClick{static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row)};
      return true;
    });
  }
  char final = sequence.back();
  if (sequence[0] == 'O') {
    if (sequence.size() != 2) return false;
    // The numeric keypad in application mode: Enter, digits, signs.
    if (final == 'M') {
      key = Character(pckey::kEnter);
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
  int params[2];
  const int count = ReadParameters(sequence.substr(1, sequence.size() - 2), params, 1000);
  if (count < 0) return false;
  int modifier = params[1] < 0 ? 1 : params[1];
  if (final == '~') return params[0] >= 0 && ApplyModifier(TildeKeyScan(params[0]), modifier, key);
  if (final == 'Z' && count == 0) {
    key = Extended(pckey::kShiftTab);
    return true;
  }
  // ESC [ A .. or ESC [ 1 ; m A
  if (count == 1 || (count == 2 && params[0] != 1)) return false;
  return ApplyModifier(LetterKeyScan(final), modifier, key);
}

}  // namespace platform
