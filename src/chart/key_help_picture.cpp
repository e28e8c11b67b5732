/*
 * Shows a page of keys over a graphics picture, one part at a time, each until a key is read. The
 * layout counts in character cells from 1, which are turned into pixels on a grid centred on the
 * screen. Before a part is drawn, the pixels under it and the length of the text log are kept;
 * after the key both are put back, so the next part starts from the same picture. The drawing
 * settings are held for the whole call by an object whose destructor restores them.
 */
#include "chart/key_help_picture.h"

#include <cstdint>
#include <vector>

#include "platform/graph/graph.h"
#include "ui/key_reader.h"
#include "ui/screen.h"

namespace {

constexpr int kCellWidth = 8;

// The drawing settings the page changes, given back when it goes.
class DrawingSettings {
 public:
  DrawingSettings() {
    platform::GetViewSettings(view_);
    platform::GetLineSettings(line_);
    platform::GetFillSettings(fill_);
    platform::GetTextSettings(text_);
    colour_ = platform::GetColor();
  }
  ~DrawingSettings() {
    platform::SetViewPort(view_.Left, view_.Top, view_.Right, view_.Bottom, view_.Clip);
    platform::SetLineStyle(line_.Style, line_.Pattern, line_.Thickness);
    platform::SetFillStyle(fill_.Pattern, fill_.Colour);
    platform::SetTextStyle(text_.Font, text_.Direction, text_.CharSize);
    platform::SetTextJustify(text_.Horiz, text_.Vert);
    platform::SetColor(colour_);
  }
  // A copy would set everything back a second time, at the end of its own life.
  DrawingSettings(const DrawingSettings&) = delete;
  DrawingSettings& operator=(const DrawingSettings&) = delete;

 private:
  platform::ViewPortType view_;
  platform::LineSettingsType line_;
  platform::FillSettingsType fill_;
  platform::TextSettingsType text_;
  int colour_ = 0;
};

}  // namespace

void ShowKeyHelpOverPicture(const KeyHelpPage& page, int textColour, int backColour) {
  // Must stand before the first change of a setting below, since it keeps what it finds here.
  const DrawingSettings settings;
  const int width = platform::GetMaxX() + 1, height = platform::GetMaxY() + 1;
  // The 25 rows of the text screen, so that where the picture is shown as
  // terminal characters each line of the page stands on a row of its own.
  const int rows = kScreenRows, cellHeight = height / rows;
  const int columns = width / kCellWidth;
  // The pixels left over are halved: a height of 480 gives 25 rows of 19, and the 5 left put y0 at
  // 2.
  const int x0 = (width - columns * kCellWidth) / 2, y0 = (height - rows * cellHeight) / 2;
  auto cellX = [&](int column) { return x0 + (column - 1) * kCellWidth; };
  auto cellY = [&](int row) { return y0 + (row - 1) * cellHeight; };
  platform::SetViewPort(0, 0, width - 1, height - 1, true);
  platform::SetLineStyle(platform::kSolidLn, platform::kSolidPattern, platform::kNormWidth);
  platform::SetTextStyle(platform::kDefaultFont, platform::kHorizDir, 1);
  platform::SetTextJustify(platform::kLeftText, platform::kTopText);
  platform::SetFillStyle(platform::kSolidFill, backColour);
  platform::SetColor(textColour);
  const int middle = cellHeight / 2;
  for (const KeyHelpLayout& layout : LayOutKeyHelp(page, columns, rows)) {
    const int left = cellX(layout.Left), top = cellY(layout.Top);
    // The last pixel of a cell is the one before the next cell starts.
    const int right = cellX(layout.Right + 1) - 1, bottom = cellY(layout.Bottom + 1) - 1;
    std::vector<std::uint8_t> saved;
    platform::GetImage(left, top, right, bottom, saved);
    const std::size_t texts = platform::TextLogLength();
    platform::Bar(left, top, right, bottom);
    // Two frame lines three pixels apart, around the middle of the border cells: 7 and 10 for a
    // height of 19.
    for (int inset : {middle - 2, middle + 1})
      platform::Rectangle(left + inset, top + inset, right - inset, bottom - inset);
    for (const KeyHelpText& text : layout.Texts) {
      const int x = cellX(text.Column), y = cellY(text.Row);
      // The title and the line at the bottom stand in a gap of the frame.
      platform::Bar(x, y, x + static_cast<int>(text.Text.size()) * kCellWidth - 1,
                    y + cellHeight - 1);
      // Centres the 8-pixel font in its row.
      platform::OutTextXY(x, y + (cellHeight - 8) / 2, text.Text);
    }
    std::uint8_t key = 0, keyClass = kcNone;
    bool extended = false;
    ReadKeyClass(key, extended, keyClass);
    platform::PutImage(left, top, saved, platform::kCopyPut);
    platform::ForgetTextsAfter(texts);
  }
}
