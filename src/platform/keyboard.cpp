#include "platform/keyboard.h"

#include <algorithm>

#include "platform/graphics_screen.h"
#include "platform/machine.h"
#include "platform/video.h"

namespace platform {
namespace {

struct KeyboardState {
  bool ScanPending = false;  // the second code of an extended key is still to be read
  std::uint8_t PendingScan = 0;
  std::optional<MouseClick> LastClick;
  bool LastFromWheel = false;
};

KeyboardState gKeyboard;

// A click given as a cell of the 80 x 25 screen lands on the graphics screen
// at the middle of that cell.
void PlaceOnGraphics(MouseClick& click) {
  if (!gGraphicsScreen.Active || click.X >= 0) return;
  const int column = std::clamp<int>(click.Column, 1, kTextColumns) - 1;
  const int row = std::clamp<int>(click.Row, 1, kTextRows) - 1;
  click.X =
      static_cast<std::int16_t>((2 * column + 1) * gGraphicsScreen.Width / (2 * kTextColumns));
  click.Y = static_cast<std::int16_t>((2 * row + 1) * gGraphicsScreen.Height / (2 * kTextRows));
}

}  // namespace

void ResetKeyboard() { gKeyboard = KeyboardState{}; }

bool KeyPressed() { return gKeyboard.ScanPending || ActiveBackend().KeyWaiting(); }

std::optional<MouseClick> LastReadClick() { return gKeyboard.LastClick; }

bool LastReadFromWheel() { return gKeyboard.LastFromWheel; }

std::uint8_t ReadKey() {
  if (gKeyboard.ScanPending) {
    gKeyboard.ScanPending = false;
    return gKeyboard.PendingScan;
  }
  PcKey key = ActiveBackend().WaitKey();
  gKeyboard.LastClick = key.Click;
  if (gKeyboard.LastClick) PlaceOnGraphics(*gKeyboard.LastClick);
  gKeyboard.LastFromWheel = key.FromWheel;
  if (key.Code == 0) {
    gKeyboard.ScanPending = true;
    gKeyboard.PendingScan = key.Scan;
  }
  return key.Code;
}

}  // namespace platform
