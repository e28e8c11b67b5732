// The graphics screen's colour indexes scaled into the canvas of a picture
// layout: in full, or after a small change only where the screen's pixels
// changed since they were last scaled, with the same canvas either way.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics_screen.h"
#include "platform/terminal/graphics.h"

namespace platform {

// Along one axis of source pixels scaled to dest: the source pixels a
// picture pixel stands for, [Begin, End).
struct ScaleSpan {
  int Begin = 0, End = 0;
};

// The canvas of a layout (layout.Width x layout.Height colour indexes) as
// cells of CellWidth x CellHeight pixels, layout.Columns x layout.Rows of
// them; the last column and row of cells may hold fewer pixels (a sixel
// image ends where the picture does).
struct CanvasGrid {
  const PictureLayout& Layout;
  int CellWidth = 0, CellHeight = 0;
  std::size_t CellOf(int x, int y) const {
    return static_cast<std::size_t>(y / CellHeight) * Layout.Columns + x / CellWidth;
  }
};

class PictureScaler {
 public:
  PictureScaler();

  // Scales screen in full into canvas, laid out as layout, and keeps the
  // screen's pixels as scaled. The picture's place in the canvas takes the
  // screen; the rest is colour 0.
  void Scale(const GraphicsScreenState& screen, const PictureLayout& layout,
             std::vector<std::uint8_t>& canvas);

  enum class Step {
    Same,     // the screen's pixels are those last scaled: canvas untouched
    Updated,  // canvas holds the screen; changed marks its changed cells
    Redo,     // cannot be done in part: Scale the screen in full
  };
  // Brings canvas, as Scale or Update last left it for this layout and a
  // screen of this size, to screen: only the picture pixels that stand for
  // screen pixels that changed are worked out again, and each cell of grid
  // where one of them came out changed is set to 1 in changed (one for each
  // cell of the layout). A reduced picture whose colours change their order
  // of presence on the screen, which decides between colours equally
  // present in a pixel, anywhere, is Redo.
  Step Update(const GraphicsScreenState& screen, const CanvasGrid& grid,
              std::vector<std::uint8_t>& canvas, std::vector<char>& changed);

 private:
  void Measure(const PictureLayout& layout);

  int width_ = 0, height_ = 0;
  PictureLayout layout_;
  std::unique_ptr<std::uint8_t[]> pixels_;  // the screen as last scaled
  std::vector<ScaleSpan> across_, down_;
  bool reduced_ = false;
  long long onScreen_[16] = {};  // each colour's pixels on the screen, when reduced
  // For each 16 screen columns, the picture columns standing for any of them.
  std::vector<ScaleSpan> chunkColumns_;
  std::vector<std::uint64_t> rowChunks_;  // per screen row, its changed chunks of columns
  std::vector<std::uint8_t> differs_;     // per screen column, while a row is scaled
};

}  // namespace platform
