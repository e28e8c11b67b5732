#include "platform/keyboard.h"

#include "platform/machine.h"

namespace platform {
namespace {

struct KeyboardState {
  bool ScanPending = false;  // the second code of an extended key is still to be read
  std::uint8_t PendingScan = 0;
};

KeyboardState gKeyboard;

}  // namespace

void ResetKeyboard() { gKeyboard = KeyboardState{}; }

bool KeyPressed() { return gKeyboard.ScanPending || ActiveBackend().KeyWaiting(); }

std::uint8_t ReadKey() {
  if (gKeyboard.ScanPending) {
    gKeyboard.ScanPending = false;
    return gKeyboard.PendingScan;
  }
  PcKey key = ActiveBackend().WaitKey();
  if (key.Code == 0) {
    gKeyboard.ScanPending = true;
    gKeyboard.PendingScan = key.Scan;
  }
  return key.Code;
}

}  // namespace platform
