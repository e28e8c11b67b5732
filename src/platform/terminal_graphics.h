// Turning the graphics framebuffer into terminal output with chafa: a kitty,
// sixel or iTerm2 image where the terminal shows them, Unicode block symbols
// otherwise. The picture is stretched over the cells it is given, as a CRT
// fills its face whatever the mode's resolution.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics_screen.h"

namespace platform {

enum class PictureForm { Symbols, Sixel, Kitty, Iterm2 };
// Colours of the symbol cells.
enum class PictureColours { Sixteen, Indexed256, Direct };

struct TerminalPicture {
  PictureForm Form = PictureForm::Symbols;
  PictureColours Colours = PictureColours::Sixteen;
  int Columns = 80, Rows = 25;         // the cells covered, from the top left
  int CellWidth = 8, CellHeight = 16;  // pixels of a cell, for the image forms
  bool operator==(const TerminalPicture&) const = default;
};

// What the terminal described by `environment` (TERM and friends, as in
// environ) can show. Inside tmux or screen, and for a terminal not known to
// show images, the form is Symbols.
TerminalPicture DetectTerminalPicture(const char* const* environment);

// The cell size in pixels that the terminal on fd reports (TIOCGWINSZ), or
// 8 x 16 when it reports none.
void TerminalCellPixels(int fd, int columns, int rows, int& cellWidth, int& cellHeight);

class TerminalGraphics {
 public:
  TerminalGraphics();
  ~TerminalGraphics();
  TerminalGraphics(const TerminalGraphics&) = delete;
  TerminalGraphics& operator=(const TerminalGraphics&) = delete;

  // Where and how frames are drawn from now on; a change forgets the frame shown.
  void SetPicture(const TerminalPicture& picture);
  const TerminalPicture& Picture() const { return picture_; }

  // Appends to out the bytes that show screen over the picture's cells,
  // starting with the cursor's move to the top left, and returns true;
  // returns false and appends nothing when the terminal already shows this
  // frame (same change count, or the same pixels and palette) or when the
  // screen has no usable size.
  bool Frame(const GraphicsScreenState& screen, std::string& out);

  // The terminal no longer shows the last frame (it was cleared, resized or
  // overwritten): the next Frame draws in full.
  void Forget();

  // Bytes that take the image off the terminal before text is drawn there
  // again (the kitty form keeps images apart from the cells); empty for the
  // other forms, whose pixels the text overwrites.
  std::string LeaveSequence() const;

 private:
  struct Chafa;
  bool Render(const GraphicsScreenState& screen, std::string& out);

  TerminalPicture picture_;
  std::unique_ptr<Chafa> chafa_;
  bool shown_ = false;
  std::uint64_t shownChanges_ = 0;
  int shownWidth_ = 0, shownHeight_ = 0;
  std::uint32_t shownPalette_[16] = {};
  std::unique_ptr<std::uint8_t[]> shownPixels_;
};

}  // namespace platform
