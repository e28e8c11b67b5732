#include "platform/terminal/graphics.h"

#include <chafa.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/terminal/graphics_probe.h"
#include "platform/terminal/picture_scaling.h"

namespace platform {
namespace {

// A symbol cell shows two by two picture pixels, as the quadrant blocks
// draw them; chafa, which matches a cell against 8 x 8 pixels of its own, is
// given each of those as a square of 4 x 4. Finer, chafa would blend a thin
// line with what is around it into a colour of neither; so a one-pixel line
// comes out as a half cell of its own colour.
constexpr int kSymbolPixels = 2;
constexpr int kChafaPixels = 4;
// The symbol that shows a cell in its foreground colour alone.
constexpr char32_t kFullBlock = U'\u2588';
// The 8 x 8 font's characters are this many pixels apart.
constexpr int kFontPixels = 8;

// Kitty keeps images apart from the cells: this deletes every image it shows
// and frees their data.
constexpr std::string_view kKittyDeleteImages = "\x1b_Ga=d,d=A\x1b\\";

// "ESC [ row ; column H", 1-based.
void AppendCursorMove(std::string& out, int row, int column) {
  out += "\x1b[";
  out += std::to_string(row + 1);
  out += ';';
  out += std::to_string(column + 1);
  out += 'H';
}

// Kitty image ids of ours, taken in turn (the terminal query uses 31).
constexpr int kFirstKittyId = 1000;
constexpr int kLastKittyId = 1 << 30;
// Overlays stack at rising levels until this one, when a whole image goes
// out again.
constexpr int kHighestKittyLevel = 1 << 30;
// At most this many blocks of changed cells go out as images of their own.
constexpr std::size_t kMostBlocks = 4;
// chafa canvases kept for blocks of these many sizes.
constexpr std::size_t kMostChafaCanvases = 8;

// A block of a layout's cells, from its top left.
struct CellBlock {
  int Column = 0, Row = 0, Columns = 0, Rows = 0;
  bool operator==(const CellBlock&) const = default;
  int Area() const { return Columns * Rows; }
  CellBlock Union(const CellBlock& other) const {
    int column = std::min(Column, other.Column), row = std::min(Row, other.Row);
    return {column, row, std::max(Column + Columns, other.Column + other.Columns) - column,
            std::max(Row + Rows, other.Row + other.Rows) - row};
  }
  // Overlapping, or side by side with no cell between.
  bool Touches(const CellBlock& other) const {
    return Column <= other.Column + other.Columns && other.Column <= Column + Columns &&
           Row <= other.Row + other.Rows && other.Row <= Row + Rows;
  }
};

struct KittyOverlay {
  int Id = 0;
  CellBlock Block;
};

// The canvas of a layout as its cells, each cell's pixels and the image of
// a block of them.
struct CanvasCells : CanvasGrid {
  // The pixels of a block: [left, right) x [top, bottom).
  void Pixels(const CellBlock& block, int& left, int& top, int& right, int& bottom) const {
    left = block.Column * CellWidth;
    top = block.Row * CellHeight;
    right = std::min((block.Column + block.Columns) * CellWidth, Layout.Width);
    bottom = std::min((block.Row + block.Rows) * CellHeight, Layout.Height);
  }
  IndexImage Image(const std::vector<std::uint8_t>& canvas, const CellBlock& block) const {
    int left = 0, top = 0, right = 0, bottom = 0;
    Pixels(block, left, top, right, bottom);
    return {&canvas[static_cast<std::size_t>(top) * Layout.Width + left], right - left,
            bottom - top, Layout.Width};
  }
  bool Same(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
            const CellBlock& block) const {
    int left = 0, top = 0, right = 0, bottom = 0;
    Pixels(block, left, top, right, bottom);
    for (int y = top; y < bottom; ++y) {
      std::size_t at = static_cast<std::size_t>(y) * Layout.Width + left;
      if (std::memcmp(&a[at], &b[at], static_cast<std::size_t>(right - left)) != 0) return false;
    }
    return true;
  }
};

// Sets to 1 in changed (one for each cell of the layout) the cells where
// canvases a and b differ; all of them when the two are not both of the
// layout's size.
void MarkChangedCells(const CanvasCells& grid, const std::vector<std::uint8_t>& a,
                      const std::vector<std::uint8_t>& b, std::vector<char>& changed) {
  const PictureLayout& layout = grid.Layout;
  const int columns = layout.Columns;
  if (a.size() != b.size() || a.size() != static_cast<std::size_t>(layout.Width) * layout.Height) {
    std::fill(changed.begin(), changed.end(), 1);
    return;
  }
  for (int y = 0; y < layout.Height; ++y) {
    const std::size_t line = static_cast<std::size_t>(y) * layout.Width;
    if (std::memcmp(&a[line], &b[line], static_cast<std::size_t>(layout.Width)) == 0) continue;
    char* cells = &changed[static_cast<std::size_t>(y / grid.CellHeight) * columns];
    for (int column = 0; column < columns; ++column) {
      const int left = column * grid.CellWidth;
      const int width = std::min(grid.CellWidth, layout.Width - left);
      if (!cells[column] &&
          std::memcmp(&a[line + left], &b[line + left], static_cast<std::size_t>(width)) != 0)
        cells[column] = 1;
    }
  }
}

// The cells marked in changed (one for each cell of the layout), covered by
// at most kMostBlocks blocks that neither overlap nor touch: the bounds of
// each group of changed cells that touch, joined where they touch, and the
// two whose join adds the fewest cells joined while there are too many.
std::vector<CellBlock> ChangedBlocks(const PictureLayout& layout, std::vector<char> changed) {
  const int columns = layout.Columns, rows = layout.Rows;
  std::vector<CellBlock> blocks;

  // Each group of changed cells (touching across, down or corner to
  // corner) as its bounds; visited cells are marked 2.
  std::vector<int> stack;
  for (int start = 0; start < columns * rows; ++start) {
    if (changed[start] != 1) continue;
    CellBlock bounds{start % columns, start / columns, 1, 1};
    changed[start] = 2;
    stack.assign(1, start);
    while (!stack.empty()) {
      const int at = stack.back();
      stack.pop_back();
      const int column = at % columns, row = at / columns;
      bounds = bounds.Union({column, row, 1, 1});
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int c = column + dx, r = row + dy;
          if (c < 0 || c >= columns || r < 0 || r >= rows || changed[r * columns + c] != 1)
            continue;
          changed[r * columns + c] = 2;
          stack.push_back(r * columns + c);
        }
      }
    }
    blocks.push_back(bounds);
  }

