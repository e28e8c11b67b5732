#include "platform/keyboard.h"

#include "platform/machine.h"

namespace platform {
namespace {

struct KeyboardState {
  bool ScanPending = false;  // the second code of an extended key is still to be read
  std::uint8_t PendingScan = 0;
  std::optional<MouseClick> LastClick;
  bool LastFromWheel = false;
};

KeyboardState gKeyboard;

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
  gKeyboard.LastFromWheel = key.FromWheel;
  if (key.Code == 0) {
    gKeyboard.ScanPending = true;
    gKeyboard.PendingScan = key.Scan;
  }
  return key.Code;
}

}  // namespace platform
