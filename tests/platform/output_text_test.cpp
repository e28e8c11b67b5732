#include "platform/output_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PrintableText, ControlCharactersBecomeVisibleEscapes) {
  struct Case {
    std::string In, Out;
  };
  const Case cases[] = {
      {"BP.SH3 Buy 2026-12-18 4.5", "BP.SH3 Buy 2026-12-18 4.5"},
      // A clipboard write, a window title, forged lines, a tab and DEL.
      {"\x1b]52;c;aGk=\a", "\\x1b]52;c;aGk=\\x07"},
      {"\x1b]0;T\x1b\\", "\\x1b]0;T\\x1b\\"},
      {"A\r\nFAKE\tX\x7f", "A\\x0d\\x0aFAKE\\x09X\\x7f"},
      {std::string("A\0B", 3), "A\\x00B"},
      // Valid UTF-8: the C1 code points go, other letters stay.
      {"\xc2\x9b"
       "2J caf\xc3\xa9 \xe2\x82\xac",
       "\\xc2\\x9b2J caf\xc3\xa9 \xe2\x82\xac"},
      // Not UTF-8 (code page 437 bytes): the bytes 0x80-0x9F go, the rest stay.
      {"\x9b"
       "2J NESTL\x90 \x82\xe1",
       "\\x9b2J NESTL\\x90 \\x82\xe1"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::PrintableText(c.In), c.Out) << c.Out;
}

}  // namespace
