// The terminal backend's text screen: the text buffer shown through ncurses
// as cells in the terminal's colours, changed cells only, with the cursor's
// shape and place, and a notice while the terminal is too small for it. In a
// larger terminal the screen stands in the middle, the margins around it black.
#include <algorithm>
#include <cwchar>
#include <string>

#include "platform/cp437.h"
#include "platform/graphics_screen.h"
#include "platform/machine.h"
#include "platform/terminal/internal.h"

namespace platform {
namespace {

constexpr const char* kTooSmallNotice =
    "Stockwright needs a terminal of at least 80 x 25 characters; please enlarge this one";
constexpr const char* kTooSmallWayOut =
    "or press q, Esc or Ctrl-C to end Stockwright without saving.";
// With changes not saved, ending takes a second key that no slip gives.
constexpr const char* kUnsavedWayOut =
    "or press q, Esc or Ctrl-C and then Y to end Stockwright and lose the changes not saved yet.";
constexpr const char* kUnsavedConfirm =
    "or press Y now to end Stockwright and lose the changes not saved yet; any other key keeps "
    "them.";

}  // namespace

// The colour pairs (a fixed table where the terminal has room for one) and
// the glyph of each code page 437 character.
void TerminalBackend::SetUpCells() {
  if (has_colors() && start_color() == OK) {
    colours_ = COLORS >= 16  ? TerminalColours::Sixteen
               : COLORS >= 8 ? TerminalColours::Eight
                             : TerminalColours::None;
    int side = colours_ == TerminalColours::Sixteen ? 16 : 8;
    if (colours_ != TerminalColours::None && COLOR_PAIRS > side * side) {
      pairColours_ = side;
      for (int fg = 0; fg < side; ++fg) {
        for (int bg = 0; bg < side; ++bg)
          init_pair(static_cast<short>(1 + fg * side + bg), static_cast<short>(fg),
                    static_cast<short>(bg));
      }
    }
  }

  for (int code = 0; code < 256; ++code) {
    wchar_t glyph = static_cast<wchar_t>(Cp437ToUnicode(static_cast<std::uint8_t>(code)));
    glyphs_[code] = glyph < 0x80 || wcwidth(glyph) == 1 ? glyph : L'?';
  }
}

void TerminalBackend::Present() {
  if (!active_) return;
  Select();
  PresentNow();
}

void TerminalBackend::PresentNow(bool polling) {
  if (!LargeEnough()) {
    if (!noticeShown_ || resized_) ShowTooSmallNotice();
    resized_ = false;
    return;
  }
  endAsked_ = false;
  if (gGraphicsScreen.Active) {
    PresentGraphics(polling);
    return;
  }
  TakeBackFromGraphics();
  bool lookChanged = gVideo.BlinkEnabled != shownBlink_ || gVideo.Mode != shownMode_;
  bool all = !shownValid_ || lookChanged || noticeShown_ || resized_;
  if (noticeShown_ || resized_) {
    // The terminal may have reflowed or lost what it showed: draw it afresh.
    werase(stdscr);
    clearok(curscr, TRUE);
  }
  if (lookChanged) {
    for (Style& style : styles_) style.Valid = false;
  }
  noticeShown_ = false;
  resized_ = false;
  int top = (LINES - kTextRows) / 2, left = (COLS - kTextColumns) / 2;
  if (all || top != top_ || left != left_) {
    top_ = top;
    left_ = left;
    all = true;
    DrawMargins();
  }
  shownBlink_ = gVideo.BlinkEnabled;
  shownMode_ = gVideo.Mode;

  bool changed = all;
  for (int cell = 0; cell < kTextColumns * kTextRows; ++cell) {
    std::uint8_t character = gVideo.Text[cell * 2], attribute = gVideo.Text[cell * 2 + 1];
    if (!all && shown_[cell * 2] == character && shown_[cell * 2 + 1] == attribute) continue;
    DrawCell(cell / kTextColumns, cell % kTextColumns, character, attribute);
    shown_[cell * 2] = character;
    shown_[cell * 2 + 1] = attribute;
    changed = true;
  }
  shownValid_ = true;
  if (UpdateCursor()) changed = true;
  if (changed) {
    wnoutrefresh(stdscr);
    doupdate();
  }
}

// Curses cursor levels: 0 invisible, 1 normal, 2 very visible (a block).
bool TerminalBackend::UpdateCursor() {
  bool changed = false;
  CursorShape shape = CurrentCursorShape();
  int visibility = shape == CursorShape::Hidden ? 0 : shape == CursorShape::Normal ? 1 : 2;
  if (visibility != cursorVisibility_) {
    if (curs_set(visibility) == ERR && visibility == 2) curs_set(1);
    cursorVisibility_ = visibility;
    // A hidden cursor need not be put back after each update.
    leaveok(stdscr, visibility == 0 ? TRUE : FALSE);
    changed = true;
  }
  // An underline leaves the cell under it readable, as the PC's normal
  // cursor does: a block cursor there would hide the cell's own colours.
  if (visibility != 0 && visibility != shownCursorStyle_ && !underlineCursor_.empty()) {
    WriteToTerminal(visibility == 1 ? underlineCursor_ : blockCursor_);
    shownCursorStyle_ = visibility;
  }
  if (visibility != 0) {
    wmove(stdscr, top_ + gVideo.CursorRow, left_ + gVideo.CursorColumn);
    if (gVideo.CursorRow != shownCursorRow_ || gVideo.CursorColumn != shownCursorColumn_)
      changed = true;
    shownCursorRow_ = gVideo.CursorRow;
    shownCursorColumn_ = gVideo.CursorColumn;
  }
  return changed;
}

int TerminalBackend::PairOf(int foreground, int background) {
  if (pairColours_ > 0) return 1 + foreground * pairColours_ + background;
  int pair = alloc_pair(foreground, background);
  return pair < 0 ? 0 : pair;
}

const TerminalBackend::Style& TerminalBackend::StyleOf(std::uint8_t attribute) {
  Style& style = styles_[attribute];
  if (style.Valid) return style;
  CellLook look = LookOfAttribute(attribute, gVideo.BlinkEnabled, gVideo.Mode == 7, colours_);
  style.Attributes = A_NORMAL;
  if (look.Bold) style.Attributes |= A_BOLD;
  if (look.Blink) style.Attributes |= A_BLINK;
  if (look.Underline) style.Attributes |= A_UNDERLINE;
  if (look.Reverse) style.Attributes |= A_REVERSE;
  style.Hidden = look.Hidden;
  style.Pair = colours_ == TerminalColours::None ? 0 : PairOf(look.Foreground, look.Background);
  style.Valid = true;
  return style;
}

void TerminalBackend::DrawCell(int row, int column, std::uint8_t character,
                               std::uint8_t attribute) {
  const Style& style = StyleOf(attribute);
  wchar_t text[2] = {style.Hidden ? L' ' : glyphs_[character], L'\0'};
  cchar_t cell;
  int pair = style.Pair;
  setcchar(&cell, text, style.Attributes, 0, &pair);
  // The bottom right cell reports an error (the cursor cannot move past it)
  // but is written all the same.
  mvwadd_wch(stdscr, top_ + row, left_ + column, &cell);
}

// Plain black rather than a colour of the screen's own: a screen's edge is
// often a title bar or a frame, and the margins would change with each screen.
void TerminalBackend::DrawMargins() {
  const Style& style = StyleOf(0x07);
  wchar_t text[2] = {L' ', L'\0'};
  cchar_t blank;
  int pair = style.Pair;
  setcchar(&blank, text, style.Attributes, 0, &pair);
  for (int row = 0; row < LINES; ++row) {
    bool inside = row >= top_ && row < top_ + kTextRows;
    for (int column = 0; column < COLS; ++column) {
      if (inside && column == left_) column += kTextColumns;
      if (column < COLS) mvwadd_wch(stdscr, row, column, &blank);
    }
  }
}

void TerminalBackend::ShowTooSmallNotice() {
  TakeBackFromGraphics();
  werase(stdscr);
  clearok(curscr, TRUE);  // the whole notice afresh, also when only its last words change
  wattr_set(stdscr, A_NORMAL, 0, nullptr);
  const char* wayOut = endAsked_             ? kUnsavedConfirm
                       : HasUnsavedChanges() ? kUnsavedWayOut
                                             : kTooSmallWayOut;
  std::string text = std::string(kTooSmallNotice) + " (now " + std::to_string(COLS) + " x " +
                     std::to_string(LINES) + "), " + wayOut;
  // Word-wrapped to the terminal's width.
  int width = std::max(COLS, 1), row = 0;
  std::size_t pos = 0;
  while (pos < text.size() && row < LINES) {
    std::size_t length = std::min<std::size_t>(width, text.size() - pos);
    if (pos + length < text.size()) {
      std::size_t space = text.rfind(' ', pos + length);
      if (space != std::string::npos && space > pos) length = space - pos;
    }
    mvwaddnstr(stdscr, row++, 0, text.c_str() + pos, static_cast<int>(length));
    pos += length;
    while (pos < text.size() && text[pos] == ' ') ++pos;
  }
  if (cursorVisibility_ != 0) {
    curs_set(0);
    cursorVisibility_ = 0;
  }
  leaveok(stdscr, TRUE);
  wnoutrefresh(stdscr);
  doupdate();
  noticeShown_ = true;
  shownValid_ = false;
}

}  // namespace platform