  for (bool joined = true; joined;) {
    joined = false;
    for (std::size_t i = 0; i < blocks.size() && !joined; ++i) {
      for (std::size_t j = i + 1; j < blocks.size() && !joined; ++j) {
        if (!blocks[i].Touches(blocks[j])) continue;
        blocks[i] = blocks[i].Union(blocks[j]);
        blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(j));
        joined = true;
      }
    }
    if (!joined && blocks.size() > kMostBlocks) {
      std::size_t bestI = 0, bestJ = 1;
      int bestCost = -1;
      for (std::size_t i = 0; i < blocks.size(); ++i) {
        for (std::size_t j = i + 1; j < blocks.size(); ++j) {
          int cost = blocks[i].Union(blocks[j]).Area() - blocks[i].Area() - blocks[j].Area();
          if (bestCost < 0 || cost < bestCost) bestCost = cost, bestI = i, bestJ = j;
        }
      }
      blocks[bestI] = blocks[bestI].Union(blocks[bestJ]);
      blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(bestJ));
      joined = true;
    }
  }
  return blocks;
}

// Blocks that take more than a third of the picture's cells: the whole
// frame costs little more.
bool LargePart(const std::vector<CellBlock>& blocks, const PictureLayout& layout) {
  long long area = 0;
  for (const CellBlock& block : blocks) area += block.Area();
  return area * 3 > 1LL * layout.Columns * layout.Rows;
}

}  // namespace

