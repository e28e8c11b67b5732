// Program-wide state of the shell: the restart and leave flags every menu
// loop shares, the calibrated cursor pause, the start attribute and the
// main menu.
#pragma once

#include <cstdint>

#include "ui/menu.h"

struct ShellState {
  bool RestartRequested = false;
  bool LeaveMenu = false;
  std::int16_t CursorDelayMs = 83;
  std::uint8_t StartAttribute = 0x07;
  MenuDef MainMenu{};
};

extern ShellState gShell;

void ResetShellState();
