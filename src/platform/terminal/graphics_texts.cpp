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
#include "platform/terminal/colours.h"
#include "platform/terminal/graphics.h"

namespace platform {
namespace {

// A text more than this many cells high reads well as symbols.
constexpr int kLargestTextRows = 5;

// Between two cells to draw, at most this many that are as shown are drawn
// again rather than skipped with a cursor move.
constexpr int kLongestRedrawnGap = 3;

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

// The texts with the pieces of one text joined into it: characters drawn
// one a call beside each other, and a text drawn again over part of an
// earlier one (a date whose changed start is written again), on one line, in
// one colour and the 8 x 8 font. So each is placed as the one text it reads
// as, a character a cell, where the cells are narrower or wider than the
// font's characters.
std::vector<TextLogEntry> JoinedTexts(std::span<const TextLogEntry> texts) {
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
    characters.replace(static_cast<std::size_t>((text.Left - left) / size), text.Text.size(),
                       text.Text);
    merged.Text = std::move(characters);
    merged.Left = left;
    merged.X = left;
    merged.Width = end - left;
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

  // How many pixels of each colour lie in a box of the screen.
  auto count = [&](int left, int top, int right, int bottom, std::array<int, 16>& counts) {
    counts.fill(0);
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width);
    bottom = std::min(bottom, height);
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) ++counts[screen.Pixels[y * width + x] & 15];
  };

  // What is placed of each text: the characters that show, the columns
  // they start at, and the row of the text's line.
  struct Placed {
    TextLogEntry Text;
    std::vector<bool> Shows;
    int Start = 0, Row = 0, Background = 0;
  };
  std::vector<Placed> placed;
  for (const TextLogEntry& text : JoinedTexts(texts)) {
    const int length = static_cast<int>(text.Text.size());
    if (length == 0 || text.Width <= 0 || text.Height <= 0) continue;
    if (1LL * text.Height * rows > 1LL * kLargestTextRows * height) continue;
    const int colour = text.Colour & 15;
    // Character i's share of the box across.
    auto share = [&](int i) { return text.Left + static_cast<int>(1LL * i * text.Width / length); };

    // A character still shows where its share of the box (and with a
    // stroked font, whose glyphs differ in width, its neighbours' too) holds
    // the text's colour and another one (so not a field of the text's
    // colour): a text drawn over or cleared away is not shown.
    const int around = text.Stroked ? 1 : 0;
    // The pixels of each character's share counted once: a character's
    // box is its share and its neighbours', the text's box all of them.
    std::vector<std::array<int, 16>> slices(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i)
      count(share(i), text.Top, share(i + 1), text.Top + text.Height, slices[i]);
    std::vector<bool> shows(static_cast<std::size_t>(length), false);
    bool any = false;
    std::array<int, 16> counts;
    for (int i = 0; i < length; ++i) {
      if (Blank(static_cast<std::uint8_t>(text.Text[i]))) continue;
      counts.fill(0);
      int all = 0;
      for (int j = std::max(i - around, 0); j < std::min(i + 1 + around, length); ++j)
        for (int c = 0; c < 16; ++c) {
          counts[c] += slices[j][c];
          all += slices[j][c];
        }
      shows[i] = counts[colour] > 0 && counts[colour] < all;
      any = any || shows[i];
    }
    if (!any) continue;
    // A blank shows beside a character that shows.
    for (int i = 0; i < length; ++i) {
      if (Blank(static_cast<std::uint8_t>(text.Text[i])))
        shows[i] = (i > 0 && shows[i - 1]) || (i + 1 < length && shows[i + 1]);
    }

    // On the colour most present around it.
    counts.fill(0);
    for (const std::array<int, 16>& slice : slices)
      for (int c = 0; c < 16; ++c) counts[c] += slice[c];
    int background = colour == 0 ? 1 : 0;
    for (int c = 0; c < 16; ++c) {
      if (c != colour && counts[c] > counts[background]) background = c;
    }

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
    placed.push_back({text, std::move(shows), start, row, background});
  }

  // Lines of text closer together than the terminal's rows (the rows of a
  // chart's statistics box) would land on one row and hide each other: from
  // the top down, a line goes below every line above it whose texts share
  // columns with its own. Every text of one line (a label, its value) takes
  // the same row, whatever order they were drawn in.
  std::vector<int> tops;
  for (const Placed& p : placed) tops.push_back(p.Text.Top);
  std::sort(tops.begin(), tops.end());
  tops.erase(std::unique(tops.begin(), tops.end()), tops.end());
  struct Span {
    int From = 0, To = 0;
  };
  std::vector<std::vector<Span>> spans(tops.size());
  std::vector<int> lineRow(tops.size(), rows);
  std::vector<std::size_t> lineOf(placed.size());
  for (std::size_t at = 0; at < placed.size(); ++at) {
    const Placed& p = placed[at];
    lineOf[at] = static_cast<std::size_t>(std::lower_bound(tops.begin(), tops.end(), p.Text.Top) -
                                          tops.begin());
    spans[lineOf[at]].push_back({p.Start, p.Start + static_cast<int>(p.Shows.size())});
    lineRow[lineOf[at]] = std::min(lineRow[lineOf[at]], p.Row);
  }
  for (std::size_t line = 0; line < tops.size(); ++line) {
    const int natural = lineRow[line];
    int row = natural;
    for (std::size_t above = 0; above < line; ++above)
      for (const Span& mine : spans[line])
        for (const Span& theirs : spans[above])
          if (std::max(mine.From, theirs.From) < std::min(mine.To, theirs.To))
            row = std::max(row, lineRow[above] + 1);
    lineRow[line] = std::min({row, natural + kLargestTextRows, rows - 1});
  }
  for (std::size_t at = 0; at < placed.size(); ++at) placed[at].Row = lineRow[lineOf[at]];

  for (const Placed& p : placed) {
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
    for (int i = 0; i < length; ++i) {
      if (!p.Shows[i]) continue;
      int from = 0, to = 0;
      CellsOver(share(i) - (i == 0 ? reach : 0), share(i + 1) + (i + 1 == length ? reach : 0),
                width, columns, true, from, to);
      for (int row = firstRow; row < lastRow; ++row)
        for (int column = from; column < to; ++column)
          if (!lettered[row * columns + column] || letterTop[row * columns + column] == text.Top)
            cells[row * columns + column] = {true, ' ', colour, p.Background};
    }
    for (int i = 0; i < length; ++i) {
      int column = p.Start + i;
      auto code = static_cast<std::uint8_t>(text.Text[i]);
      if (column < 0 || column >= columns || !p.Shows[i]) continue;
      cells[p.Row * columns + column] = {true, code, colour, p.Background};
      if (!Blank(code)) {
        lettered[p.Row * columns + column] = true;
        letterTop[p.Row * columns + column] = text.Top;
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