TerminalPicture DetectTerminalPicture(const char* const* environment) {
  static const char* const kNoEnvironment[] = {nullptr};
  if (environment == nullptr) environment = kNoEnvironment;
  TerminalPicture picture;
  // chafa only reads the strings.
  ChafaTermInfo* info =
      chafa_term_db_detect(chafa_term_db_get_default(), const_cast<gchar**>(environment));
  if (info == nullptr) return picture;

  // A multiplexer shows its own cells on the outer terminal and drops images.
  if (!InsideMultiplexer(environment)) {
    if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1))
      picture.Form = PictureForm::Kitty;
    else if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE))
      picture.Form = PictureForm::Iterm2;
    else if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS))
      picture.Form = PictureForm::Sixel;
  }
  if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FG_DIRECT))
    picture.Colours = PictureColours::Direct;
  else if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FG_256))
    picture.Colours = PictureColours::Indexed256;
  chafa_term_info_unref(info);
  return picture;
}

PictureLayout LayOutPicture(const TerminalPicture& picture, int screenWidth) {
  PictureLayout layout;
  const int cellWidth = picture.CellWidth, cellHeight = picture.CellHeight;
  if (picture.Form == PictureForm::Symbols) {
    // The most cells of 4:3 that fit: columns x cellWidth : rows x cellHeight.
    long long across = 1LL * picture.Columns * cellWidth, down = 1LL * picture.Rows * cellHeight;
    if (across * 3 <= down * 4) {
      layout.Columns = picture.Columns;
      layout.Rows = static_cast<int>((across * 3 + 2LL * cellHeight) / (4LL * cellHeight));
    } else {
      layout.Rows = picture.Rows;
      layout.Columns = static_cast<int>((down * 4 + 3LL * cellWidth / 2) / (3LL * cellWidth));
    }
    int textColumns = (screenWidth + kFontPixels - 1) / kFontPixels;
    layout.Columns = std::clamp(std::max(layout.Columns, textColumns), 1, picture.Columns);
    layout.Rows = std::clamp(layout.Rows, 1, picture.Rows);
    layout.Width = layout.PictureWidth = layout.Columns * kSymbolPixels;
    layout.Height = layout.PictureHeight = layout.Rows * kSymbolPixels;
  } else {
    long long across = 1LL * picture.Columns * cellWidth, down = 1LL * picture.Rows * cellHeight;
    if (picture.Form == PictureForm::Sixel && picture.SixelWidth > 0 && picture.SixelHeight > 0) {
      across = std::min<long long>(across, picture.SixelWidth);
      down = std::min<long long>(down, picture.SixelHeight);
    }
    if (across * 3 <= down * 4) {
      layout.PictureWidth = static_cast<int>(across);
      layout.PictureHeight = static_cast<int>(across * 3 / 4);
    } else {
      layout.PictureHeight = static_cast<int>(down);
      layout.PictureWidth = static_cast<int>(down * 4 / 3);
    }
    layout.Columns = (layout.PictureWidth + cellWidth - 1) / cellWidth;
    layout.Rows = (layout.PictureHeight + cellHeight - 1) / cellHeight;
    if (picture.Form == PictureForm::Sixel) {
      // A sixel image may end anywhere in a cell.
      layout.Width = layout.PictureWidth;
      layout.Height = layout.PictureHeight;
    } else {
      // Kitty and iTerm2 images fill whole cells: the picture is centred in
      // them.
      layout.Width = layout.Columns * cellWidth;
      layout.Height = layout.Rows * cellHeight;
      layout.PictureLeft = (layout.Width - layout.PictureWidth) / 2;
      layout.PictureTop = (layout.Height - layout.PictureHeight) / 2;
    }
  }
  layout.Column = (picture.Columns - layout.Columns) / 2;
  layout.Row = (picture.Rows - layout.Rows) / 2;
  return layout;
}

// ---------------------------------------------------------------------------

// chafa's canvases by their size in cells, the one used last at the back,
// and the symbols chafa chose for each pattern of a cell's two by two
// pixels. chafa chooses a cell from its own pixels alone (see CanvasOf), so
// a pattern drawn once shows the same in every cell that has it, whatever
// canvas it was drawn in: each frame draws only the patterns not seen yet.
struct TerminalGraphics::Chafa {
  struct Sized {
    int Columns = 0, Rows = 0;
    ChafaCanvas* Canvas = nullptr;
  };
  std::vector<Sized> Canvases;
  std::vector<std::uint8_t> Rgba;
  // By pattern (the cell's four colour indexes, top left in the low four
  // bits, then top right, bottom left, bottom right): its symbol, drawn
  // with the colours of Palette, where Drawn says so.
  std::vector<SymbolCell> Symbols;
  std::vector<std::uint8_t> Drawn;  // kNotDrawn, kDrawn or kWanted
  std::uint32_t Palette[16] = {};
  std::vector<std::uint16_t> Wanted;  // the patterns of a frame not drawn yet

