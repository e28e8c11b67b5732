// Asking the terminal what it shows: the replies as read, the form chosen
// from them, and the backend on a pseudo-terminal that answers, or never does.
#include "platform/terminal/graphics_probe.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend.h"
#include "platform/graphics_screen.h"
#include "platform/machine.h"
#include "platform/terminal/backend.h"
#include "platform/video.h"

namespace platform {
namespace {

TEST(TerminalProbeTest, RepliesAreKnownAndNoted) {
  struct Case {
    const char* Sequence;
    bool Reply;
    TerminalReplies Noted;
  } cases[] = {
      {"[?63;1;2;4;6;9;15;16;22;28c", true, {1, true}},  // xterm as a VT340
      {"[?62;22c", true, {1, false}},
      {"[?6c", true, {1, false}},
      {"_Gi=31;OK", true, {0, false, true}},
      {"_Gi=31;ENOTSUPPORTED:no", true, {}},
      {"_Gi=7;OK", false, {}},  // not our query
      {"[4;390;600t", true, {0, false, false, 600, 390}},
      {"[6;13;6t", true, {0, false, false, 0, 0, 6, 13}},
      {"[6;0;0t", true, {}},  // said, but nonsense
      {"[?2;0;1000;1000S", true, {0, false, false, 0, 0, 0, 0, 1000, 1000}},
      {"[?2;3;0S", true, {}},  // the terminal cannot say
      // Keys and what is no reply.
      {"[1;5D", false, {}},
      {"[4~", false, {}},
      {"[4;5t", false, {}},
      {"[?1;2x", false, {}},
      {"O", false, {}},
  };
  for (const Case& c : cases) {
    TerminalReplies replies;
    EXPECT_EQ(TakeTerminalReply(c.Sequence, replies), c.Reply) << c.Sequence;
    EXPECT_EQ(replies.Answers, c.Noted.Answers) << c.Sequence;
    EXPECT_EQ(replies.Sixel, c.Noted.Sixel) << c.Sequence;
    EXPECT_EQ(replies.Kitty, c.Noted.Kitty) << c.Sequence;
    EXPECT_EQ(replies.WindowWidth * 10000 + replies.WindowHeight,
              c.Noted.WindowWidth * 10000 + c.Noted.WindowHeight)
        << c.Sequence;
    EXPECT_EQ(replies.CellWidth * 1000 + replies.CellHeight,
              c.Noted.CellWidth * 1000 + c.Noted.CellHeight)
        << c.Sequence;
    EXPECT_EQ(replies.SixelWidth * 10000 + replies.SixelHeight,
              c.Noted.SixelWidth * 10000 + c.Noted.SixelHeight)
        << c.Sequence;
  }
}

TEST(TerminalProbeTest, FormFromTheChoiceTheRepliesAndTheHints) {
  TerminalReplies none, silentButAnswered{1}, sixel{1, true}, kitty{1, true, true};
  struct Case {
    GraphicsChoice Choice;
    PictureForm Hinted;
    bool Multiplexed;
    const TerminalReplies& Replies;
    PictureForm Form;
  } cases[] = {
      // Forced, whatever the terminal said or where it runs.
      {GraphicsChoice::Sixel, PictureForm::Symbols, true, none, PictureForm::Sixel},
      {GraphicsChoice::Kitty, PictureForm::Sixel, false, sixel, PictureForm::Kitty},
      {GraphicsChoice::Iterm, PictureForm::Symbols, false, none, PictureForm::Iterm2},
      {GraphicsChoice::Symbols, PictureForm::Kitty, false, kitty, PictureForm::Symbols},
      // Asked: a multiplexer passes no images; kitty before sixel; iTerm2 by
      // its name; a terminal that answered without an image form gets
      // symbols; one that did not answer, its hint.
      {GraphicsChoice::Auto, PictureForm::Symbols, true, sixel, PictureForm::Symbols},
      {GraphicsChoice::Auto, PictureForm::Symbols, false, kitty, PictureForm::Kitty},
      {GraphicsChoice::Auto, PictureForm::Symbols, false, sixel, PictureForm::Sixel},
      {GraphicsChoice::Auto, PictureForm::Iterm2, false, sixel, PictureForm::Iterm2},
      {GraphicsChoice::Auto, PictureForm::Sixel, false, silentButAnswered, PictureForm::Symbols},
      {GraphicsChoice::Auto, PictureForm::Sixel, false, none, PictureForm::Sixel},
      {GraphicsChoice::Auto, PictureForm::Symbols, false, none, PictureForm::Symbols},
  };
  for (const Case& c : cases) {
    TerminalPicture hinted;
    hinted.Form = c.Hinted;
    hinted.Colours = PictureColours::Indexed256;
    TerminalPicture chosen = ChooseTerminalPicture(c.Choice, hinted, c.Multiplexed, c.Replies);
    EXPECT_EQ(chosen.Form, c.Form)
        << static_cast<int>(c.Choice) << " " << static_cast<int>(c.Hinted) << " " << c.Multiplexed
        << " " << c.Replies.Answers;
    EXPECT_EQ(chosen.Colours, PictureColours::Indexed256);
  }
  // A sixel image as large as the terminal said, else as xterm's own limit.
  TerminalReplies sized = sixel;
  sized.SixelWidth = 2000;
  sized.SixelHeight = 1500;
  TerminalPicture chosen = ChooseTerminalPicture(GraphicsChoice::Auto, {}, false, sized);
  EXPECT_EQ(chosen.SixelWidth * 10000 + chosen.SixelHeight, 2000 * 10000 + 1500);
  chosen = ChooseTerminalPicture(GraphicsChoice::Auto, {}, false, sixel);
  EXPECT_EQ(chosen.SixelWidth * 10000 + chosen.SixelHeight, 1000 * 10000 + 1000);
}

// A terminal on a pseudo-terminal, 100 x 30 cells: it keeps all the program
// writes, and answers each round of queries (each device attributes query)
// with the next of its replies, the last one again for later rounds; with
// none it never answers.
class FakeTerminal {
 public:
  FakeTerminal(std::vector<std::string> replies, int pixelWidth, int pixelHeight)
      : replies_(std::move(replies)) {
    winsize size{};
    size.ws_row = 30;
    size.ws_col = 100;
    size.ws_xpixel = static_cast<unsigned short>(pixelWidth);
    size.ws_ypixel = static_cast<unsigned short>(pixelHeight);
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
    in_ = fdopen(dup(slave_), "r");
    out_ = fdopen(dup(slave_), "w");
    reader_ = std::thread([this] { Serve(); });
  }
  ~FakeTerminal() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    if (in_ != nullptr) std::fclose(in_);
    if (out_ != nullptr) std::fclose(out_);
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }
  bool Open() const { return in_ != nullptr && out_ != nullptr; }
  std::FILE* In() const { return in_; }
  std::FILE* Out() const { return out_; }

