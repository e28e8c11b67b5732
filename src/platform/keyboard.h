// Console keyboard services: key available and read key. An extended key
// reads as two codes, 0 and then its extended code (pc_keys.h has the codes).
#pragma once

#include <cstdint>
#include <optional>

#include "platform/backend.h"

namespace platform {

bool KeyPressed();
std::uint8_t ReadKey();
// The mouse click the last ReadKey read (as the codes 0 and 0); none when it
// read a key. While a graphics mode is on, the click has its pixel there.
std::optional<MouseClick> LastReadClick();
// Whether the last ReadKey read an Up or Down that the mouse wheel gave.
bool LastReadFromWheel();
// Discards a half-read extended key (tests reset the machine with this).
void ResetKeyboard();

}  // namespace platform