  static constexpr std::uint8_t kNotDrawn = 0, kDrawn = 1, kWanted = 2;

  void DropCanvases() {
    for (Sized& sized : Canvases) chafa_canvas_unref(sized.Canvas);
    Canvases.clear();
    Drawn.clear();
  }
  ~Chafa() { DropCanvases(); }

  ChafaCanvas* CanvasOf(int columns, int rows, const TerminalPicture& picture);
  bool DrawPatterns(std::span<const std::uint16_t> patterns, const TerminalPicture& picture);
  bool Fill(const std::vector<std::uint8_t>& canvas, const PictureLayout& layout,
            const std::vector<char>* changed, const std::uint32_t (&palette)[16],
            const TerminalPicture& picture, std::vector<SymbolCell>& symbols);
};

ChafaCanvas* TerminalGraphics::Chafa::CanvasOf(int columns, int rows,
                                               const TerminalPicture& picture) {
  auto there = std::find_if(Canvases.begin(), Canvases.end(), [&](const Sized& sized) {
    return sized.Columns == columns && sized.Rows == rows;
  });
  if (there != Canvases.end()) {
    std::rotate(there, there + 1, Canvases.end());
    return Canvases.back().Canvas;
  }
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_geometry(config, columns, rows);
  chafa_canvas_config_set_cell_geometry(config, picture.CellWidth, picture.CellHeight);
  chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SYMBOLS);
  ChafaCanvasMode colours = picture.Colours == PictureColours::Direct ? CHAFA_CANVAS_MODE_TRUECOLOR
                            : picture.Colours == PictureColours::Indexed256
                                ? CHAFA_CANVAS_MODE_INDEXED_240
                                : CHAFA_CANVAS_MODE_INDEXED_16;
  chafa_canvas_config_set_canvas_mode(config, colours);
  // The screen's colours as they are: no contrast boost, no dithering.
  chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
  chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
  // A cell's two colours are colours of its own pixels, never a blend
  // (which sixteen colours would show as a colour the screen has not).
  // So each cell is chosen from its own pixels alone.
  chafa_canvas_config_set_color_extractor(config, CHAFA_COLOR_EXTRACTOR_MEDIAN);
  // The blocks of a cell's two by two picture pixels: quadrants, halves,
  // whole and blank, one cell wide each.
  ChafaSymbolMap* map = chafa_symbol_map_new();
  chafa_symbol_map_add_by_tags(
      map, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_QUAD | CHAFA_SYMBOL_TAG_HALF |
                                        CHAFA_SYMBOL_TAG_SOLID | CHAFA_SYMBOL_TAG_SPACE));
  chafa_symbol_map_remove_by_tags(map, CHAFA_SYMBOL_TAG_WIDE);
  chafa_canvas_config_set_symbol_map(config, map);
  chafa_symbol_map_unref(map);
  ChafaCanvas* canvas = chafa_canvas_new(config);
  chafa_canvas_config_unref(config);
  if (canvas == nullptr) return nullptr;
  if (Canvases.size() == kMostChafaCanvases) {
    chafa_canvas_unref(Canvases.front().Canvas);
    Canvases.erase(Canvases.begin());
  }
  Canvases.push_back({columns, rows, canvas});
  return canvas;
}

// Patterns are drawn this many to a row of chafa's canvas, in as many rows
// as it takes up to kPatternRows.
constexpr int kPatternColumns = 16;
constexpr int kPatternRows = 64;
// chafa starts threads afresh for each drawing: worth it for as many
// patterns as a picture of noise has, not for the few hundred of a chart.
constexpr std::size_t kThreadedPatterns = 512;