  // Typed at the terminal (keys, or replies that come late).
  void Send(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  std::string Output() {
    std::lock_guard<std::mutex> lock(mutex_);
    return output_;
  }
  int Rounds() {
    std::lock_guard<std::mutex> lock(mutex_);
    return rounds_;
  }

 private:
  void Serve() {
    char buffer[65536];
    while (!stop_) {
      pollfd ready{master_, POLLIN, 0};
      if (poll(&ready, 1, 5) <= 0) continue;
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) continue;
      std::lock_guard<std::mutex> lock(mutex_);
      output_.append(buffer, static_cast<std::size_t>(n));
      for (std::size_t at; (at = output_.find("\x1b[c", asked_)) != std::string::npos;) {
        asked_ = at + 3;
        if (!replies_.empty()) {
          const std::string& reply = replies_[std::min<std::size_t>(rounds_, replies_.size() - 1)];
          if (write(master_, reply.data(), reply.size()) < 0) return;
        }
        ++rounds_;
      }
    }
  }

  std::vector<std::string> replies_;
  int master_ = -1, slave_ = -1;
  std::FILE* in_ = nullptr;
  std::FILE* out_ = nullptr;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::string output_;
  std::size_t asked_ = 0;
  int rounds_ = 0;
};

// The backend on a fake terminal, with the environment of a plain terminal
// (no multiplexer, no terminal program's own variables) and a 640 x 480
// graphics screen to show.
class TerminalProbeBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"TMUX", "STY", "TERM_PROGRAM", "LC_TERMINAL", "KITTY_WINDOW_ID",
                             "VTE_VERSION", "WT_SESSION", "KONSOLE_VERSION"}) {
      const char* value = std::getenv(name);
      saved_.push_back({name, value != nullptr ? std::optional<std::string>(value) : std::nullopt});
      unsetenv(name);
    }
    setenv("LINES", "30", 1);
    setenv("COLUMNS", "100", 1);
    ResetVideo(false);
  }
  void TearDown() override {
    backend_.reset();
    terminal_.reset();
    gGraphicsScreen = GraphicsScreenState{};
    gMachine.Options.Graphics = GraphicsChoice::Auto;
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    unsetenv("LINES");
    unsetenv("COLUMNS");
  }

  void Start(std::vector<std::string> replies, int pixelWidth = 0, int pixelHeight = 0) {
    terminal_ = std::make_unique<FakeTerminal>(std::move(replies), pixelWidth, pixelHeight);
    ASSERT_TRUE(terminal_->Open());
    std::string message;
    backend_ = MakeTerminalBackend(terminal_->In(), terminal_->Out(), "xterm-256color", message);
    ASSERT_NE(backend_, nullptr) << message;
  }

  // Shows a graphics screen afresh and returns what the program wrote.
  std::string ShowGraphics() {
    gGraphicsScreen.Active = false;
    backend_->Present();
    gGraphicsScreen.Active = true;
    gGraphicsScreen.Width = 640;
    gGraphicsScreen.Height = 480;
    gGraphicsScreen.PaletteRgb[15] = 0xFFFFFF;
    gGraphicsScreen.Pixels[0] = 15;
    ++gGraphicsScreen.Changes;
    std::size_t before = terminal_->Output().size();
    backend_->Present();
    // The frame has gone out once the cursor is put back after it.
    for (int wait = 0; wait < 200 && terminal_->Output().size() == before; ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return terminal_->Output().substr(before);
  }

  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
  std::unique_ptr<FakeTerminal> terminal_;
  std::unique_ptr<Backend> backend_;
};

