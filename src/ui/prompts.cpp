/*
 * Asks one-line questions over the current screen and checks typed file names. AskYesNo and
 * AskAbandon only word the question and translate the letter AskKey returns, while AskKey does the
 * saving, reading and restoring.
 */
#include "ui/prompts.h"

#include <algorithm>

#include "platform/pstring.h"
#include "ui/key_reader.h"
#include "ui/screen.h"

namespace {

constexpr std::string_view kNameSymbols = "@!#$%&'()-.^_`{}~";

bool AllowedInName(char c) {
  // Small letters are not listed, because ValidNameLength upper-cases the name first.
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         kNameSymbols.find(c) != kNameSymbols.npos;
}

}  // namespace

char AskKey(std::string_view message, std::string_view allowedLetters, std::uint8_t attribute) {
  ScreenImage saved;
  SaveScreen(saved);
  WriteCentred(kScreenRows, std::string(message) + " ", attribute);
  char letter = 0;
  for (;;) {
    std::uint8_t key = 0, keyClass = kcNone;
    bool extended = false;
    ReadKeyClass(key, extended, keyClass);
    // An extended code can equal a letter: the Down arrow's 80 would otherwise read as P.
    if (extended) continue;
    letter = static_cast<char>(UpCase(key));
    if (letter != 0 && allowedLetters.find(letter) != allowedLetters.npos) break;
  }
  ShowScreen(saved);
  return letter;
}

bool AskYesNo(std::string_view message, std::uint8_t attribute) {
  return AskKey(std::string(message) + "    [Y/N]", "YN", attribute) == 'Y';
}

AbandonAnswer AskAbandon(std::uint8_t attribute) {
  switch (AskKey(" Do you want to abandon data changes ?  [Yes,No,Continue]", "YNC", attribute)) {
    case 'Y':
      return AbandonAnswer::Yes;
    case 'N':
      return AbandonAnswer::No;
    // AskKey returns only Y, N or C here, so this is C.
    default:
      return AbandonAnswer::Continue;
  }
}

int ValidNameLength(std::string& name) {
  name = UpperCopy(name);
  const int length = static_cast<int>(name.size());
  const std::size_t firstDot = name.find('.');
  const int dot = firstDot == name.npos ? 0 : static_cast<int>(firstDot) + 1;  // 1-based, 0 = none
  int n = length;
  for (int position = 1; position <= length; ++position) {
    const char c = name[static_cast<std::size_t>(position - 1)];
    const bool extraDot = c == '.' && position != dot;
    if (!AllowedInName(c) || extraDot) n = position - 1;
  }
  // Without a dot the name stops at 8: "PORTFOLIO" gives 8.
  if (dot == 0) return std::min(n, 8);
  if (dot == 1) return 0;
  // For "DATA.TEXT" the dot is 5, so the result is 8 and leaves "DATA.TEX".
  n = std::min(n, dot + 3);
  if (n == dot + 3) {
    const std::string extension = name.substr(static_cast<std::size_t>(dot), 3);
    // "DATA.BAK" is cut back to 5, which leaves "DATA.".
    if (extension == "TMP" || extension == "BAK") n = dot;
  }
  return n;
}