// Draws patterns (of the colours of Palette) with chafa, each in a cell of
// its own, into Symbols.
bool TerminalGraphics::Chafa::DrawPatterns(std::span<const std::uint16_t> patterns,
                                           const TerminalPicture& picture) {
  const int count = static_cast<int>(patterns.size());
  const int columns = std::min(count, kPatternColumns);
  const int rows = (count + columns - 1) / columns;
  ChafaCanvas* cells = CanvasOf(columns, rows, picture);
  if (cells == nullptr) return false;
  // chafa is given each picture pixel as a square of its own, so that it
  // scales nothing; the cells after the last pattern repeat it.
  constexpr int kCellPixels = kSymbolPixels * kChafaPixels;
  const int width = columns * kCellPixels, height = rows * kCellPixels;
  Rgba.resize(static_cast<std::size_t>(width) * height * 4);
  for (int cell = 0; cell < columns * rows; ++cell) {
    const std::uint16_t pattern = patterns[std::min(cell, count - 1)];
    const int left = cell % columns * kCellPixels, top = cell / columns * kCellPixels;
    for (int y = 0; y < kCellPixels; ++y) {
      std::uint8_t* pixel = &Rgba[(static_cast<std::size_t>(top + y) * width + left) * 4];
      for (int x = 0; x < kCellPixels; ++x, pixel += 4) {
        const int quarter = y / kChafaPixels * kSymbolPixels + x / kChafaPixels;
        const std::uint32_t rgb = Palette[pattern >> (4 * quarter) & 15];
        pixel[0] = static_cast<std::uint8_t>(rgb >> 16);
        pixel[1] = static_cast<std::uint8_t>(rgb >> 8);
        pixel[2] = static_cast<std::uint8_t>(rgb);
        pixel[3] = 0xFF;
      }
    }
  }
  chafa_set_n_threads(patterns.size() >= kThreadedPatterns ? -1 : 1);
  chafa_canvas_draw_all_pixels(cells, CHAFA_PIXEL_RGBA8_UNASSOCIATED, Rgba.data(), width, height,
                               width * 4);
  for (int at = 0; at < count; ++at) {
    const int column = at % columns, row = at / columns;
    SymbolCell& cell = Symbols[patterns[at]];
    gint foreground = 0, background = 0;
    chafa_canvas_get_raw_colors_at(cells, column, row, &foreground, &background);
    cell.Code = chafa_canvas_get_char_at(cells, column, row);
    cell.Foreground = std::max(foreground, 0);
    cell.Background = std::max(background, 0);
    // A blank or a full block shows one of its colours; the other, which
    // chafa sets as it likes, takes the same value, so that it changes
    // nothing.
    if (cell.Code == U' ') cell.Foreground = cell.Background;
    if (cell.Code == kFullBlock) cell.Background = cell.Foreground;
    Drawn[patterns[at]] = kDrawn;
  }
  return true;
}

// The symbols of the canvas's cells (of a symbols layout) into symbols
// (the layout's cells, row by row): of those marked in changed, or of all
// when it is null.
bool TerminalGraphics::Chafa::Fill(const std::vector<std::uint8_t>& canvas,
                                   const PictureLayout& layout, const std::vector<char>* changed,
                                   const std::uint32_t (&palette)[16],
                                   const TerminalPicture& picture,
                                   std::vector<SymbolCell>& symbols) {
  if (Drawn.empty() || std::memcmp(palette, Palette, sizeof Palette) != 0) {
    Drawn.assign(std::size_t{1} << 16, kNotDrawn);
    Symbols.resize(Drawn.size());
    std::memcpy(Palette, palette, sizeof Palette);
  }
  const int columns = layout.Columns;
  auto patternOf = [&](int column, int row) {
    const std::uint8_t* top = &canvas[static_cast<std::size_t>(row * kSymbolPixels) * layout.Width +
                                      column * kSymbolPixels];
    const std::uint8_t* bottom = top + layout.Width;
    return static_cast<std::uint16_t>(top[0] | top[1] << 4 | bottom[0] << 8 | bottom[1] << 12);
  };
  auto wanted = [&](std::size_t cell) { return changed == nullptr || (*changed)[cell] != 0; };
  Wanted.clear();
  for (int row = 0; row < layout.Rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      if (!wanted(static_cast<std::size_t>(row) * columns + column)) continue;
      const std::uint16_t pattern = patternOf(column, row);
      if (Drawn[pattern] != kNotDrawn) continue;
      Drawn[pattern] = kWanted;
      Wanted.push_back(pattern);
    }
  }
  constexpr std::size_t kMostAtOnce = kPatternColumns * kPatternRows;
  for (std::size_t at = 0; at < Wanted.size(); at += kMostAtOnce) {
    const std::size_t count = std::min(kMostAtOnce, Wanted.size() - at);
    if (!DrawPatterns(std::span<const std::uint16_t>(Wanted).subspan(at, count), picture)) {
      for (std::uint16_t pattern : Wanted) {
        if (Drawn[pattern] == kWanted) Drawn[pattern] = kNotDrawn;
      }
      return false;
    }
  }
  for (int row = 0; row < layout.Rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const std::size_t cell = static_cast<std::size_t>(row) * columns + column;
      if (wanted(cell)) symbols[cell] = Symbols[patternOf(column, row)];
    }
  }
  return true;
}

