// Texts that come from files (share names, paths, key scripts) on their way
// to standard output or standard error: nothing in them may act on the
// terminal or the mail that reads them.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The text with every control character written as \xHH, one escape per
// byte: C0 and DEL, and what starts a C1 sequence: the code points U+0080 to
// U+009F when the text is valid UTF-8, else the bytes 0x80 to 0x9F. Other
// bytes stay as they are.
std::string PrintableText(std::string_view text);

}  // namespace platform
