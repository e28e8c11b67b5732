/*
 * Turns control characters into visible \xHH text in one of two passes: the whole input is first
 * checked as UTF-8, and the result decides whether it is walked by sequence or by single byte.
 */
#include "platform/output_text.h"

#include <cstdint>

namespace platform {
namespace {

// The length of the UTF-8 sequence at text[i], 0 when none starts there.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
  const auto lead = static_cast<std::uint8_t>(text[i]);
  // 0xC0 and 0xC1 get 0 because they could only begin overlong two-byte forms.
  std::size_t length = lead < 0x80                    ? 1
                       : lead >= 0xC2 && lead <= 0xDF ? 2
                       : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                      : 0;
  // A sequence cut off by the end of the text counts as malformed; this test also keeps the loop
  // below within bounds.
  if (length == 0 || i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k)
    if ((static_cast<std::uint8_t>(text[i + k]) & 0xC0) != 0x80) return 0;
  const auto second = static_cast<std::uint8_t>(length > 1 ? text[i + 1] : 0);
  // Overlong forms, surrogates and code points past U+10FFFF.
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
      (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
    return 0;
  return length;
}

bool ValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = Utf8Length(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

void AppendEscaped(std::string& out, std::string_view bytes) {
  constexpr char kHex[] = "0123456789abcdef";
  for (char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    out += "\\x";
    out += kHex[b >> 4];
    out += kHex[b & 0x0F];
  }
}

bool IsC0OrDel(std::uint8_t b) { return b < 0x20 || b == 0x7F; }

}  // namespace

std::string PrintableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  if (ValidUtf8(text)) {
    for (std::size_t i = 0; i < text.size();) {
      // Never 0 here, since ValidUtf8 accepted the text, so i always advances.
      const std::size_t length = Utf8Length(text, i);
      const auto lead = static_cast<std::uint8_t>(text[i]);
      // U+0080 to U+009F are encoded as C2 80 to C2 9F: U+009B becomes \xc2\x9b.
      const bool control =
          (length == 1 && IsC0OrDel(lead)) ||
          (length == 2 && lead == 0xC2 && static_cast<std::uint8_t>(text[i + 1]) <= 0x9F);
      if (control)
        AppendEscaped(out, text.substr(i, length));
      else
        out += text.substr(i, length);
      i += length;
    }
    return out;
  }
  // One malformed sequence anywhere brings the whole text here, so even a well-formed C3 80 keeps
  // its C3 and has 80 written as \x80.
  for (char c : text) {
    const auto b = static_cast<std::uint8_t>(c);
    if (IsC0OrDel(b) || (b >= 0x80 && b <= 0x9F))
      AppendEscaped(out, std::string_view(&c, 1));
    else
      out += c;
  }
  return out;
}

}  // namespace platform