// What the terminal shows: the frame last sent, as the screen had it and as
// the picture's pixels (the canvas of the layout, in colour indexes).
struct TerminalGraphics::Shown {
  bool Valid = false;  // the terminal shows the frame described here
  std::uint64_t Changes = 0;
  int Width = 0, Height = 0;
  std::uint32_t Palette[16] = {};
  PictureLayout Layout;
  PictureScaler Scaler;              // holds the screen's pixels as shown
  std::vector<std::uint8_t> Canvas;  // as shown, then the frame being sent
  std::vector<std::uint8_t> Next;    // a frame scaled in full, before it is compared
  std::vector<char> Changed;         // the cells of the frame being sent that changed

  // Kitty: the last whole image and the images laid over it since, each
  // showing its block as the picture is now; none of them overlap.
  int BaseId = 0;
  std::vector<std::uint8_t> Base;
  std::vector<char> FromBase;  // the cells that differ from the whole image
  std::vector<KittyOverlay> Overlays;
  int Level = 0;  // the stacking level of the newest overlays
  int NextId = kFirstKittyId;

  // Symbols: the cells of the picture alone (chafa's), and with the texts
  // as shown and being sent.
  std::vector<SymbolCell> Symbols, Cells, NextCells;

  int TakeKittyId() {
    int id = NextId;
    NextId = NextId >= kLastKittyId ? kFirstKittyId : NextId + 1;
    return id;
  }
};

TerminalGraphics::TerminalGraphics()
    : chafa_(std::make_unique<Chafa>()), shown_(std::make_unique<Shown>()) {}

TerminalGraphics::~TerminalGraphics() = default;

void TerminalGraphics::SetPicture(const TerminalPicture& picture) {
  if (picture == picture_) return;
  picture_ = picture;
  chafa_->DropCanvases();
  Forget();
}

void TerminalGraphics::Forget() { shown_->Valid = false; }

std::string TerminalGraphics::LeaveSequence() const {
  return picture_.Form == PictureForm::Kitty ? std::string(kKittyDeleteImages) : std::string();
}

