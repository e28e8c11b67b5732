// Turning the graphics framebuffer into terminal output with chafa: a kitty,
// sixel or iTerm2 image where the terminal shows them, Unicode block symbols
// otherwise. The picture has the PC monitor's 4:3 shape whatever the mode's
// resolution, centred in the cells it is given; it is scaled so that no
// one-pixel line or dot is lost. As symbols, the texts drawn in graphics are
// shown as characters over the picture.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/graph.h"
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

// Appends a sixel image of width x height pixels, each a colour index into
// palette (0xRRGGBB): one colour register for each colour used, so that a
// terminal with the VT340's sixteen registers shows it true.
void AppendSixels(const std::uint8_t* pixels, int width, int height,
                  const std::uint32_t (&palette)[16], std::string& out);

// As symbols: appends the characters that show the texts of the log over
// the picture laid out as layout, each text at the cells where it stands, in
// its colour on the colour around it. Only the characters that still show on
// the screen are drawn (a text drawn over or cleared away is not), and texts
// taller than five cells stay in the picture, where they read as symbols.
void AppendTextCells(const GraphicsScreenState& screen, std::span<const TextLogEntry> texts,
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
  // count, or the same pixels and palette) or when the screen has no usable
  // size. As symbols, the texts of the log that still show on the screen and
  // are small enough to read better as characters are drawn as characters.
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
  bool Render(const GraphicsScreenState& screen, std::span<const TextLogEntry> texts,
              std::string& out);

  TerminalPicture picture_;
  std::unique_ptr<Chafa> chafa_;
  bool shown_ = false;
  std::uint64_t shownChanges_ = 0;
  int shownWidth_ = 0, shownHeight_ = 0;
  std::uint32_t shownPalette_[16] = {};
  std::unique_ptr<std::uint8_t[]> shownPixels_;
};

}  // namespace platform
