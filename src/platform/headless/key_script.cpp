/*
 * Turns the text of a key script into the list of items that the headless backend plays. One pass
 * reads plain characters, { } groups and <...> tokens; each becomes keys, a snapshot or a wait. A
 * wait is not an item by itself: it is held back and attached to the next item added, or to a
 * final pause if none follows. The first error stops the pass, empties the list and leaves a
 * message with the line and column.
 */
#include "platform/headless/key_script.h"

#include <cstddef>
#include <cstdio>

#include "platform/cp437.h"
#include "platform/pc_keys.h"
#include "platform/video.h"

namespace platform {
namespace {

// The largest signed 32-bit number, about 24.8 days. It limits a single <wait>, not the sum of
// several in a row.
constexpr std::int64_t kLongestWaitMs = 2147483647;
constexpr std::size_t kQuotedTokenBytes = 32;  // how much of a bad token the message repeats

// Changes only A to Z, whatever the locale, so token words match in either case and other bytes
// pass through.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The result is a view into the same text, not a copy.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The key a <NAME> token stands for (NAME already in lower case).
bool LookUpKey(const std::string& name, PcKey& key) {
  // A wheel step is reported as the matching arrow key, with FromWheel set to tell it from a real
  // one.
  if (name == "wheel-up" || name == "wheel-down") {
    key = {0, name == "wheel-up" ? pckey::kUp : pckey::kDown};
    key.FromWheel = true;
    return true;
  }
  if (const pckey::KeyRow* row = pckey::FindScriptKey(name); row != nullptr) {
    key = {row->Code, row->Scan};
    return true;
  }
  // The length test comes first so that name[5] exists and nothing may follow the letter: "ctrl-c"
  // matches, "ctrl-cc" does not.
  if (name.size() == 6 && name.compare(0, 5, "ctrl-") == 0 && name[5] >= 'a' && name[5] <= 'z') {
    key = {pckey::CtrlLetter(name[5]), 0};
    return true;
  }
  if (name.size() == 5 && name.compare(0, 4, "alt-") == 0) {
    // A scan code of 0 means there is no Alt key for that character, and the name is then unknown.
    if (std::uint8_t scan = pckey::AltLetter(static_cast<unsigned char>(name[4])); scan != 0) {
      key = {0, scan};
      return true;
    }
  }
  return false;
}

// One UTF-8 sequence at text[at]; returns its length, or 0 when malformed.
std::size_t DecodeUtf8(std::string_view text, std::size_t at, char32_t& codePoint) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length;
  char32_t value;
  // The lead byte fixes the length and supplies the top bits. 0x80 to 0xBF are continuation bytes,
  // 0xC0 and 0xC1 could only begin overlong forms, and anything above 0xF4 would pass U+10FFFF, so
  // all of these are refused.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
    value = (value << 6) | (next & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
  static const char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // The table is indexed by length and holds the smallest value that needs that many bytes. E0 80
  // 80 decodes to 0, below 0x800, and is refused as overlong.
  if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    return 0;
  codePoint = value;
  return length;
}

// "COLUMN ROW" of a <click>: a cell of the 80 x 25 screen, 1-based.
bool ReadCell(std::string_view text, MouseClick& click) {
  int numbers[2] = {0, 0};
  int count = 0;
  std::size_t at = 0;
  while (at < text.size() && count < 2) {
    if (IsBlank(text[at])) {
      ++at;
      continue;
    }
    std::size_t digits = 0;
    int value = 0;
    // At most three digits are taken, so value cannot overflow. A fourth digit is then found where
    // a blank or the end must be, and the cell is refused.
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 3) {
      value = value * 10 + (text[at] - '0');
      ++at;
      ++digits;
    }
    if (digits == 0 || (at < text.size() && !IsBlank(text[at]))) return false;
    numbers[count++] = value;
  }
  // Exactly two numbers are required, with nothing but blanks after them. "40 12" gives column 40,
  // row 12; "40" and "40 12 1" both fail.
  if (count != 2 || !Trim(text.substr(at)).empty()) return false;
  if (numbers[0] < 1 || numbers[0] > kTextColumns || numbers[1] < 1 || numbers[1] > kTextRows)
    return false;
  click.Column = static_cast<std::uint8_t>(numbers[0]);
  click.Row = static_cast<std::uint8_t>(numbers[1]);
  return true;
}

// Serves a single parse: it refers to the caller's text, list and message and carries the open
// group and the pending wait from one token to the next.
class Parser {
 public:
  Parser(std::string_view text, std::vector<ScriptItem>& items, std::string& message)
      : text_(text), items_(items), message_(message) {}