bool TerminalGraphics::Frame(const GraphicsScreenState& screen, std::string& out,
                             std::span<const TextLogEntry> texts) {
  int width = screen.Width, height = screen.Height;
  if (width <= 0 || height <= 0 || width > kMaxGraphicsWidth || height > kMaxGraphicsHeight ||
      picture_.Columns <= 0 || picture_.Rows <= 0 || picture_.CellWidth <= 0 ||
      picture_.CellHeight <= 0)
    return false;
  Shown& shown = *shown_;
  bool sameSize = shown.Valid && width == shown.Width && height == shown.Height;
  if (sameSize && screen.Changes == shown.Changes) return false;
  PictureLayout layout = LayOutPicture(picture_, width);
  if (layout.Columns <= 0 || layout.Rows <= 0) return false;
  bool samePalette = std::memcmp(screen.PaletteRgb, shown.Palette, sizeof shown.Palette) == 0;
  // Another layout, or colours that are not those of the pixels shown,
  // leave nothing of the frame shown to build on.
  bool whole = !shown.Valid || !(layout == shown.Layout) || !samePalette;
  const bool symbols = picture_.Form == PictureForm::Symbols;
  const CanvasCells grid{{layout, symbols ? kSymbolPixels : picture_.CellWidth,
                          symbols ? kSymbolPixels : picture_.CellHeight}};
  shown.Changed.assign(static_cast<std::size_t>(layout.Columns) * layout.Rows, 0);
  // A frame like the one shown is scaled again only where the screen
  // changed. Drawing that ends where it began (exclusive-or twice, a
  // redraw of the same chart) raises the change count but need not go out
  // again.
  PictureScaler::Step step = PictureScaler::Step::Redo;
  if (sameSize && !whole) step = shown.Scaler.Update(screen, grid, shown.Canvas, shown.Changed);
  if (step == PictureScaler::Step::Same) {
    shown.Changes = screen.Changes;
    return false;
  }
  if (step == PictureScaler::Step::Redo) {
    shown.Scaler.Scale(screen, layout, shown.Next);
    if (!whole) MarkChangedCells(grid, shown.Next, shown.Canvas, shown.Changed);
    std::swap(shown.Canvas, shown.Next);
  }

  const std::size_t before = out.size();
  bool rendered = symbols ? RenderSymbols(screen, texts, layout, whole, out)
                  : picture_.Form == PictureForm::Kitty ? RenderKitty(screen, layout, whole, out)
                                                        : RenderImages(screen, layout, whole, out);
  if (!rendered) {
    out.resize(before);
    shown.Valid = false;
    return false;
  }
  shown.Valid = true;
  shown.Changes = screen.Changes;
  shown.Width = width;
  shown.Height = height;
  std::memcpy(shown.Palette, screen.PaletteRgb, sizeof shown.Palette);
  shown.Layout = layout;
  return out.size() > before;
}

// Sixel and iTerm2 images replace the cells they are drawn over: each block
// that changed goes out as an image of its own at its place.
bool TerminalGraphics::RenderImages(const GraphicsScreenState& screen, const PictureLayout& layout,
                                    bool whole, std::string& out) {
  Shown& shown = *shown_;
  const bool sixel = picture_.Form == PictureForm::Sixel;
  const CanvasCells grid{{layout, picture_.CellWidth, picture_.CellHeight}};
  std::vector<CellBlock> blocks;
  // A sixel image lands where the terminal's cells are only when their size
  // is known.
  if (sixel && !picture_.CellsMeasured) whole = true;
  if (!whole) {
    blocks = ChangedBlocks(layout, shown.Changed);
    whole = LargePart(blocks, layout);
  }
  if (whole) blocks.assign(1, {0, 0, layout.Columns, layout.Rows});
  for (const CellBlock& block : blocks) {
    AppendCursorMove(out, layout.Row + block.Row, layout.Column + block.Column);
    IndexImage image = grid.Image(shown.Canvas, block);
    if (sixel)
      AppendSixels(image, screen.PaletteRgb, out);
    else
      AppendIterm2Image(image, screen.PaletteRgb, block.Columns, block.Rows, out);
  }
  return true;
}