constexpr const char* kSixelImage = "\x1bP0;1;0q";

TEST_F(TerminalProbeBackendTest, AnsweringTerminalIsAskedAndItsRepliesAreNoKeys) {
  // A VT340 whose window is 600 x 390 pixels, which it tells only when
  // asked; a key typed while it answers the first round.
  const std::string sizes = "\x1b[4;390;600t";
  Start({"x" + sizes + "\x1b[?63;1;2;4;6;9;15;16;22;28c", sizes + "\x1b[?63;4c"});
  std::string asked = terminal_->Output();
  EXPECT_NE(asked.find(std::string(StartQueries())), std::string::npos);

  // Sixels, 4:3 as high as 29 rows of 13 pixels.
  std::string frame = ShowGraphics();
  EXPECT_NE(frame.find(kSixelImage), std::string::npos);
  EXPECT_NE(frame.find("\"1;1;502;377"), std::string::npos);

  // The key, and none of the replies.
  ASSERT_TRUE(backend_->KeyWaiting());
  PcKey key = backend_->WaitKey();
  EXPECT_EQ(key.Code, 'x');
  EXPECT_FALSE(backend_->KeyWaiting());
}

TEST_F(TerminalProbeBackendTest, KittyIsTakenWhenItAnswersTheGraphicsQuery) {
  Start({"\x1b_Gi=31;OK\x1b\\\x1b[?62;4;22c"}, 800, 480);
  std::string frame = ShowGraphics();
  EXPECT_NE(frame.find("\x1b_Ga=T"), std::string::npos);
  EXPECT_EQ(frame.find(kSixelImage), std::string::npos);
  // The window's pixels were known without asking again.
  EXPECT_EQ(terminal_->Rounds(), 1);
  EXPECT_FALSE(backend_->KeyWaiting());
}

TEST_F(TerminalProbeBackendTest, SilentTerminalGetsItsHintAndLateRepliesStillCount) {
  Start({});
  EXPECT_EQ(terminal_->Rounds(), 1);
  // xterm-256color names no image form: symbols.
  std::string frame = ShowGraphics();
  EXPECT_EQ(frame.find(kSixelImage), std::string::npos);
  EXPECT_NE(frame.find("\xe2\x96"), std::string::npos);  // block symbols
  // A terminal that did not answer in time is not asked again.
  EXPECT_EQ(terminal_->Rounds(), 1);

  // Its answers come after all, with a key: the key is read, the answers
  // are noted, and the next graphics screen is a sixel image.
  terminal_->Send("\x1b[4;390;600t\x1b[?63;4cy");
  PcKey key = backend_->WaitKey();
  EXPECT_EQ(key.Code, 'y');
  EXPECT_FALSE(backend_->KeyWaiting());
  frame = ShowGraphics();
  EXPECT_NE(frame.find(kSixelImage), std::string::npos);
  EXPECT_NE(frame.find("\"1;1;502;377"), std::string::npos);
}

TEST_F(TerminalProbeBackendTest, NoQuestionsInsideAMultiplexerOrWithSymbolsForced) {
  setenv("TMUX", "/tmp/tmux-0/default,1,0", 1);
  Start({"\x1b[?62;4c"});
  EXPECT_EQ(terminal_->Output().find("\x1b[c"), std::string::npos);
  EXPECT_EQ(ShowGraphics().find(kSixelImage), std::string::npos);
  backend_.reset();
  unsetenv("TMUX");

  gMachine.Options.Graphics = GraphicsChoice::Symbols;
  Start({"\x1b[?62;4c"});
  EXPECT_EQ(terminal_->Output().find("\x1b[c"), std::string::npos);
  EXPECT_EQ(ShowGraphics().find(kSixelImage), std::string::npos);
  backend_.reset();

  // Forced sixels on a terminal that says nothing of them.
  gMachine.Options.Graphics = GraphicsChoice::Sixel;
  Start({"\x1b[?62;22c"}, 800, 480);
  EXPECT_NE(ShowGraphics().find(kSixelImage), std::string::npos);
}

}  // namespace
}  // namespace platform
