#include "platform/terminal_graphics.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/terminal_backend.h"
#include "platform/terminal_test_fixture.h"
#include "platform/video.h"

namespace platform {
namespace {

// A screen of width x height: the left half colour 4 (red), the right half
// colour 1 (blue), in the EGA's default colours.
std::unique_ptr<GraphicsScreenState> SplitScreen(int width, int height) {
  auto screen = std::make_unique<GraphicsScreenState>();
  screen->Active = true;
  screen->Width = width;
  screen->Height = height;
  screen->ColourCount = 16;
  screen->PaletteRgb[1] = 0x0000AA;
  screen->PaletteRgb[4] = 0xAA0000;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) screen->Pixels[y * width + x] = x < width / 2 ? 4 : 1;
  }
  screen->Changes = 1;
  return screen;
}

TerminalPicture Picture(PictureForm form, int columns, int rows) {
  TerminalPicture picture;
  picture.Form = form;
  picture.Colours = PictureColours::Direct;
  picture.Columns = columns;
  picture.Rows = rows;
  return picture;
}

TEST(TerminalGraphicsTest, FormFromTheEnvironment) {
  struct Case {
    std::vector<const char*> Environment;
    PictureForm Form;
  } cases[] = {
      {{"TERM=xterm-kitty"}, PictureForm::Kitty},
      {{"TERM=foot"}, PictureForm::Sixel},
      {{"TERM=mlterm"}, PictureForm::Sixel},
      {{"TERM=xterm-256color", "TERM_PROGRAM=iTerm.app"}, PictureForm::Iterm2},
      {{"TERM=xterm-256color"}, PictureForm::Symbols},
      {{"TERM=linux"}, PictureForm::Symbols},
      {{}, PictureForm::Symbols},
      // Multiplexers pass no images through, whatever the terminal outside.
      {{"TERM=foot", "TMUX=/tmp/tmux-1000/default,1,0"}, PictureForm::Symbols},
      {{"TERM=xterm-kitty", "STY=123.pts-0"}, PictureForm::Symbols},
      {{"TERM=screen-256color"}, PictureForm::Symbols},
      {{"TERM=tmux-256color"}, PictureForm::Symbols},
  };
  for (Case& c : cases) {
    std::string label = c.Environment.empty() ? "(empty)" : c.Environment[0];
    c.Environment.push_back(nullptr);
    EXPECT_EQ(DetectTerminalPicture(c.Environment.data()).Form, c.Form) << label;
  }
  const char* xterm[] = {"TERM=xterm-256color", nullptr};
  EXPECT_EQ(DetectTerminalPicture(xterm).Colours, PictureColours::Direct);
  const char* console[] = {"TERM=linux", nullptr};
  EXPECT_EQ(DetectTerminalPicture(console).Colours, PictureColours::Sixteen);
}

TEST(TerminalGraphicsTest, SymbolsFillEveryRowInPlace) {
  auto screen = SplitScreen(64, 48);
  for (PictureColours colours :
       {PictureColours::Sixteen, PictureColours::Indexed256, PictureColours::Direct}) {
    TerminalGraphics graphics;
    TerminalPicture picture = Picture(PictureForm::Symbols, 8, 3);
    picture.Colours = colours;
    graphics.SetPicture(picture);
    std::string out;
    ASSERT_TRUE(graphics.Frame(*screen, out));
    EXPECT_EQ(out.rfind("\x1b[1;1H", 0), 0u) << out;
    EXPECT_NE(out.find("\x1b[2;1H"), std::string::npos) << out;
    EXPECT_NE(out.find("\x1b[3;1H"), std::string::npos) << out;
    EXPECT_EQ(out.find("\x1b[4;1H"), std::string::npos) << out;
    EXPECT_EQ(out.find('\n'), std::string::npos) << out;
    EXPECT_EQ(out.find("\x1bP"), std::string::npos) << out;  // no sixels
    EXPECT_TRUE(out.ends_with("\x1b[0m")) << out;
  }
  // In direct colour the two halves come out in the screen's own colours.
  TerminalGraphics graphics;
  graphics.SetPicture(Picture(PictureForm::Symbols, 8, 3));
  std::string out;
  ASSERT_TRUE(graphics.Frame(*screen, out));
  EXPECT_NE(out.find("2;170;0;0m"), std::string::npos) << out;
  EXPECT_NE(out.find("2;0;0;170m"), std::string::npos) << out;
}

