// The chart as a terminal shows it in symbols mode, at the sizes a user's
// terminal has: the texts as characters over the picture, read row by row.
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "chart/chart_fixture.h"
#include "platform/cp437.h"
#include "platform/headless/backend.h"
#include "platform/terminal/graphics.h"

namespace chart_test {
namespace {

// The terminal of columns x rows as symbols over the graphics screen:
// NAME.txt holds its rows, the texts' characters where they stand and
// blanks where the picture's symbols do (those are the picture's, not read
// as text); NAME.attr the texts' cells as background and foreground colour
// numbers of the screen, "--" for the others.
bool WriteSymbols(const std::string& dir, const std::string& name, int columns, int rows) {
  const platform::GraphicsScreenState& screen = platform::gGraphicsScreen;
  platform::TerminalPicture picture;
  picture.Form = platform::PictureForm::Symbols;
  picture.Colours = platform::PictureColours::Direct;
  picture.Columns = columns;
  picture.Rows = rows;
  const platform::PictureLayout layout = platform::LayOutPicture(picture, screen.Width);
  constexpr char32_t kSymbol = 0;
  std::vector<platform::SymbolCell> cells(static_cast<std::size_t>(layout.Columns) * layout.Rows,
                                          {kSymbol, 0, 0});
  platform::PlaceTextCells(screen, platform::gGraph.TextLog, layout, picture.Colours, cells);
  auto number = [&](int rgb) {
    for (int i = 0; i < 16; ++i)
      if (static_cast<int>(screen.PaletteRgb[i]) == rgb) return i;
    return 0;
  };
  std::ofstream text(dir + "/" + name + ".txt"), attr(dir + "/" + name + ".attr");
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const int r = row - layout.Row, c = column - layout.Column;
      const platform::SymbolCell* cell =
          r >= 0 && r < layout.Rows && c >= 0 && c < layout.Columns
              ? &cells[static_cast<std::size_t>(r) * layout.Columns + c]
              : nullptr;
      if (cell == nullptr || cell->Code == kSymbol) {
        text << ' ';
        attr << "--";
        continue;
      }
      std::string utf8;
      platform::AppendUtf8(cell->Code, utf8);
      char hex[3];
      std::snprintf(hex, sizeof hex, "%X%X", number(cell->Background), number(cell->Foreground));
      text << utf8;
      attr << hex;
    }
    text << '\n';
    attr << '\n';
  }
  return static_cast<bool>(text) && static_cast<bool>(attr);
}

constexpr std::pair<int, int> kSizes[] = {{80, 25}, {100, 30}, {200, 60}};

std::string SizedName(const std::string& name, std::pair<int, int> size) {
  return name + "-" + std::to_string(size.first) + "x" + std::to_string(size.second);
}

// A key script's snapshot NAME as the terminal of each size shows it.
bool WriteSymbolSnapshots(const std::string& dir, const std::string& name) {
  bool written = true;
  for (auto size : kSizes)
    written = WriteSymbols(dir, SizedName(name, size), size.first, size.second) && written;
  return written;
}

class ChartSymbolsTest : public ChartTest {
 protected:
  // A share with its index, charted with the signal lines, a Momentum and
  // a Relative line below; the key script's snapshots as symbols.
  void BuildWithSymbolSnapshots(const std::string& keys) {
    Start(platform::Adapter::Vga, keys);
    std::vector<PlotLine> lines = SignalLines();
    lines.push_back(Line(gtMomentum, 3, 13, 2));
    lines.push_back(Line(gtRelative, 20, 14, 2));
    SetLines(lines);
    gProfile.ActiveProfile.RelativeFileName = "INDEX.SH3";
    WriteIndex("INDEX.SH3", 400);
    MakeShare(400);
    Chart& chart = Open();
    platform::SetSnapshotWriter(WriteSymbolSnapshots);
    BuildChart(chart);
  }

  // Snapshot snap at every size against its goldens.
  void ExpectAtEverySize(const std::string& snap) const {
    for (auto size : kSizes) EXPECT_TRUE(Matches(SizedName(snap, size)));
  }
};

TEST_F(ChartSymbolsTest, TheReadOutAndTheHeadingsNoticesReadAsDrawnAtEverySize) {
  // The cursor moved (its date drawn a character a call, then its changed
  // start again): each value on its label's row, the date above them. F10
  // without a printer says so in the heading; a step of the cursor puts the
  // heading back.
  BuildWithSymbolSnapshots(
      "<Left><Left><Left><Ctrl-Left><snap cursor><F10><snap notice><Left><snap heading><Esc>");
  for (const char* snap : {"cursor", "notice", "heading"}) ExpectAtEverySize(snap);
}

}  // namespace
}  // namespace chart_test
