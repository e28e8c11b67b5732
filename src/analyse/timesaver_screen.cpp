#include "analyse/timesaver_screen.h"

#include <cstdio>

#include "analyse/timesaver_scan.h"
#include "core/notices.h"
#include "indicators/signals.h"
#include "platform/console.h"
#include "ui/key_help.h"
#include "ui/key_reader.h"
#include "ui/screen.h"
#include "ui/text_scheme.h"

namespace {

// The progress window: the frame, and inside it the lines that scroll.
constexpr int kLeft = 23, kTop = 5, kRight = 47, kBottom = 20;
constexpr int kTitleColumn = 25;
constexpr int kNameWidth = 12;

// Writes each share's name on the current line of the window; the line is
// ended only for a share with something to report, so the next name
// overwrites a share without one.
class ProgressWindow : public TimeSaverListener {
 public:
  explicit ProgressWindow(const TimeSaverColourSet& colours) : colours_(colours) {}

  void ShareBegun(const std::string& name) override {
    platform::GotoXY(2, platform::WhereY());
    char field[kNameWidth + 1];
    std::snprintf(field, sizeof field, "%*.*s", kNameWidth, kNameWidth, name.c_str());
    platform::WriteGlyphs(field, colours_.NormalText);
  }
  void SignalFound(const TimeSaverSignal& signal) override {
    const std::uint8_t c = colours_.NormalText;
    if (signal.Code == scBuy)
      EndLine(" Buy  ", colours_.HighlightedText);
    else if (signal.Code == scSell)
      EndLine(" Sell ", colours_.ReverseVideo);
    else
      EndLine(" Look ", static_cast<std::uint8_t>((c & 7) * 16 + c / 16));
  }
  void ShareUnreadable(const std::string&, std::uint16_t ioResult) override {
    EndLine(ioResult == 2 || ioResult == 3 ? " Missing" : " Damaged", colours_.ReverseVideo);
  }
  void AllProcessed() override {
    platform::GotoXY(1, platform::WhereY());
    platform::ClrEol(colours_.NormalText);
    platform::Write(" All files processed", colours_.NormalText);
  }

 private:
  void EndLine(const char* text, std::uint8_t colour) {
    platform::Write(text, colour);
    platform::WriteLn({}, colours_.NormalText);
  }

  const TimeSaverColourSet& colours_;
};

}  // namespace

void ShowResult(const std::string& message, int row, std::uint8_t colour) {
  // F1 shows the keys and the result again; any other key goes on to the menu.
  for (;;) {
    ShowNotice(message, row, colour);
    if (gKeyReader.LastClass != kcF1) break;
    ShowKeyHelp(KeyHelpPageOf(KeyHelpScreen::TimeSaver), colour);
  }
  UnreadKey();
}

void TimeSaverScreen(const MoodState& mood, const TimeSaverColourSet& colours) {
  const platform::ConsoleState savedWindow = platform::gConsole;

  platform::Window(kLeft, kTop, kRight, kBottom);
  platform::ClrScr(colours.NormalText);
  DoubleBox(kLeft, kTop, kRight, kBottom, colours.Border);
  WriteAt(kTitleColumn, kTop, " TimeSaver Progress ", colours.TitleText);
  platform::Window(kLeft + 1, kTop + 1, kRight - 1, kBottom - 1);

  ProgressWindow progress(colours);
  const TimeSaverSummary summary = TimeSaverScan(mood, true, progress);

  platform::Window(savedWindow.WindowLeft + 1, savedWindow.WindowTop + 1,
                   savedWindow.WindowRight + 1, savedWindow.WindowBottom + 1);
  ShowResult(summary.Message, kScreenRows, colours.Instructions);
}