TEST(TerminalGraphicsTest, ImageForms) {
  auto screen = SplitScreen(64, 48);
  struct Case {
    PictureForm Form;
    const char* Introducer;
  } cases[] = {
      {PictureForm::Sixel, "\x1bP"},
      {PictureForm::Kitty, "\x1b_Ga=T"},
      {PictureForm::Iterm2, "\x1b]1337;File="},
  };
  for (const Case& c : cases) {
    TerminalGraphics graphics;
    graphics.SetPicture(Picture(c.Form, 8, 3));
    std::string out;
    ASSERT_TRUE(graphics.Frame(*screen, out));
    EXPECT_NE(out.find("\x1b[1;1H"), std::string::npos);
    EXPECT_NE(out.find(c.Introducer), std::string::npos) << static_cast<int>(c.Form);
  }

  // A sixel image: the introducer "ESC P ... q", at the cells' pixel size
  // (64 x 48 rounded down to whole bands of six), enlarged without blending
  // so that the screen's colours are the image's.
  auto small = SplitScreen(16, 12);
  TerminalGraphics graphics;
  graphics.SetPicture(Picture(PictureForm::Sixel, 8, 3));
  std::string out;
  ASSERT_TRUE(graphics.Frame(*small, out));
  std::size_t begin = out.find("\x1bP");
  ASSERT_NE(begin, std::string::npos);
  std::size_t q = out.find('q', begin);
  ASSERT_NE(q, std::string::npos);
  EXPECT_EQ(out.find_first_not_of("0123456789;", begin + 2), q);
  EXPECT_NE(out.find("\"1;1;64;48", q), std::string::npos) << out.substr(q, 40);
  EXPECT_NE(out.find(";2;67;0;0"), std::string::npos) << out.substr(q, 200);  // 0xAA red
  EXPECT_NE(out.find(";2;0;0;67"), std::string::npos) << out.substr(q, 200);
  // No colour register mixes the two halves ("#n;2;R;G;B", in per cent).
  for (std::size_t at = out.find(";2;", q); at != std::string::npos; at = out.find(";2;", at + 1)) {
    int red = -1, green = -1, blue = -1;
    ASSERT_EQ(std::sscanf(out.c_str() + at, ";2;%d;%d;%d", &red, &green, &blue), 3);
    EXPECT_TRUE(red == 0 || blue == 0 || (red == green && green == blue)) << out.substr(at, 16);
  }
  EXPECT_NE(out.find("\x1b\\", q), std::string::npos);  // the image ends

  // Kitty images live apart from the cells: each frame and leaving delete them.
  TerminalGraphics kitty;
  kitty.SetPicture(Picture(PictureForm::Kitty, 8, 3));
  EXPECT_NE(kitty.LeaveSequence(), "");
  EXPECT_EQ(graphics.LeaveSequence(), "");
}

TEST(TerminalGraphicsTest, SameFrameIsNotSentAgain) {
  auto screen = SplitScreen(32, 20);
  TerminalGraphics graphics;
  graphics.SetPicture(Picture(PictureForm::Symbols, 8, 4));
  std::string out;
  ASSERT_TRUE(graphics.Frame(*screen, out));

  out.clear();
  EXPECT_FALSE(graphics.Frame(*screen, out));  // nothing changed
  EXPECT_EQ(out, "");
  screen->Changes = 2;  // drawn, but back as it was
  EXPECT_FALSE(graphics.Frame(*screen, out));
  EXPECT_EQ(out, "");

  screen->Pixels[0] = 15;
  screen->PaletteRgb[15] = 0xFFFFFF;
  screen->Changes = 3;
  EXPECT_TRUE(graphics.Frame(*screen, out));
  out.clear();
  screen->PaletteRgb[4] = 0x00AA00;  // a palette change alone shows too
  screen->Changes = 4;
  EXPECT_TRUE(graphics.Frame(*screen, out));

  out.clear();
  graphics.Forget();  // the terminal was cleared
  EXPECT_TRUE(graphics.Frame(*screen, out));
  out.clear();
  graphics.SetPicture(Picture(PictureForm::Symbols, 10, 4));  // resized
  EXPECT_TRUE(graphics.Frame(*screen, out));
  EXPECT_NE(out, "");
}