// Kitty keeps images apart from the cells, one over the other: the blocks
// that differ from the last whole image are laid over it, each as an image
// of its own, and an overlay whose block is back as the whole image shows
// it is deleted. So the terminal holds the whole image and a few overlays.
bool TerminalGraphics::RenderKitty(const GraphicsScreenState& screen, const PictureLayout& layout,
                                   bool whole, std::string& out) {
  Shown& shown = *shown_;
  const CanvasCells grid{{layout, picture_.CellWidth, picture_.CellHeight}};
  const std::size_t cellCount = shown.Changed.size();
  std::vector<CellBlock> blocks;
  if (!whole && (shown.FromBase.size() != cellCount || shown.Base.size() != shown.Canvas.size()))
    whole = true;
  if (!whole) {
    // Only a cell whose pixels changed can have come to differ from the
    // whole image, or back to it.
    for (std::size_t cell = 0; cell < cellCount; ++cell) {
      if (!shown.Changed[cell]) continue;
      const int column = static_cast<int>(cell % layout.Columns);
      const int row = static_cast<int>(cell / layout.Columns);
      shown.FromBase[cell] = !grid.Same(shown.Canvas, shown.Base, {column, row, 1, 1});
    }
    blocks = ChangedBlocks(layout, shown.FromBase);
    whole = LargePart(blocks, layout) || shown.Level >= kHighestKittyLevel;
  }
  if (whole) {
    const int id = shown.TakeKittyId();
    // After a clear or at the start the terminal may still hold images of
    // ours; otherwise the new image goes over the old ones before they go.
    if (!shown.Valid) out += kKittyDeleteImages;
    AppendCursorMove(out, layout.Row, layout.Column);
    AppendKittyImage(grid.Image(shown.Canvas, {0, 0, layout.Columns, layout.Rows}),
                     screen.PaletteRgb, id, 0, layout.Columns, layout.Rows, out);
    if (shown.Valid) {
      AppendKittyDelete(shown.BaseId, out);
      for (const KittyOverlay& overlay : shown.Overlays) AppendKittyDelete(overlay.Id, out);
    }
    shown.BaseId = id;
    shown.Base = shown.Canvas;
    shown.FromBase.assign(cellCount, 0);
    shown.Overlays.clear();
    shown.Level = 0;
    return true;
  }

  // True when no cell of block changed in this frame.
  auto unchanged = [&](const CellBlock& block) {
    for (int row = block.Row; row < block.Row + block.Rows; ++row) {
      const auto first = shown.Changed.begin() + static_cast<std::ptrdiff_t>(row) * layout.Columns;
      if (std::any_of(first + block.Column, first + block.Column + block.Columns,
                      [](char changed) { return changed != 0; }))
        return false;
    }
    return true;
  };
  std::vector<KittyOverlay> overlays;
  bool raised = false;
  for (const CellBlock& block : blocks) {
    // An overlay already there that shows the block as it is now stays.
    auto there = std::find_if(shown.Overlays.begin(), shown.Overlays.end(),
                              [&](const KittyOverlay& overlay) { return overlay.Block == block; });
    if (there != shown.Overlays.end() && unchanged(block)) {
      overlays.push_back(*there);
      continue;
    }
    // New overlays stand above those they replace, which go after them.
    if (!raised) ++shown.Level;
    raised = true;
    const int id = shown.TakeKittyId();
    AppendCursorMove(out, layout.Row + block.Row, layout.Column + block.Column);
    AppendKittyImage(grid.Image(shown.Canvas, block), screen.PaletteRgb, id, shown.Level,
                     block.Columns, block.Rows, out);
    overlays.push_back({id, block});
  }
  for (const KittyOverlay& overlay : shown.Overlays) {
    bool kept = std::any_of(overlays.begin(), overlays.end(),
                            [&](const KittyOverlay& other) { return other.Id == overlay.Id; });
    if (!kept) AppendKittyDelete(overlay.Id, out);
  }
  shown.Overlays = std::move(overlays);
  return true;
}

// Symbols: the cells whose character or colours changed, the picture's
// symbols and the texts over them alike.
bool TerminalGraphics::RenderSymbols(const GraphicsScreenState& screen,
                                     std::span<const TextLogEntry> texts,
                                     const PictureLayout& layout, bool whole, std::string& out) {
  Shown& shown = *shown_;
  const std::size_t cellCount = static_cast<std::size_t>(layout.Columns) * layout.Rows;
  // The symbols of the cells whose pixels changed, or of all.
  bool allSymbols = whole || shown.Symbols.size() != cellCount;
  if (allSymbols) shown.Symbols.resize(cellCount);
  if (!chafa_->Fill(shown.Canvas, layout, allSymbols ? nullptr : &shown.Changed, screen.PaletteRgb,
                    picture_, shown.Symbols))
    return false;
  shown.NextCells = shown.Symbols;
  PlaceTextCells(screen, texts, layout, picture_.Colours, shown.NextCells);

  if (!whole && shown.Cells.size() == cellCount) {
    std::size_t changed = 0;
    for (std::size_t at = 0; at < cellCount; ++at)
      changed += !(shown.NextCells[at] == shown.Cells[at]);
    whole = changed * 3 > cellCount;
  } else {
    whole = true;
  }
  const std::size_t before = out.size();
  AppendSymbolCells(shown.NextCells, whole ? std::span<const SymbolCell>() : shown.Cells, layout,
                    picture_.Colours, out);
  if (out.size() > before) out += "\x1b[0m";
  std::swap(shown.Cells, shown.NextCells);
  return true;
}

}  // namespace platform