  // Blanks and line ends only separate things and produce no key. Every branch either moves at
  // forward or returns, so the loop ends.
  bool Run() {
    items_.clear();
    std::size_t at = 0;
    while (at < text_.size()) {
      const char c = text_[at];
      const auto byte = static_cast<unsigned char>(c);
      if (IsBlank(c) || c == '\n' || c == '\r') {
        ++at;
      } else if (c == '{') {
        if (inGroup_) return Fail(at, "a { } group inside another");
        inGroup_ = true;
        groupStart_ = at;
        group_.clear();
        ++at;
      } else if (c == '}') {
        if (!inGroup_) return Fail(at, "} without {");
        inGroup_ = false;
        // The whole group becomes one item, so its keys are queued together. An empty group adds
        // nothing, and a wait before it stays pending for the next item.
        if (!group_.empty()) AddItem(ScriptItem::Kind::Keys, std::move(group_), {});
        // The vector may have been moved from, so it is cleared to bring it back to a known empty
        // state.
        group_.clear();
        ++at;
      } else if (c == '<') {
        // A doubled << is the way to type a literal <, and has to be tested before the character
        // is taken as the start of a token.
        if (at + 1 < text_.size() && text_[at + 1] == '<') {
          AddKey({'<', 0});
          at += 2;
        } else if (!Token(at)) {
          return false;
        }
      } else if (byte >= 33 && byte <= 126) {
        AddKey({byte, 0});
        ++at;
      } else if (byte >= 0x80) {
        char32_t codePoint = 0;
        const std::size_t length = DecodeUtf8(text_, at, codePoint);
        if (length == 0) return Fail(at, "text that is not UTF-8");
        const std::uint8_t code = UnicodeToCp437(codePoint);
        // 0 is the conversion's answer for a character without a code page 437 equivalent.
        if (code == 0) {
          char hex[16];
          std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(codePoint));
          return Fail(at, std::string("character ") + hex + " is not in code page 437");
        }
        AddKey({code, 0});
        at += length;
      } else {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", byte);
        return Fail(at, std::string("control character ") + hex);
      }
    }
    // Reported at the opening brace, since the end of the script would say little about where the
    // mistake is.
    if (inGroup_) return Fail(groupStart_, "{ without }");
    // Waits at the very end have no item to attach to, so an item that does nothing carries them.
    if (pendingTimed_) AddItem(ScriptItem::Kind::Pause, {}, {});
    return true;
  }

