// The texts drawn in graphics as characters over a picture of symbols, so
// that labels and read-outs read as text where symbols would blur them; and
// the cells of symbols and texts as terminal output.
#include <algorithm>
#include <array>
#include <cmath>
#include <cwchar>
#include <map>
#include <vector>

#include "platform/cp437.h"
#include "platform/graph/internal.h"
#include "platform/terminal/colours.h"
#include "platform/terminal/graphics.h"

namespace platform {
namespace {

// A text more than this many cells high reads well as symbols.
constexpr int kLargestTextRows = 5;

// Texts of one top at most this many of their characters apart are one
// line of text.
constexpr int kLineGap = 6;

// Between two cells to draw, at most this many that are as shown are drawn
// again rather than skipped with a cursor move.
constexpr int kLongestRedrawnGap = 3;

// How far the screen is from a glyph, before that is worked out.
constexpr int kFarUnknown = -2;

struct TextCell {
  bool Set = false;
  std::uint8_t Code = ' ';
  int Foreground = 0, Background = 0;  // colour indexes of the screen
};

// Along an axis of `pixels` shown over `cells`: the cells [first, last)
// whose middles lie in the pixels [begin, end), or (overlapping) those that
// hold at least an eighth of a cell of them; when none does, the cell that
// holds the middle of those pixels.
void CellsOver(double begin, double end, int pixels, int cells, bool overlapping, int& first,
               int& last) {
  const double size = static_cast<double>(pixels) / cells;
  first = cells;
  last = 0;
  // Only cells that meet [begin - size, end + size) can count: the loop
  // stays within them, so that a text costs its own width, not the screen's.
  const int low = std::clamp(static_cast<int>(std::floor(begin / size)) - 1, 0, cells);
  const int high = std::clamp(static_cast<int>(std::ceil(end / size)) + 1, 0, cells);
  for (int c = low; c < high; ++c) {
    double from = c * size, to = from + size;
    bool in = overlapping ? std::min(end, to) - std::max(begin, from) >= size / 8
                          : from + size / 2 >= begin && from + size / 2 < end;
    if (in) {
      first = std::min(first, c);
      last = c + 1;
    }
  }
  if (first < last) return;
  first = std::clamp(static_cast<int>((begin + end) / 2 / size), 0, cells - 1);
  last = first + 1;
}

bool Blank(std::uint8_t code) { return code == ' ' || code == 0 || code == 255; }

// What the terminal shows for a PC character: itself where it takes one cell.
char32_t Glyph(std::uint8_t code) {
  char32_t unicode = Cp437ToUnicode(code);
  if (unicode >= 0x80 && wcwidth(static_cast<wchar_t>(unicode)) != 1) return U'?';
  return unicode;
}

int Distance(std::uint32_t a, std::uint32_t b) {
  int red = static_cast<int>((a >> 16) & 0xFF) - static_cast<int>((b >> 16) & 0xFF);
  int green = static_cast<int>((a >> 8) & 0xFF) - static_cast<int>((b >> 8) & 0xFF);
  int blue = static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF);
  return red * red + green * green + blue * blue;
}

// The nearest of the 240 colours above the first 16 of a 256-colour
// terminal: the 6 x 6 x 6 cube and the 24 greys.
int Nearest256(std::uint32_t rgb) {
  static constexpr int kLevels[6] = {0, 95, 135, 175, 215, 255};
  auto level = [](int value) {
    int best = 0;
    for (int i = 1; i < 6; ++i) {
      if (std::abs(kLevels[i] - value) < std::abs(kLevels[best] - value)) best = i;
    }
    return best;
  };
  int red = level((rgb >> 16) & 0xFF), green = level((rgb >> 8) & 0xFF), blue = level(rgb & 0xFF);
  std::uint32_t cube =
      static_cast<std::uint32_t>(kLevels[red] << 16 | kLevels[green] << 8 | kLevels[blue]);
  int grey = std::clamp(
      (static_cast<int>(((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF)) / 3 - 3) / 10, 0,
      23);
  std::uint32_t greyRgb = static_cast<std::uint32_t>(8 + 10 * grey) * 0x010101u;
  if (Distance(greyRgb, rgb) < Distance(cube, rgb)) return 232 + grey;
  return 16 + 36 * red + 6 * green + blue;
}

// The terminal colour (ANSI order) of the PC colour nearest to rgb.
int Nearest16(std::uint32_t rgb) {
  int best = 0;
  for (int pc = 1; pc < 16; ++pc) {
    if (Distance(TextColourToRgb(pc), rgb) < Distance(TextColourToRgb(best), rgb)) best = pc;
  }
  return AnsiColour(best);
}

// The terminal's colour value for rgb in colours.
int TerminalColour(std::uint32_t rgb, PictureColours colours) {
  if (colours == PictureColours::Direct) return static_cast<int>(rgb & 0xFFFFFF);
  if (colours == PictureColours::Indexed256) return Nearest256(rgb);
  return Nearest16(rgb);
}

void AppendColours(int foreground, int background, PictureColours colours, std::string& out) {
  auto direct = [](int rgb) {
    return std::to_string((rgb >> 16) & 0xFF) + ';' + std::to_string((rgb >> 8) & 0xFF) + ';' +
           std::to_string(rgb & 0xFF);
  };
  out += "\x1b[";
  if (colours == PictureColours::Direct) {
    out += "38;2;" + direct(foreground) + ";48;2;" + direct(background);
  } else if (colours == PictureColours::Indexed256) {
    out += "38;5;" + std::to_string(foreground) + ";48;5;" + std::to_string(background);
  } else {
    out += std::to_string(foreground < 8 ? 30 + foreground : 82 + foreground) + ';' +
           std::to_string(background < 8 ? 40 + background : 92 + background);
  }
  out += 'm';
}

// How many pixels of a box differ from the 8 x 8 font's glyph drawn there
// in a colour (the glyph's pixels that are not the colour and the others
// that are), and from a blank (the pixels of the colour).
struct GlyphFit {
  int Mismatches = 0;
  int BlankMismatches = 0;
};

// The fit of code's glyph drawn in colour over the box (left, top, width,
// height) of the screen.
GlyphFit FitOfGlyph(const GraphicsScreenState& screen, int left, int top, int width, int height,
                    int colour, std::uint8_t code) {
  const std::uint8_t* glyph = graphfont::kBitmapGlyphs[code];
  const int fromX = std::max(left, 0), toX = std::min(left + width, screen.Width);
  if (fromX >= toX) return {};
  // The glyph's bit under each column of the box, worked out once a box
  // rather than once a pixel.
  std::uint8_t masks[kMaxGraphicsWidth];
  const auto columns = static_cast<std::size_t>(toX - fromX);
  for (int x = fromX; x < toX; ++x)
    masks[x - fromX] = static_cast<std::uint8_t>(0x80u >> ((x - left) * 8 / width));
  GlyphFit fit;
  for (int y = std::max(top, 0); y < std::min(top + height, screen.Height); ++y) {
    const std::uint8_t bits = glyph[(y - top) * 8 / height];
    const std::uint8_t* row = &screen.Pixels[static_cast<std::size_t>(y) * screen.Width + fromX];
    for (std::size_t at = 0; at < columns; ++at) {
      const bool coloured = (row[at] & 15) == colour;
      fit.Mismatches += ((bits & masks[at]) != 0) != coloured;
      fit.BlankMismatches += coloured;
    }
  }
  return fit;
}

// How many pixels of each colour lie in the box [left, right) x [top,
// bottom) of the screen.
void CountColours(const GraphicsScreenState& screen, int left, int top, int right, int bottom,
                  std::array<int, 16>& counts) {
  counts.fill(0);
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, screen.Width);
  bottom = std::min(bottom, screen.Height);
  // Four counts taken in turn: neighbours are mostly of one colour, and
  // with one count each pixel would wait on the one before.
  int lanes[4][16] = {};
  for (int y = top; y < bottom; ++y) {
    const std::uint8_t* line = &screen.Pixels[y * screen.Width];
    int x = left;
    for (; x + 4 <= right; x += 4)
      for (int lane = 0; lane < 4; ++lane) ++lanes[lane][line[x + lane] & 15];
    for (; x < right; ++x) ++lanes[0][line[x] & 15];
  }
  for (int c = 0; c < 16; ++c) counts[c] = lanes[0][c] + lanes[1][c] + lanes[2][c] + lanes[3][c];
}

// The colour that fills nine tenths or more of row y from left to right,
// or -1.
int RowColour(const GraphicsScreenState& screen, int y, int left, int right) {
  left = std::max(left, 0);
  right = std::min(right, screen.Width);
  if (y < 0 || y >= screen.Height || left >= right) return -1;
  std::array<int, 16> counts;
  CountColours(screen, left, y, right, y + 1, counts);
  const auto most = std::max_element(counts.begin(), counts.end());
  return *most * 10 >= (right - left) * 9 ? static_cast<int>(most - counts.begin()) : -1;
}

// The colour of lines drawn across a text's box just above it and just
// below it (a pixel or two away), both in one colour: the frame of a
// marker round the text. -1 where there is none.
int FrameColour(const GraphicsScreenState& screen, const TextLogEntry& text) {
  const int right = text.Left + text.Width;
  for (int above = 1; above <= 2; ++above) {
    const int colour = RowColour(screen, text.Top - above, text.Left, right);
    if (colour < 0) continue;
    for (int below = 0; below <= 1; ++below)
      if (RowColour(screen, text.Top + text.Height + below, text.Left, right) == colour)
        return colour;
  }
  return -1;
}

// The texts with the pieces of one text joined into it: characters drawn
// one a call beside each other, and a text drawn again over part of an
// earlier one (a date whose changed start is written again, a notice over a
// heading), on one line, in one colour and the 8 x 8 font. Where two of them
// put different characters in one place, the one whose glyph the screen
// holds stands there: the later one, unless the earlier was put back (a
// heading restored from a saved image over the notice drawn on it). So each
// is placed as the one text it reads as, a character a cell, where the cells
// are narrower or wider than the font's characters.
std::vector<TextLogEntry> JoinedTexts(const GraphicsScreenState& screen,
                                      std::span<const TextLogEntry> texts) {
  // Every text so far, whether it is still one of its own (not joined into
  // a later one), and by line the indexes of those that are: a chart's log
  // grows with every cursor step, its redrawn values and dates joining into
  // few texts a line.
  std::vector<TextLogEntry> all;
  std::vector<bool> own;
  std::map<int, std::vector<std::size_t>> lines;
  auto fixed = [](const TextLogEntry& text) {
    return !text.Stroked && text.Horiz == kLeftText && !text.Text.empty() &&
           text.Width % static_cast<int>(text.Text.size()) == 0;
  };
  for (const TextLogEntry& text : texts) {
    if (!fixed(text)) {
      all.push_back(text);
      own.push_back(true);
      continue;
    }
    const int size = text.Width / static_cast<int>(text.Text.size());
    const int right = text.Left + text.Width;
    std::vector<std::size_t>& line = lines[text.Top];
    std::size_t with = line.size();
    for (std::size_t i = line.size(); i-- > 0;) {
      const TextLogEntry& other = all[line[i]];
      if (other.Height != text.Height || other.Colour != text.Colour ||
          other.Width / static_cast<int>(other.Text.size()) != size ||
          (text.Left - other.Left) % size != 0)
        continue;
      const int otherRight = other.Left + other.Width;
      const bool overlaps = text.Left < otherRight && other.Left < right;
      const bool follows =
          text.Text.size() == 1 && text.Left == otherRight && line[i] + 1 == all.size();
      if (overlaps || follows) {
        with = i;
        break;
      }
    }
    if (with == line.size()) {
      line.push_back(all.size());
      all.push_back(text);
      own.push_back(true);
      continue;
    }
    TextLogEntry merged = all[line[with]];
    const int left = std::min(merged.Left, text.Left);
    const int end = std::max(merged.Left + merged.Width, right);
    std::string characters(static_cast<std::size_t>((end - left) / size), ' ');
    characters.replace(static_cast<std::size_t>((merged.Left - left) / size), merged.Text.size(),
                       merged.Text);
    const int earlierFrom = (merged.Left - left) / size;
    const int earlierTo = earlierFrom + static_cast<int>(merged.Text.size());
    const int laterFrom = (text.Left - left) / size;
    const int laterTo = laterFrom + static_cast<int>(text.Text.size());
    auto fitOf = [&](int at, std::uint8_t code) {
      return FitOfGlyph(screen, left + at * size, text.Top, size, text.Height, text.Colour & 15,
                        code);
    };
    for (int at = laterFrom; at < laterTo; ++at) {
      const auto later =
          static_cast<std::uint8_t>(text.Text[static_cast<std::size_t>(at - laterFrom)]);
      const auto earlier = static_cast<std::uint8_t>(characters[static_cast<std::size_t>(at)]);
      const bool keepEarlier = at >= earlierFrom && at < earlierTo && earlier != later &&
                               fitOf(at, earlier).Mismatches < fitOf(at, later).Mismatches;
      if (!keepEarlier) characters[static_cast<std::size_t>(at)] = static_cast<char>(later);
    }
    // What stands of the earlier text beside the later one only where the
    // screen still holds its glyphs: a name cleared away and another drawn
    // in its line does not widen the other. The blank's glyph has no pixels,
    // so one fit tells how far the screen is from both.
    std::vector<bool> gone(characters.size(), false);
    for (int at = earlierFrom; at < earlierTo; ++at) {
      if (at >= laterFrom && at < laterTo) continue;
      const auto code = static_cast<std::uint8_t>(characters[static_cast<std::size_t>(at)]);
      const GlyphFit fit = fitOf(at, code);
      if (fit.Mismatches >= fit.BlankMismatches) {
        characters[static_cast<std::size_t>(at)] = ' ';
        gone[static_cast<std::size_t>(at)] = true;
      }
    }
    std::size_t from = 0, to = characters.size();
    while (from < to && gone[from]) ++from;
    while (to > from && gone[to - 1]) --to;
    merged.Text = characters.substr(from, to - from);
    merged.Left = left + static_cast<int>(from) * size;
    merged.X = merged.Left;
    merged.Width = static_cast<int>(to - from) * size;
    // In the place of the later piece: what was drawn between lies under it.
    own[line[with]] = false;
    line.erase(line.begin() + static_cast<std::ptrdiff_t>(with));
    line.push_back(all.size());
    all.push_back(std::move(merged));
    own.push_back(true);
  }
  std::vector<TextLogEntry> joined;
  for (std::size_t at = 0; at < all.size(); ++at)
    if (own[at]) joined.push_back(std::move(all[at]));
  return joined;
}

}  // namespace

