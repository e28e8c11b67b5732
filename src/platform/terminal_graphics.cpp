#include "platform/terminal_graphics.h"

#include <chafa.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/terminal_graphics_probe.h"

namespace platform {
namespace {

// A symbol cell shows two by two picture pixels, as the quadrant blocks
// draw them; chafa, which matches a cell against 8 x 8 pixels of its own, is
// given each of those as a square of 4 x 4. Finer, chafa would blend a thin
// line with what is around it into a colour of neither; so a one-pixel line
// comes out as a half cell of its own colour.
constexpr int kSymbolPixels = 2;
constexpr int kChafaPixels = 4;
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

// Along one axis of source pixels scaled to dest: the source pixels each
// picture pixel stands for. Enlarged, the nearest one; reduced, every one it
// overlaps, so that each source pixel is among those of some picture pixel.
struct Span {
  int Begin = 0, End = 0;
};

void ScaleSpans(int source, int dest, std::vector<Span>& spans) {
  spans.resize(static_cast<std::size_t>(dest));
  for (int d = 0; d < dest; ++d) {
    if (dest >= source) {
      int s = static_cast<int>((2LL * d + 1) * source / (2LL * dest));
      spans[d] = {s, s + 1};
    } else {
      spans[d] = {static_cast<int>(1LL * d * source / dest),
                  static_cast<int>(((d + 1LL) * source + dest - 1) / dest)};
    }
  }
}

// The screen's colour indexes into the picture's place in a canvas of
// layout.Width x layout.Height, the rest in colour 0. A picture pixel
// standing for several screen pixels shows the colour least present among
// them, and of those the one least present on the whole screen: a one-pixel
// line or dot over a field is the rare colour, and stays.
void ScaleScreen(const GraphicsScreenState& screen, const PictureLayout& layout,
                 std::vector<std::uint8_t>& canvas) {
  canvas.assign(static_cast<std::size_t>(layout.Width) * layout.Height, 0);
  const int width = screen.Width, height = screen.Height;
  std::vector<Span> across, down;
  ScaleSpans(width, layout.PictureWidth, across);
  ScaleSpans(height, layout.PictureHeight, down);
  bool reduced = layout.PictureWidth < width || layout.PictureHeight < height;
  long long onScreen[16] = {};
  if (reduced) {
    // Four counts taken in turn, so that a run of one colour does not wait
    // on one counter.
    long long counts[4][16] = {};
    const int count = width * height;
    int at = 0;
    for (; at + 4 <= count; at += 4) {
      for (int lane = 0; lane < 4; ++lane) ++counts[lane][screen.Pixels[at + lane] & 15];
    }
    for (; at < count; ++at) ++counts[0][screen.Pixels[at] & 15];
    for (int c = 0; c < 16; ++c)
      onScreen[c] = counts[0][c] + counts[1][c] + counts[2][c] + counts[3][c];
  }
  for (int y = 0; y < layout.PictureHeight; ++y) {
    const Span rows = down[y];
    std::uint8_t* pixel = &canvas[static_cast<std::size_t>(layout.PictureTop + y) * layout.Width +
                                  layout.PictureLeft];
    if (!reduced) {
      // Enlarged: each picture pixel the nearest screen pixel, and a row
      // that stands for the same screen row as the one above a copy of it.
      if (y > 0 && rows.Begin == down[y - 1].Begin) {
        std::memcpy(pixel, pixel - layout.Width, static_cast<std::size_t>(layout.PictureWidth));
        continue;
      }
      const std::uint8_t* line = &screen.Pixels[rows.Begin * width];
      for (int x = 0; x < layout.PictureWidth; ++x) pixel[x] = line[across[x].Begin] & 15;
      continue;
    }
    for (int x = 0; x < layout.PictureWidth; ++x, ++pixel) {
      const Span columns = across[x];
      int colour = screen.Pixels[rows.Begin * width + columns.Begin] & 15;
      // Screen pixels all of one colour (as most are) give that colour.
      bool mixed = false;
      if (rows.End - rows.Begin > 1 || columns.End - columns.Begin > 1) {
        for (int sy = rows.Begin; sy < rows.End && !mixed; ++sy) {
          const std::uint8_t* line = &screen.Pixels[sy * width];
          for (int sx = columns.Begin; sx < columns.End; ++sx) mixed |= (line[sx] & 15) != colour;
        }
      }
      if (mixed) {
        int counts[16] = {};
        for (int sy = rows.Begin; sy < rows.End; ++sy) {
          for (int sx = columns.Begin; sx < columns.End; ++sx)
            ++counts[screen.Pixels[sy * width + sx] & 15];
        }
        for (int c = 0; c < 16; ++c) {
          if (counts[c] == 0) continue;
          if (counts[c] < counts[colour] ||
              (counts[c] == counts[colour] && onScreen[c] < onScreen[colour]))
            colour = c;
        }
      }
      *pixel = static_cast<std::uint8_t>(colour);
    }
  }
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
      // chafa's images fill whole cells: the picture is centred in them.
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

struct TerminalGraphics::Chafa {
  ChafaCanvas* Canvas = nullptr;
  PictureLayout CanvasLayout;  // the cells and pixels the canvas was made for
  ChafaTermInfo* Sequences = nullptr;
  std::vector<std::uint8_t> Indexes;  // the canvas as the screen's colour indexes
  std::vector<std::uint8_t> Rgba;

  void DropCanvas() {
    if (Canvas != nullptr) chafa_canvas_unref(Canvas);
    Canvas = nullptr;
  }
  ~Chafa() {
    DropCanvas();
    if (Sequences != nullptr) chafa_term_info_unref(Sequences);
  }
};

TerminalGraphics::TerminalGraphics()
    : chafa_(std::make_unique<Chafa>()),
      shownPixels_(std::make_unique<std::uint8_t[]>(kMaxGraphicsWidth * kMaxGraphicsHeight)) {}

TerminalGraphics::~TerminalGraphics() = default;

void TerminalGraphics::SetPicture(const TerminalPicture& picture) {
  if (picture == picture_) return;
  picture_ = picture;
  chafa_->DropCanvas();
  Forget();
}

void TerminalGraphics::Forget() { shown_ = false; }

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
  bool sameSize = shown_ && width == shownWidth_ && height == shownHeight_;
  if (sameSize && screen.Changes == shownChanges_) return false;
  std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // Drawing that ends where it began (exclusive-or twice, a redraw of the
  // same chart) raises the change count but need not go out again.
  bool same = sameSize &&
              std::memcmp(screen.PaletteRgb, shownPalette_, sizeof shownPalette_) == 0 &&
              std::memcmp(screen.Pixels, shownPixels_.get(), count) == 0;
  if (same) {
    shownChanges_ = screen.Changes;
    return false;
  }
  if (!Render(screen, texts, out)) return false;
  shown_ = true;
  shownChanges_ = screen.Changes;
  shownWidth_ = width;
  shownHeight_ = height;
  std::memcpy(shownPalette_, screen.PaletteRgb, sizeof shownPalette_);
  std::memcpy(shownPixels_.get(), screen.Pixels, count);
  return true;
}

bool TerminalGraphics::Render(const GraphicsScreenState& screen,
                              std::span<const TextLogEntry> texts, std::string& out) {
  Chafa& chafa = *chafa_;
  bool symbols = picture_.Form == PictureForm::Symbols;
  PictureLayout layout = LayOutPicture(picture_, screen.Width);
  if (layout.Columns <= 0 || layout.Rows <= 0) return false;
  ScaleScreen(screen, layout, chafa.Indexes);
  if (picture_.Form == PictureForm::Sixel) {
    AppendCursorMove(out, layout.Row, layout.Column);
    AppendSixels(chafa.Indexes.data(), layout.Width, layout.Height, screen.PaletteRgb, out);
    return true;
  }

  if (chafa.Sequences == nullptr) {
    // The fallback knows every sequence; the canvas mode picks the ones used.
    chafa.Sequences = chafa_term_db_get_fallback_info(chafa_term_db_get_default());
    if (chafa.Sequences == nullptr) return false;
  }
  if (chafa.Canvas != nullptr && !(chafa.CanvasLayout == layout)) chafa.DropCanvas();
  if (chafa.Canvas == nullptr) {
    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(config, layout.Columns, layout.Rows);
    chafa_canvas_config_set_cell_geometry(config, picture_.CellWidth, picture_.CellHeight);
    ChafaPixelMode mode = picture_.Form == PictureForm::Kitty    ? CHAFA_PIXEL_MODE_KITTY
                          : picture_.Form == PictureForm::Iterm2 ? CHAFA_PIXEL_MODE_ITERM2
                                                                 : CHAFA_PIXEL_MODE_SYMBOLS;
    chafa_canvas_config_set_pixel_mode(config, mode);
    ChafaCanvasMode colours =
        !symbols || picture_.Colours == PictureColours::Direct ? CHAFA_CANVAS_MODE_TRUECOLOR
        : picture_.Colours == PictureColours::Indexed256       ? CHAFA_CANVAS_MODE_INDEXED_240
                                                               : CHAFA_CANVAS_MODE_INDEXED_16;
    chafa_canvas_config_set_canvas_mode(config, colours);
    // The screen's colours as they are: no contrast boost, no dithering.
    chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
    chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
    chafa_canvas_config_set_optimizations(config, CHAFA_OPTIMIZATION_REUSE_ATTRIBUTES);
    // A cell's two colours are colours of its own pixels, never a blend
    // (which sixteen colours would show as a colour the screen has not).
    chafa_canvas_config_set_color_extractor(config, CHAFA_COLOR_EXTRACTOR_MEDIAN);
    if (symbols) {
      // The blocks of a cell's two by two picture pixels: quadrants, halves,
      // whole and blank, one cell wide each.
      ChafaSymbolMap* map = chafa_symbol_map_new();
      chafa_symbol_map_add_by_tags(
          map, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_QUAD | CHAFA_SYMBOL_TAG_HALF |
                                            CHAFA_SYMBOL_TAG_SOLID | CHAFA_SYMBOL_TAG_SPACE));
      chafa_symbol_map_remove_by_tags(map, CHAFA_SYMBOL_TAG_WIDE);
      chafa_canvas_config_set_symbol_map(config, map);
      chafa_symbol_map_unref(map);
    }
    chafa.Canvas = chafa_canvas_new(config);
    chafa_canvas_config_unref(config);
    if (chafa.Canvas == nullptr) return false;
    chafa.CanvasLayout = layout;
  }