 private:
  // A <...> token starting at text_[at]; on success moves at past its '>'.
  bool Token(std::size_t& at) {
    // The search for > stops at a line end, so a forgotten > is reported at its own < and does not
    // swallow the following lines.
    std::size_t close = at + 1;
    while (close < text_.size() && text_[close] != '>' && text_[close] != '\n') ++close;
    if (close >= text_.size() || text_[close] != '>') return Fail(at, "< without >");
    const std::string_view body = text_.substr(at + 1, close - at - 1);
    std::size_t blank = 0;
    while (blank < body.size() && !IsBlank(body[blank])) ++blank;
    const std::string word = Lower(body.substr(0, blank));
    const std::string_view rest = Trim(body.substr(blank));

    if (word == "wait") {
      if (inGroup_) return Fail(at, "<wait> inside a { } group");
      std::int64_t ms = 0;
      // Ten digits are enough for the longest wait and still fit easily in 64 bits, so ms cannot
      // overflow before it is compared with the limit.
      bool good = !rest.empty() && rest.size() <= 10;
      for (char d : rest) {
        if (d < '0' || d > '9') good = false;
        if (good) ms = ms * 10 + (d - '0');
      }
      if (!good || ms > kLongestWaitMs) return Fail(at, "bad wait time " + Quote(at, close));
      pendingTimed_ = true;
      // Waits in a row add up: <wait 100><wait 50> delays the next item by 150 ms. The flag is
      // separate from the sum because <wait 0> also makes an item timed.
      pendingMs_ += ms;
    } else if (word == "snap") {
      if (inGroup_) return Fail(at, "<snap> inside a { } group");
      if (rest.empty()) return Fail(at, "<snap> without a name");
      // The name becomes a file name in the snap folder: printable, no
      // blanks, and no '/' that would lead out of the folder.
      for (char n : rest) {
        const auto b = static_cast<unsigned char>(n);
        if (b < 33 || b > 126 || n == '/') return Fail(at, "bad snap name " + Quote(at, close));
      }
      AddItem(ScriptItem::Kind::Snap, {}, std::string(rest));
    } else if (word == "click") {
      MouseClick click;
      if (!ReadCell(rest, click)) return Fail(at, "bad click cell " + Quote(at, close));
      AddKey(PcKey{0, 0, click});
    } else {
      PcKey key;
      // Key names take no arguments, so <ctrl-a x> is refused as well as a name nobody knows.
      if (!rest.empty() || !LookUpKey(word, key))
        return Fail(at, "unknown key " + Quote(at, close));
      AddKey(key);
    }
    at = close + 1;
    return true;
  }

  // Inside a group the key is only collected, and the item is made at the closing brace. Outside,
  // each key is an item of its own.
  void AddKey(PcKey key) {
    if (inGroup_)
      group_.push_back(key);
    else
      AddItem(ScriptItem::Kind::Keys, {key}, {});
  }

  // The new item takes over the pending wait, which is then reset so that it counts only once.
  void AddItem(ScriptItem::Kind what, std::vector<PcKey> keys, std::string name) {
    ScriptItem item;
    item.What = what;
    item.Timed = pendingTimed_;
    item.WaitMs = pendingMs_;
    item.Keys = std::move(keys);
    item.Name = std::move(name);
    items_.push_back(std::move(item));
    pendingTimed_ = false;
    pendingMs_ = 0;
  }

  // The token text from '<' to '>', shortened when long.
  std::string Quote(std::size_t open, std::size_t close) const {
    std::string_view token = text_.substr(open, close - open + 1);
    if (token.size() <= kQuotedTokenBytes) return std::string(token);
    return std::string(token.substr(0, kQuotedTokenBytes)) + "...";
  }

  // Counts lines and columns from 1 by walking the text up to the error. The partly built list is
  // emptied so that no half script can be played, and false is returned so that callers can pass
  // it straight on.
  bool Fail(std::size_t at, const std::string& reason) {
    int line = 1, column = 1;
    for (std::size_t i = 0; i < at; ++i) {
      const auto b = static_cast<unsigned char>(text_[i]);
      if (b == '\n') {
        ++line;
        column = 1;
      } else if ((b & 0xC0) != 0x80) {  // continuation bytes share their character's column
        ++column;
      }
    }
    message_ = "key script line " + std::to_string(line) + " column " + std::to_string(column) +
               ": " + reason;
    items_.clear();
    return false;
  }

  std::string_view text_;
  std::vector<ScriptItem>& items_;
  std::string& message_;
  bool inGroup_ = false;
  std::size_t groupStart_ = 0;
  std::vector<PcKey> group_;
  bool pendingTimed_ = false;
  std::int64_t pendingMs_ = 0;
};

}  // namespace

// On success message is left as it was, so the return value is what tells the two cases apart.
bool ParseKeyScript(std::string_view text, std::vector<ScriptItem>& items, std::string& message) {
  return Parser(text, items, message).Run();
}

}  // namespace platform
