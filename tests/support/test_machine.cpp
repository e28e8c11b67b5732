/*
 * Starts the headless machine, gives a test its own root folder and reads the screen back from the
 * text buffer.
 */
#include "support/test_machine.h"

#include "platform/dos/files.h"
#include "platform/machine.h"
#include "platform/video.h"
#include "shell/program_reset.h"
#include "ui/screen.h"

void StartProgramMachine(const std::string& keyScript, platform::Adapter adapter) {
  platform::PlatformOptions options;
  options.DisplayAdapter = adapter;
  options.SnapDir = MakeTempFolder();
  platform::StartTestMachine(keyScript, options);
  ResetProgramState();
}

std::uint8_t ScreenChar(int column, int row) {
  return platform::gVideo.Text[CellOffset(column, row)];
}

std::uint8_t ScreenAttr(int column, int row) {
  // The attribute is the byte right after the cell's character.
  return platform::gVideo.Text[CellOffset(column, row) + 1];
}

std::string ScreenText(int row, int fromColumn, int toColumn) {
  std::string text;
  // Both ends count: columns 1 to 80 give 80 bytes, and a start past the end gives an empty
  // string.
  for (int c = fromColumn; c <= toColumn; ++c) text += static_cast<char>(ScreenChar(c, row));
  return text;
}

void TempRootTest::TearDown() {
  EXPECT_EQ(platform::DosOpenHandleCount(), 0) << "a handle was left open";
  platform::ResetDosState();
}

void TempRootTest::StartInRoot(const std::string& keyScript) {
  StartProgramMachine(keyScript);
  // A folder already set is kept, so a second start in one test finds the files of the first.
  if (root_.empty()) root_ = MakeTempFolder();
  platform::gMachine.Options.Root = root_;
  platform::gMachine.StartDirectory = root_;
  platform::ResetDosState();
}

const TextColourState& BuiltInColours() {
  // Worked out on the first call only; later calls return the same object.
  static const TextColourState colours = ApplyTextScheme(kBuiltInTextScheme);
  return colours;
}