void PlaceTextCells(const GraphicsScreenState& screen, std::span<const TextLogEntry> texts,
                    const PictureLayout& layout, PictureColours colours,
                    std::span<SymbolCell> symbols) {
  const int width = screen.Width, height = screen.Height;
  const int columns = layout.Columns, rows = layout.Rows;
  if (texts.empty() || width <= 0 || height <= 0 || columns <= 0 || rows <= 0 ||
      symbols.size() != static_cast<std::size_t>(columns) * rows)
    return;
  std::vector<TextCell> cells(static_cast<std::size_t>(columns) * rows);
  // Cells that hold a letter of a text already placed, and the top of that
  // text's box: a text drawn again in the same place (a value brought up to
  // date) replaces the earlier one, a text of another line does not.
  std::vector<bool> lettered(cells.size(), false);
  std::vector<int> letterTop(cells.size(), 0);
  // And how far the screen is from that letter's glyph (-1 where that is
  // not known, of a stroked font): of two texts of one line that claim a
  // cell, the one the screen holds stands there (a heading put back from an
  // image over a notice of the same colour that the log has after it).
  std::vector<int> letterMismatches(cells.size(), -1);

  // What is placed of each text: the characters that show, the columns
  // they start at, and the row of the text's line.
  struct Placed {
    TextLogEntry Text;
    std::vector<bool> Shows;
    int Start = 0, Row = 0, Background = 0;
    std::vector<int> Far;
  };
  std::vector<Placed> placed;
  for (const TextLogEntry& text : JoinedTexts(screen, texts)) {
    const int length = static_cast<int>(text.Text.size());
    if (length == 0 || text.Width <= 0 || text.Height <= 0) continue;
    if (1LL * text.Height * rows > 1LL * kLargestTextRows * height) continue;
    const int colour = text.Colour & 15;
    // Character i's share of the box across.
    auto share = [&](int i) { return text.Left + static_cast<int>(1LL * i * text.Width / length); };

    // A character of the 8 x 8 font still shows where the screen holds its
    // glyph, give or take a line drawn across it: much nearer to it than to
    // a blank. Of a stroked font, whose glyphs differ in width, where its
    // share of the box and its neighbours' holds the text's colour and
    // another one (so not a field of the text's colour). So a text drawn
    // over, cleared away or put back from an image under another one is not
    // shown.
    const int around = text.Stroked ? 1 : 0;
    const bool bitmap = !text.Stroked && text.Width % length == 0;
    // Of a stroked font, the pixels of each character's share counted once:
    // a character's box is its share and its neighbours', the text's box
    // all of them.
    std::vector<std::array<int, 16>> slices(bitmap ? 0 : static_cast<std::size_t>(length));
    for (int i = 0; i < static_cast<int>(slices.size()); ++i)
      CountColours(screen, share(i), text.Top, share(i + 1), text.Top + text.Height, slices[i]);
    std::vector<bool> shows(static_cast<std::size_t>(length), false);
    // Of the 8 x 8 font, how far the screen is from each character's glyph
    // (kFarUnknown until worked out).
    std::vector<int> far(static_cast<std::size_t>(length), bitmap ? kFarUnknown : -1);
    bool any = false;
    std::array<int, 16> counts;
    for (int i = 0; i < length; ++i) {
      const auto code = static_cast<std::uint8_t>(text.Text[i]);
      if (Blank(code)) continue;
      if (bitmap) {
        const int size = text.Width / length;
        const GlyphFit fit =
            FitOfGlyph(screen, text.Left + i * size, text.Top, size, text.Height, colour, code);
        shows[i] = 2 * fit.Mismatches < fit.BlankMismatches;
        far[static_cast<std::size_t>(i)] = fit.Mismatches;
      } else {
        counts.fill(0);
        int all = 0;
        for (int j = std::max(i - around, 0); j < std::min(i + 1 + around, length); ++j)
          for (int c = 0; c < 16; ++c) {
            counts[c] += slices[j][c];
            all += slices[j][c];
          }
        shows[i] = counts[colour] > 0 && counts[colour] < all;
      }
      any = any || shows[i];
    }
    if (!any) continue;
    // A blank shows beside a character that shows.
    for (int i = 0; i < length; ++i) {
      if (Blank(static_cast<std::uint8_t>(text.Text[i])))
        shows[i] = (i > 0 && shows[i - 1]) || (i + 1 < length && shows[i + 1]);
    }

    // On the colour most present around it; or on the colour of a frame
    // drawn close round it (a list's marker), which the cells of the text
    // would otherwise hide.
    if (bitmap) {
      CountColours(screen, text.Left, text.Top, text.Left + text.Width, text.Top + text.Height,
                   counts);
    } else {
      counts.fill(0);
      for (const std::array<int, 16>& slice : slices)
        for (int c = 0; c < 16; ++c) counts[c] += slice[c];
    }
    int background = colour == 0 ? 1 : 0;
    for (int c = 0; c < 16; ++c) {
      if (c != colour && counts[c] > counts[background]) background = c;
    }
    const int frame = FrameColour(screen, text);
    if (frame >= 0 && frame != colour && frame != background) background = frame;

    // The characters stand in the row of the box's middle, justified in the
    // columns of the box as the text is.
    int firstColumn = 0, lastColumn = 0, row = 0, belowRow = 0;
    CellsOver(text.Left, text.Left + text.Width, width, columns, false, firstColumn, lastColumn);
    double middle = text.Top + text.Height / 2.0;
    CellsOver(middle, middle, height, rows, false, row, belowRow);
    int spare = lastColumn - firstColumn - length;
    int start = text.Horiz == kRightText    ? firstColumn + spare
                : text.Horiz == kCenterText ? firstColumn + (spare - (spare < 0 ? 1 : 0)) / 2
                                            : firstColumn;
    placed.push_back({text, std::move(shows), start, row, background, std::move(far)});
  }

  // Lines of text closer together than the terminal's rows (the rows of a
  // chart's statistics box, a list of names) would land on one row and hide
  // each other: from the top down, a line goes below every line above it
  // whose texts share columns with its own, as far down as it must. A line
  // is the texts of one top that stand close beside each other (a label, its
  // value), which take the same row whatever order they were drawn in; a
  // text of the same top further away (an axis label across the screen from
  // a list) is a line of its own and keeps its place.
  struct Span {
    int From = 0, To = 0;
  };
  struct Line {
    int Top = 0, Right = 0, Row = 0;
    std::vector<Span> Spans;
  };
  std::vector<std::size_t> order(placed.size());
  for (std::size_t at = 0; at < order.size(); ++at) order[at] = at;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const TextLogEntry &x = placed[a].Text, &y = placed[b].Text;
    return x.Top != y.Top ? x.Top < y.Top : x.Left < y.Left;
  });
  std::vector<Line> lines;
  std::vector<std::size_t> lineOf(placed.size());
  for (std::size_t at : order) {
    const Placed& p = placed[at];
    const TextLogEntry& text = p.Text;
    const int nearby = kLineGap * text.Width / static_cast<int>(text.Text.size());
    if (lines.empty() || lines.back().Top != text.Top || text.Left - lines.back().Right > nearby)
      lines.push_back({text.Top, text.Left, p.Row, {}});
    Line& line = lines.back();
    line.Right = std::max(line.Right, text.Left + text.Width);
    line.Row = std::min(line.Row, p.Row);
    line.Spans.push_back({p.Start, p.Start + static_cast<int>(p.Shows.size())});
    lineOf[at] = lines.size() - 1;
  }
  for (std::size_t at = 0; at < lines.size(); ++at) {
    Line& line = lines[at];
    for (std::size_t above = 0; above < at; ++above)
      for (const Span& mine : line.Spans)
        for (const Span& theirs : lines[above].Spans)
          if (std::max(mine.From, theirs.From) < std::min(mine.To, theirs.To))
            line.Row = std::max(line.Row, lines[above].Row + 1);
    line.Row = std::min(line.Row, rows - 1);
  }
  for (std::size_t at = 0; at < placed.size(); ++at) placed[at].Row = lines[lineOf[at]].Row;

  for (Placed& p : placed) {
    const TextLogEntry& text = p.Text;
    const int length = static_cast<int>(text.Text.size());
    const int colour = text.Colour & 15;
    auto share = [&](int i) { return text.Left + static_cast<int>(1LL * i * text.Width / length); };
    // The cells that the glyphs of the characters that show reach are
    // cleared of their symbols: a stroked font reaches out of the box above
    // (ascenders stand taller than capitals), below (descenders) and at its
    // ends.
    const int reach = text.Stroked ? std::max(text.Height / 4, 1) : 0;
    const int descent = text.Stroked ? text.Height / 2 : 0;
    int firstRow = 0, lastRow = 0;
    CellsOver(text.Top - reach, text.Top + text.Height + descent, height, rows, true, firstRow,
              lastRow);
    auto mismatches = [&](int i) {
      int& far = p.Far[static_cast<std::size_t>(i)];
      if (far == kFarUnknown) {
        const int size = text.Width / length;
        far = FitOfGlyph(screen, text.Left + i * size, text.Top, size, text.Height, colour,
                         static_cast<std::uint8_t>(text.Text[i]))
                  .Mismatches;
      }
      return far;
    };
    // Whether character i, this far from the screen, may take cell at: not
    // from a letter of another line, nor from one of this line that the
    // screen holds better.
    auto mayTake = [&](std::size_t at, int far) {
      if (!lettered[at]) return true;
      if (letterTop[at] != text.Top) return false;
      return far < 0 || letterMismatches[at] < 0 || far <= letterMismatches[at];
    };
    for (int i = 0; i < length; ++i) {
      if (!p.Shows[i]) continue;
      int from = 0, to = 0;
      CellsOver(share(i) - (i == 0 ? reach : 0), share(i + 1) + (i + 1 == length ? reach : 0),
                width, columns, true, from, to);
      const int far = mismatches(i);
      for (int row = firstRow; row < lastRow; ++row)
        for (int column = from; column < to; ++column)
          if (mayTake(static_cast<std::size_t>(row * columns + column), far))
            cells[row * columns + column] = {true, ' ', colour, p.Background};
    }
    for (int i = 0; i < length; ++i) {
      int column = p.Start + i;
      auto code = static_cast<std::uint8_t>(text.Text[i]);
      if (column < 0 || column >= columns || !p.Shows[i]) continue;
      const auto at = static_cast<std::size_t>(p.Row * columns + column);
      const int far = mismatches(i);
      if (lettered[at] && letterTop[at] == text.Top && !mayTake(at, far)) continue;
      cells[at] = {true, code, colour, p.Background};
      if (!Blank(code)) {
        lettered[at] = true;
        letterTop[at] = text.Top;
        letterMismatches[at] = far;
      }
    }
  }

  // The terminal's colour of each of the screen's 16, worked out once.
  int terminal[16];
  for (int c = 0; c < 16; ++c) terminal[c] = TerminalColour(screen.PaletteRgb[c], colours);
  for (std::size_t at = 0; at < cells.size(); ++at) {
    const TextCell& cell = cells[at];
    if (!cell.Set) continue;
    symbols[at] = {Glyph(cell.Code), terminal[cell.Foreground], terminal[cell.Background]};
  }
}

