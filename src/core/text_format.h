// Numbers as text in the fixed widths the screens and messages use.
#pragma once

#include <string>

// value right-aligned in width positions; a longer text is not cut.
inline std::string RightAligned(long long value, int width) {
  std::string text = std::to_string(value);
  if (width > 0 && text.size() < static_cast<std::size_t>(width))
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}
