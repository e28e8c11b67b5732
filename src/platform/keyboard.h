// Console keyboard services: key available and read key. An extended key
// reads as two codes, 0 and then its extended code (pc_keys.h has the codes).
#pragma once

#include <cstdint>

namespace platform {

bool KeyPressed();
std::uint8_t ReadKey();
// Discards a half-read extended key (tests reset the machine with this).
void ResetKeyboard();

}  // namespace platform