TEST(TerminalGraphicsTest, ScreenWithoutUsableSizeDrawsNothing) {
  auto screen = SplitScreen(32, 20);
  TerminalGraphics graphics;
  graphics.SetPicture(Picture(PictureForm::Symbols, 8, 4));
  std::string out;
  for (auto [width, height] : {std::pair{0, 20},
                               {32, 0},
                               {-1, 20},
                               {kMaxGraphicsWidth + 1, 20},
                               {32, kMaxGraphicsHeight + 1}}) {
    screen->Width = width;
    screen->Height = height;
    EXPECT_FALSE(graphics.Frame(*screen, out)) << width << " x " << height;
  }
  EXPECT_EQ(out, "");
  screen->Width = 32;
  screen->Height = 20;
  graphics.SetPicture(Picture(PictureForm::Symbols, 0, 4));
  EXPECT_FALSE(graphics.Frame(*screen, out));
}

// The backend as an 80 x 25 xterm, with the shared graphics screen
// switched on and off.
class TerminalGraphicsBackendTest : public TerminalBackendTest {
 protected:
  void SetUp() override { Start(); }
};

TEST_F(TerminalGraphicsBackendTest, FrameShownOnceThenTextRepaintedInFull) {
  gVideo.Text[0] = 'Q';
  gVideo.Text[1] = 0x07;
  SetCursorType(6, 7);
  SetCursorPosition(9, 4);
  backend_->Present();
  ASSERT_NE(NewOutput().find('Q'), std::string::npos);

  auto screen = SplitScreen(640, 480);
  gGraphicsScreen = *screen;
  backend_->Present();
  std::string frame = NewOutput();
  EXPECT_NE(frame.find("\x1b[?25l"), std::string::npos);  // cursor hidden
  EXPECT_NE(frame.find("\x1b[1;1H"), std::string::npos);
  EXPECT_NE(frame.find("\x1b[25;1H"), std::string::npos);  // down to the last row
  EXPECT_EQ(frame.find('Q'), std::string::npos);
  // The cursor is left where ncurses believes it is, for its next update.
  EXPECT_TRUE(frame.ends_with("\x1b[5;10H")) << frame.substr(frame.size() - 20);

  // Waiting and polling with nothing drawn send nothing.
  backend_->Delay(5);
  EXPECT_FALSE(backend_->KeyWaiting());
  backend_->Present();
  EXPECT_EQ(NewOutput(), "");

  gGraphicsScreen.Pixels[0] = 15;
  gGraphicsScreen.PaletteRgb[15] = 0xFFFFFF;
  ++gGraphicsScreen.Changes;
  backend_->Delay(1);
  EXPECT_NE(NewOutput().find("\x1b[1;1H"), std::string::npos);

  // Back in text mode the screen is cleared and every cell drawn again.
  gGraphicsScreen.Active = false;
  backend_->Present();
  std::string text = NewOutput();
  EXPECT_NE(text.find("\x1b[H\x1b[2J"), std::string::npos) << text;
  EXPECT_NE(text.find('Q'), std::string::npos) << text;
  EXPECT_NE(text.find("\x1b[?25h"), std::string::npos) << text;  // the cursor back
  backend_->Present();
  EXPECT_EQ(NewOutput(), "");
}

}  // namespace
}  // namespace platform