void AppendSymbolCells(std::span<const SymbolCell> cells, std::span<const SymbolCell> shown,
                       const PictureLayout& layout, PictureColours colours, std::string& out) {
  const int columns = layout.Columns, rows = layout.Rows;
  const std::size_t count = static_cast<std::size_t>(columns) * rows;
  if (columns <= 0 || rows <= 0 || cells.size() != count) return;
  const bool all = shown.size() != count;
  int foreground = -1, background = -1;  // unknown until set
  for (int row = 0; row < rows; ++row) {
    const SymbolCell* line = &cells[static_cast<std::size_t>(row) * columns];
    auto changed = [&](int column) {
      return all || !(line[column] == shown[static_cast<std::size_t>(row) * columns + column]);
    };
    for (int column = 0; column < columns;) {
      if (!changed(column)) {
        ++column;
        continue;
      }
      // A run of changed cells, through short gaps of unchanged ones.
      int end = column + 1;
      for (int next = end; next < columns && next <= end + kLongestRedrawnGap; ++next) {
        if (changed(next)) end = next + 1;
      }
      out += "\x1b[";
      out += std::to_string(layout.Row + row + 1) + ';' +
             std::to_string(layout.Column + column + 1) + 'H';
      for (; column < end; ++column) {
        const SymbolCell& cell = line[column];
        if (cell.Foreground != foreground || cell.Background != background) {
          AppendColours(cell.Foreground, cell.Background, colours, out);
          foreground = cell.Foreground;
          background = cell.Background;
        }
        AppendUtf8(cell.Code, out);
      }
    }
  }
}

}  // namespace platform
