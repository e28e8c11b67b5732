// Text in the fixed widths the screens and messages use.
#pragma once

#include <string>
#include <string_view>

// value right-aligned in width positions; a longer text is not cut.
inline std::string RightAligned(long long value, int width) {
  std::string text = std::to_string(value);
  if (width > 0 && text.size() < static_cast<std::size_t>(width))
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

// text without its trailing blanks (fields and names are padded with them).
inline std::string WithoutTrailingBlanks(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}
