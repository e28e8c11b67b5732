// Code page 437, the PC's character set, as Unicode.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The Unicode code point that shows the PC character; code 0 shows as a blank.
char32_t Cp437ToUnicode(std::uint8_t code);
// The same as UTF-8 bytes.
std::string Cp437ToUtf8(std::uint8_t code);
// Appends the UTF-8 bytes of a code point.
void AppendUtf8(char32_t codePoint, std::string& out);
// The PC character for a code point, or 0 when code page 437 has none.
std::uint8_t UnicodeToCp437(char32_t codePoint);

}  // namespace platform
