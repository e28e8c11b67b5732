// Turning the graphics framebuffer into terminal output: a kitty, sixel or
// iTerm2 image where the terminal shows them, Unicode block symbols (chosen
// by chafa) otherwise. The picture has the PC monitor's 4:3 shape whatever
// the mode's resolution, centred in the cells it is given; it is scaled so
// that no one-pixel line or dot is lost. As symbols, the texts drawn in
// graphics are shown as characters over the picture. Once a frame is shown,
// the next sends only the cells that changed.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/graph/graph.h"
#include "platform/graphics_screen.h"

namespace platform {

enum class PictureForm { Symbols, Sixel, Kitty, Iterm2 };
// Colours of the symbol cells.
enum class PictureColours { Sixteen, Indexed256, Direct };

struct TerminalPicture {
  PictureForm Form = PictureForm::Symbols;
  PictureColours Colours = PictureColours::Sixteen;
  int Columns = 80, Rows = 25;          // the cells there are, from the top left
  int CellWidth = 8, CellHeight = 16;   // pixels of a cell
  int SixelWidth = 0, SixelHeight = 0;  // the largest sixel image shown; 0 = no limit known
  // The cell size is the terminal's own, not a guess: a sixel image of some
  // cells lands on them. (Kitty and iTerm2 images are fitted to the cells
  // they are given, whatever their size.)
  bool CellsMeasured = false;
  bool operator==(const TerminalPicture&) const = default;
};

// What the terminal described by `environment` (TERM and friends, as in
// environ) can show, as far as its name tells. Inside tmux or screen, and for
// a terminal not known to show images, the form is Symbols.
TerminalPicture DetectTerminalPicture(const char* const* environment);

// Where a screen goes: a block of cells centred in those of the picture, the
// picture's pixels over those cells (an image's own pixels, 2 x 2 for each
// symbol cell) and the screen's place in them.
struct PictureLayout {
  int Column = 0, Row = 0, Columns = 0, Rows = 0;
  int Width = 0, Height = 0;
  int PictureLeft = 0, PictureTop = 0, PictureWidth = 0, PictureHeight = 0;
  bool operator==(const PictureLayout&) const = default;
};

// An image takes the largest 4:3 rectangle that the cells hold (a sixel
// image no larger than the terminal shows), centred in the cells it covers.
// Symbols take the cells nearest 4:3 (as the cells' pixel shape makes them),
// but at least one column for each 8 pixels across, so that a text of the
// 8 x 8 font has a cell for each character.
PictureLayout LayOutPicture(const TerminalPicture& picture, int screenWidth);

// Part of a canvas of colour indexes: its first pixel, its size and the
// distance from one row to the next.
struct IndexImage {
  const std::uint8_t* Pixels = nullptr;
  int Width = 0, Height = 0, Stride = 0;
};

// Appends a sixel image of the pixels, each a colour index into palette
// (0xRRGGBB): one colour register for each colour used, so that a terminal
// with the VT340's sixteen registers shows it true.
void AppendSixels(const IndexImage& image, const std::uint32_t (&palette)[16], std::string& out);

// Appends a kitty image of the pixels (a PNG) shown at the cursor over
// columns x rows cells, as image id at stacking level z (higher above); the
// terminal sends no reply and leaves the cursor where it is.
void AppendKittyImage(const IndexImage& image, const std::uint32_t (&palette)[16], int id, int z,
                      int columns, int rows, std::string& out);
// Appends the kitty command that deletes image id and frees its data.
void AppendKittyDelete(int id, std::string& out);

// Appends an iTerm2 inline image of the pixels (a PNG) shown at the cursor
// over columns x rows cells.
void AppendIterm2Image(const IndexImage& image, const std::uint32_t (&palette)[16], int columns,
                       int rows, std::string& out);

// A character cell of symbols: the character and its two colours as the
// terminal's colour values (0xRRGGBB in direct colour, else the index of
// the 256 or the 16 colours).
struct SymbolCell {
  char32_t Code = ' ';
  int Foreground = 0, Background = 0;
  bool operator==(const SymbolCell&) const = default;
};

// As symbols: puts the characters that show the texts of the log over the
// picture laid out as layout into its symbols (layout.Columns x
// layout.Rows, row by row), each text at the cells where it stands, in its colour on the
// colour around it. Only the characters that still show on the screen are
// placed (a text drawn over or cleared away is not), and texts taller than
// five cells stay in the picture, where they read as symbols.
void PlaceTextCells(const GraphicsScreenState& screen, std::span<const TextLogEntry> texts,
                    const PictureLayout& layout, PictureColours colours,
                    std::span<SymbolCell> symbols);

// Appends the cells of layout (layout.Columns x layout.Rows, row by row)
// that differ from those in shown (all of them when shown is empty), each
// run of them after a cursor move to its place.
void AppendSymbolCells(std::span<const SymbolCell> cells, std::span<const SymbolCell> shown,
                       const PictureLayout& layout, PictureColours colours, std::string& out);

class TerminalGraphics {
 public:
  TerminalGraphics();
  ~TerminalGraphics();
  TerminalGraphics(const TerminalGraphics&) = delete;
  TerminalGraphics& operator=(const TerminalGraphics&) = delete;

  // Where and how frames are drawn from now on; a change forgets the frame shown.
  void SetPicture(const TerminalPicture& picture);
  const TerminalPicture& Picture() const { return picture_; }

  // Appends to out the bytes that show screen in the picture's cells, each
  // part starting with a cursor move, and returns true; returns false and
  // appends nothing when the terminal already shows this frame (same change
  // count, the same pixels and palette, or nothing that shows differently)
  // or when the screen has no usable size. As symbols, the texts of the log
  // that still show on the screen and are small enough to read better as
  // characters are drawn as characters.
  //
  // After the first frame only the cells that changed go out: as symbols
  // those cells; as images one or a few blocks of whole cells, each at its
  // place (a kitty image laid over the last whole one, and removed again
  // when its cells are back as that shows them). The whole frame goes out
  // again when more than a third of the picture changed, or after a change
  // of layout, palette or terminal size. Working it out costs as little:
  // only the picture's pixels over screen pixels that changed since the
  // frame shown are scaled again, and as symbols chafa draws each pattern of
  // a cell's pixels once, for as long as the palette and the picture stay.
  bool Frame(const GraphicsScreenState& screen, std::string& out,
             std::span<const TextLogEntry> texts = {});

  // The terminal no longer shows the last frame (it was cleared, resized or
  // overwritten): the next Frame draws in full.
  void Forget();

  // Bytes that take the image off the terminal before text is drawn there
  // again (the kitty form keeps images apart from the cells); empty for the
  // other forms, whose pixels the text overwrites.
  std::string LeaveSequence() const;

 private:
  struct Chafa;
  struct Shown;
  bool RenderImages(const GraphicsScreenState& screen, const PictureLayout& layout, bool whole,
                    std::string& out);
  bool RenderKitty(const GraphicsScreenState& screen, const PictureLayout& layout, bool whole,
                   std::string& out);
  bool RenderSymbols(const GraphicsScreenState& screen, std::span<const TextLogEntry> texts,
                     const PictureLayout& layout, bool whole, std::string& out);

  TerminalPicture picture_;
  std::unique_ptr<Chafa> chafa_;
  std::unique_ptr<Shown> shown_;
};

}  // namespace platform
