// Test support: a headless machine driven by a key script, with the
// whole program state reset.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/options.h"
#include "support/temp_folders.h"
#include "ui/text_scheme.h"

// Starts a fresh headless machine with the script and resets every
// subsystem's state to the start of a run.
void StartProgramMachine(const std::string& keyScript,
                         platform::Adapter adapter = platform::Adapter::Vga);

// The colours of the built-in text scheme, as a run starts with them.
const TextColourState& BuiltInColours();

// The character and attribute of a cell of the text buffer (1-based).
std::uint8_t ScreenChar(int column, int row);
std::uint8_t ScreenAttr(int column, int row);
// The characters of columns from..to of a row, as bytes.
std::string ScreenText(int row, int fromColumn = 1, int toColumn = 80);

// A test on a headless machine whose start directory and --root are one
// fresh temporary folder, so that relative and DOS absolute paths land in
// it; every file handle must be closed by the end of the test.
class TempRootTest : public ::testing::Test {
 protected:
  void TearDown() override;
  // Starts the machine with the key script; the folder stays the same for
  // the whole test.
  void StartInRoot(const std::string& keyScript);

  std::string root_;
};