  // chafa is given the canvas's own pixels, so that it scales nothing.
  const int enlarge = symbols ? kChafaPixels : 1;
  const int rgbaWidth = layout.Width * enlarge, rgbaHeight = layout.Height * enlarge;
  chafa.Rgba.resize(static_cast<std::size_t>(rgbaWidth) * rgbaHeight * 4);
  std::uint8_t* pixel = chafa.Rgba.data();
  for (int y = 0; y < rgbaHeight; ++y) {
    const std::uint8_t* row = &chafa.Indexes[static_cast<std::size_t>(y / enlarge) * layout.Width];
    for (int x = 0; x < rgbaWidth; ++x, pixel += 4) {
      std::uint32_t rgb = screen.PaletteRgb[row[x / enlarge]];
      pixel[0] = static_cast<std::uint8_t>(rgb >> 16);
      pixel[1] = static_cast<std::uint8_t>(rgb >> 8);
      pixel[2] = static_cast<std::uint8_t>(rgb);
      pixel[3] = 0xFF;
    }
  }
  chafa_canvas_draw_all_pixels(chafa.Canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, chafa.Rgba.data(),
                               rgbaWidth, rgbaHeight, rgbaWidth * 4);
  GString* printed = chafa_canvas_print(chafa.Canvas, chafa.Sequences);
  if (printed == nullptr) return false;
  std::string_view text(printed->str, printed->len);

  if (picture_.Form == PictureForm::Kitty) out += kKittyDeleteImages;
  if (symbols) {
    // One line of cells per row, each put in its place: the terminal's own
    // line feed might scroll or keep the column.
    int row = 0;
    while (!text.empty() && row < layout.Rows) {
      std::size_t end = text.find('\n');
      AppendCursorMove(out, layout.Row + row++, layout.Column);
      out += text.substr(0, end);
      text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    AppendTextCells(screen, texts, layout, picture_.Colours, out);
  } else {
    AppendCursorMove(out, layout.Row, layout.Column);
    out += text;
  }
  out += "\x1b[0m";
  g_string_free(printed, TRUE);
  return true;
}

}  // namespace platform
