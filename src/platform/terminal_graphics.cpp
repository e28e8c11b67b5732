#include "platform/terminal_graphics.h"

#include <chafa.h>
#include <sys/ioctl.h>

#include <cstring>
#include <string_view>
#include <vector>

namespace platform {
namespace {

constexpr int kDefaultCellWidth = 8;
constexpr int kDefaultCellHeight = 16;
// A terminal reporting cells larger than this reports nonsense.
constexpr int kLargestCell = 256;
// Sixel images are drawn in bands of six pixel rows.
constexpr int kSixelBand = 6;

// Kitty keeps images apart from the cells: this deletes every image it shows
// and frees their data.
constexpr std::string_view kKittyDeleteImages = "\x1b_Ga=d,d=A\x1b\\";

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

// "ESC [ row ; column H", 1-based.
void AppendCursorMove(std::string& out, int row, int column) {
  out += "\x1b[";
  out += std::to_string(row + 1);
  out += ';';
  out += std::to_string(column + 1);
  out += 'H';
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
  std::string_view term = Lookup(environment, "TERM");
  bool multiplexed = !Lookup(environment, "TMUX").empty() || !Lookup(environment, "STY").empty() ||
                     term.starts_with("screen") || term.starts_with("tmux");
  if (!multiplexed) {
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

void TerminalCellPixels(int fd, int columns, int rows, int& cellWidth, int& cellHeight) {
  cellWidth = kDefaultCellWidth;
  cellHeight = kDefaultCellHeight;
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_xpixel == 0 || size.ws_ypixel == 0) return;
  int across = size.ws_col != 0 ? size.ws_col : columns;
  int down = size.ws_row != 0 ? size.ws_row : rows;
  if (across <= 0 || down <= 0) return;
  int width = size.ws_xpixel / across, height = size.ws_ypixel / down;
  if (width < 1 || height < 1 || width > kLargestCell || height > kLargestCell) return;
  cellWidth = width;
  cellHeight = height;
}

// ---------------------------------------------------------------------------

struct TerminalGraphics::Chafa {
  ChafaCanvas* Canvas = nullptr;
  ChafaTermInfo* Sequences = nullptr;
  std::vector<std::uint8_t> Rgba;

  ~Chafa() {
    if (Canvas != nullptr) chafa_canvas_unref(Canvas);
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
  if (chafa_->Canvas != nullptr) {
    chafa_canvas_unref(chafa_->Canvas);
    chafa_->Canvas = nullptr;
  }
  Forget();
}

void TerminalGraphics::Forget() { shown_ = false; }

std::string TerminalGraphics::LeaveSequence() const {
  return picture_.Form == PictureForm::Kitty ? std::string(kKittyDeleteImages) : std::string();
}

bool TerminalGraphics::Frame(const GraphicsScreenState& screen, std::string& out) {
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
  if (!Render(screen, out)) return false;
  shown_ = true;
  shownChanges_ = screen.Changes;
  shownWidth_ = width;
  shownHeight_ = height;
  std::memcpy(shownPalette_, screen.PaletteRgb, sizeof shownPalette_);
  std::memcpy(shownPixels_.get(), screen.Pixels, count);
  return true;
}

bool TerminalGraphics::Render(const GraphicsScreenState& screen, std::string& out) {
  Chafa& chafa = *chafa_;
  bool symbols = picture_.Form == PictureForm::Symbols;
  if (chafa.Sequences == nullptr) {
    // The fallback knows every sequence; the canvas mode picks the ones used.
    chafa.Sequences = chafa_term_db_get_fallback_info(chafa_term_db_get_default());
    if (chafa.Sequences == nullptr) return false;
  }
  if (chafa.Canvas == nullptr) {
    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(config, picture_.Columns, picture_.Rows);
    chafa_canvas_config_set_cell_geometry(config, picture_.CellWidth, picture_.CellHeight);
    ChafaPixelMode mode = picture_.Form == PictureForm::Sixel    ? CHAFA_PIXEL_MODE_SIXELS
                          : picture_.Form == PictureForm::Kitty  ? CHAFA_PIXEL_MODE_KITTY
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
    if (symbols) {
      // Blocks and box pieces, one cell wide each, as a PC font has them.
      ChafaSymbolMap* map = chafa_symbol_map_new();
      chafa_symbol_map_add_by_tags(
          map, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_BORDER |
                                            CHAFA_SYMBOL_TAG_SPACE));
      chafa_symbol_map_remove_by_tags(map, CHAFA_SYMBOL_TAG_WIDE);
      chafa_canvas_config_set_symbol_map(config, map);
      chafa_symbol_map_unref(map);
    }
    chafa.Canvas = chafa_canvas_new(config);
    chafa_canvas_config_unref(config);
    if (chafa.Canvas == nullptr) return false;
  }

  // An image at the terminal's own pixel size is enlarged here, each screen
  // pixel a sharp block as on the tube; anything else is left to chafa's
  // filtering, which keeps thin lines visible when the picture is smaller.
  int width = screen.Width, height = screen.Height;
  int targetWidth = width, targetHeight = height;
  if (!symbols) {
    int pixelWidth = picture_.Columns * picture_.CellWidth;
    int pixelHeight = picture_.Rows * picture_.CellHeight;
    if (picture_.Form == PictureForm::Sixel) pixelHeight -= pixelHeight % kSixelBand;
    if (pixelWidth >= width && pixelHeight >= height) {
      targetWidth = pixelWidth;
      targetHeight = pixelHeight;
    }
  }
  chafa.Rgba.resize(static_cast<std::size_t>(targetWidth) * targetHeight * 4);
  std::vector<int> sourceColumn(static_cast<std::size_t>(targetWidth));
  for (int x = 0; x < targetWidth; ++x)
    sourceColumn[x] = static_cast<int>(static_cast<long long>(x) * width / targetWidth);
  std::uint8_t* pixel = chafa.Rgba.data();
  for (int y = 0; y < targetHeight; ++y) {
    const std::uint8_t* row =
        screen.Pixels +
        static_cast<std::size_t>(static_cast<long long>(y) * height / targetHeight) * width;
    for (int x = 0; x < targetWidth; ++x, pixel += 4) {
      std::uint32_t rgb = screen.PaletteRgb[row[sourceColumn[x]] & 15];
      pixel[0] = static_cast<std::uint8_t>(rgb >> 16);
      pixel[1] = static_cast<std::uint8_t>(rgb >> 8);
      pixel[2] = static_cast<std::uint8_t>(rgb);
      pixel[3] = 0xFF;
    }
  }
  chafa_canvas_draw_all_pixels(chafa.Canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, chafa.Rgba.data(),
                               targetWidth, targetHeight, targetWidth * 4);
  GString* printed = chafa_canvas_print(chafa.Canvas, chafa.Sequences);
  if (printed == nullptr) return false;
  std::string_view text(printed->str, printed->len);

  if (picture_.Form == PictureForm::Kitty) out += kKittyDeleteImages;
  if (symbols) {
    // One line of cells per row, each put in its place: the terminal's own
    // line feed might scroll or keep the column.
    int row = 0;
    while (!text.empty() && row < picture_.Rows) {
      std::size_t end = text.find('\n');
      AppendCursorMove(out, row++, 0);
      out += text.substr(0, end);
      text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
  } else {
    AppendCursorMove(out, 0, 0);
    out += text;
  }
  out += "\x1b[0m";
  g_string_free(printed, TRUE);
  return true;
}

}  // namespace platform
