/*
 * Builds the questions put to a terminal, reads its answers, and works out from them which picture
 * form to use and how many pixels a cell has. StartQueries and SizeQueries give the bytes to send;
 * TakeTerminalReply takes the sequences that come back one at a time and gathers what they tell in
 * a TerminalReplies. ChooseTerminalPicture and TerminalCellPixels then read that record, so both
 * can be called again when late replies have filled it further. Where a terminal stays silent, the
 * environment's hint and the default cell size stand.
 */
#include "platform/terminal/graphics_probe.h"

#include <sys/ioctl.h>

#include <charconv>
#include <vector>

namespace platform {
namespace {

// The id the kitty graphics query carries, so that its reply is known as ours.
constexpr std::string_view kKittyQueryId = "i=31";
// A reply with a size beyond this is nonsense.
constexpr int kLargestWindowPixels = 65535;
// A terminal reporting cells larger than this reports nonsense.
constexpr int kLargestCell = 256;
constexpr int kDefaultCellWidth = 8;
constexpr int kDefaultCellHeight = 16;
constexpr int kUntoldSixelSize = 1000;

// The kitty query asks about a one-pixel image without keeping it (a=q).
constexpr std::string_view kKittyQuery = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
constexpr std::string_view kWindowPixelsQuery = "\x1b[14t";
constexpr std::string_view kCellPixelsQuery = "\x1b[16t";
// The graphics attributes query for the largest sixel image.
constexpr std::string_view kSixelSizeQuery = "\x1b[?2;1S";
// Goes last in both query strings. Its reply is the one that raises Answers, so with a terminal
// that replies in order, a rise means the questions before it have been dealt with.
constexpr std::string_view kDeviceAttributesQuery = "\x1b[c";

// The '=' must follow the name directly, so TERM does not match TERMINFO=x. An unset variable and
// an empty one both give an empty view; otherwise the view points into the environment's own
// string.
std::string_view Lookup(const char* const* environment, std::string_view name) {
  if (environment == nullptr) return {};
  for (const char* const* entry = environment; *entry != nullptr; ++entry) {
    std::string_view text = *entry;
    if (text.size() > name.size() && text.substr(0, name.size()) == name &&
        text[name.size()] == '=')
      return text.substr(name.size() + 1);
  }
  return {};
}

// The decimal numbers of "n;n;n" (empty fields as 0); false when anything
// else is there.
bool ReadParameters(std::string_view text, std::vector<int>& numbers) {
  numbers.clear();
  for (;;) {
    std::size_t end = text.find(';');
    std::string_view field = text.substr(0, end);
    int value = 0;
    if (!field.empty()) {
      auto [rest, error] = std::from_chars(field.data(), field.data() + field.size(), value);
      // from_chars stops at the first character that is no digit, so "4x" is caught by rest, a
      // number too large for int by error, and a minus sign by the range check.
      if (error != std::errc() || rest != field.data() + field.size() || value < 0) return false;
    }
    numbers.push_back(value);
    if (end == std::string_view::npos) return true;
    text.remove_prefix(end + 1);
  }
}

bool Plausible(int width, int height, int largest) {
  return width > 0 && height > 0 && width <= largest && height <= largest;
}

}  // namespace

std::string_view StartQueries() {
  // Static, because the view returned points into this string and must outlive the call.
  static const std::string kQueries = std::string(kKittyQuery) + std::string(kWindowPixelsQuery) +
                                      std::string(kCellPixelsQuery) + std::string(kSixelSizeQuery) +
                                      std::string(kDeviceAttributesQuery);
  return kQueries;
}

std::string_view SizeQueries() {
  static const std::string kQueries = std::string(kWindowPixelsQuery) +
                                      std::string(kCellPixelsQuery) +
                                      std::string(kDeviceAttributesQuery);
  return kQueries;
}

// Expects the sequence without its leading escape, and a kitty reply without its terminator too,
// as the message is compared whole. True means it was recognised as a reply, even when its sizes
// were implausible and the earlier ones were kept.
bool TakeTerminalReply(std::string_view sequence, TerminalReplies& replies) {
  std::vector<int> numbers;
  if (sequence.starts_with("_G")) {
    // "_G" keys ";" message: ours when the keys carry our id.
    std::string_view body = sequence.substr(2);
    std::size_t semicolon = body.find(';');
    std::string_view keys = body.substr(0, semicolon);
    std::string_view message =
        semicolon == std::string_view::npos ? std::string_view() : body.substr(semicolon + 1);
    bool ours = false;
    // Compares whole keys between commas, so "i=310" is not taken for "i=31".
    for (std::size_t at = 0; at <= keys.size();) {
      std::size_t comma = keys.find(',', at);
      if (keys.substr(at, comma - at) == kKittyQueryId) ours = true;
      if (comma == std::string_view::npos) break;
      at = comma + 1;
    }
    if (!ours) return false;
    if (message == "OK") replies.Kitty = true;
    return true;
  }
  if (sequence.size() < 3 || sequence[0] != '[') return false;
  char final = sequence.back();
  if (sequence[1] == '?' && final == 'c') {
    // Drops "[?" and the final letter: "[?62;4c" leaves "62;4", whose 4 reports sixel.
    if (!ReadParameters(sequence.substr(2, sequence.size() - 3), numbers)) return false;
    for (int attribute : numbers) {
      if (attribute == 4) replies.Sixel = true;
    }
    ++replies.Answers;
    return true;
  }
  if (sequence[1] == '?' && final == 'S') {
    // "[?2;0;W;HS": the sixel size query's answer, 0 for success.
    if (!ReadParameters(sequence.substr(2, sequence.size() - 3), numbers)) return false;
    if (numbers.size() == 4 && numbers[0] == 2 && numbers[1] == 0 &&
        Plausible(numbers[2], numbers[3], kLargestWindowPixels)) {
      replies.SixelWidth = numbers[2];
      replies.SixelHeight = numbers[3];
    }
    // A reply reporting failure, such as "[?2;3;0S", is still taken, but leaves the sizes
    // unchanged.
    return numbers.size() >= 2 && numbers[0] == 2;
  }
  if (final == 't') {
    if (!ReadParameters(sequence.substr(1, sequence.size() - 2), numbers) || numbers.size() != 3)
      return false;
    // Height comes before width: "[4;600;800t" is a window 800 wide and 600 high.
    int height = numbers[1], width = numbers[2];
    if (numbers[0] == 4) {
      if (Plausible(width, height, kLargestWindowPixels)) {
        replies.WindowWidth = width;
        replies.WindowHeight = height;
      }
      return true;
    }
    if (numbers[0] == 6) {
      if (Plausible(width, height, kLargestCell)) {
        replies.CellWidth = width;
        replies.CellHeight = height;
      }
      return true;
    }
  }
  return false;
}

bool InsideMultiplexer(const char* const* environment) {
  std::string_view term = Lookup(environment, "TERM");
  return !Lookup(environment, "TMUX").empty() || !Lookup(environment, "STY").empty() ||
         term.starts_with("screen") || term.starts_with("tmux");
}

TerminalPicture ChooseTerminalPicture(GraphicsChoice choice, const TerminalPicture& hinted,
                                      bool multiplexed, const TerminalReplies& replies) {
  TerminalPicture picture = hinted;
  // A terminal that does not say gets no larger a sixel image than xterm
  // shows by default.
  bool sixelSized = replies.SixelWidth > 0 && replies.SixelHeight > 0;
  picture.SixelWidth = sixelSized ? replies.SixelWidth : kUntoldSixelSize;
  picture.SixelHeight = sixelSized ? replies.SixelHeight : kUntoldSixelSize;
  // A forced form wins over the replies and a multiplexer alike; the sixel limits are set above so
  // that it has them too.
  if (choice != GraphicsChoice::Auto) {
    picture.Form = choice == GraphicsChoice::Kitty   ? PictureForm::Kitty
                   : choice == GraphicsChoice::Sixel ? PictureForm::Sixel
                   : choice == GraphicsChoice::Iterm ? PictureForm::Iterm2
                                                     : PictureForm::Symbols;
    return picture;
  }
  if (multiplexed) {
    picture.Form = PictureForm::Symbols;
  } else if (replies.Kitty) {
    picture.Form = PictureForm::Kitty;
  } else if (hinted.Form == PictureForm::Iterm2) {
    // iTerm2 is known by its environment; its own image form suits it best.
  } else if (replies.Sixel) {
    picture.Form = PictureForm::Sixel;
  } else if (replies.Answers > 0) {
    // The terminal answered and named no image form it shows.
    picture.Form = PictureForm::Symbols;
  }
  // With no answer at all, the hinted form is kept.
  return picture;
}

// The call can succeed with the pixel fields left at zero, so success alone is not enough.
bool WindowReportsPixels(int fd) {
  winsize size{};
  return ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_xpixel != 0 && size.ws_ypixel != 0;
}

bool TerminalCellPixels(int fd, int columns, int rows, const TerminalReplies& replies,
                        int& cellWidth, int& cellHeight) {
  cellWidth = kDefaultCellWidth;
  cellHeight = kDefaultCellHeight;
  int windowWidth = replies.WindowWidth, windowHeight = replies.WindowHeight;
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_xpixel != 0 && size.ws_ypixel != 0) {
    windowWidth = size.ws_xpixel;
    windowHeight = size.ws_ypixel;
    // Columns and rows from the same call as the pixels keep the division below consistent if the
    // caller's counts are out of date.
    if (size.ws_col != 0) columns = size.ws_col;
    if (size.ws_row != 0) rows = size.ws_row;
  } else if (Plausible(replies.CellWidth, replies.CellHeight, kLargestCell)) {
    cellWidth = replies.CellWidth;
    cellHeight = replies.CellHeight;
    return true;
  }
  if (windowWidth <= 0 || windowHeight <= 0 || columns <= 0 || rows <= 0) return false;
  // Rounds down: 1290 x 800 pixels over 80 x 25 cells give 16 x 32. A window with fewer pixels
  // than cells gives 0, which is refused, and the defaults set at the top remain.
  int width = windowWidth / columns, height = windowHeight / rows;
  if (!Plausible(width, height, kLargestCell)) return false;
  cellWidth = width;
  cellHeight = height;
  return true;
}

}  // namespace platform
