// Test support: the terminal backend on a pipe for the keyboard and a
// temporary file for the screen, as an xterm of a given size.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "platform/backend.h"
#include "platform/graphics_screen.h"
#include "platform/terminal/backend.h"
#include "platform/video.h"

// Drives a backend from a test body: Start builds it at the chosen size, Type feeds its input, Put
// changes the shared text screen, and NewOutput returns the bytes written. Start has to come
// first, since it creates the pipe and the file the others use. A change made by Put reaches the
// output only once the test calls Present.
class TerminalBackendTest : public ::testing::Test {
 protected:
  void Start(int lines = 25, int columns = 80) {
    // Set before the backend is made, because ncurses takes its screen size from these variables.
    setenv("LINES", std::to_string(lines).c_str(), 1);
    setenv("COLUMNS", std::to_string(columns).c_str(), 1);
    platform::ResetVideo(false);
    ASSERT_EQ(pipe(keys_), 0);
    in_ = fdopen(keys_[0], "r");
    out_ = std::tmpfile();
    ASSERT_NE(in_, nullptr);
    ASSERT_NE(out_, nullptr);
    std::string message;
    backend_ = platform::MakeTerminalBackend(in_, out_, "xterm-256color", message);
    ASSERT_NE(backend_, nullptr) << message;
    // Drops the start-up output, so a test's first read holds only its own.
    NewOutput();
  }
  void TearDown() override {
    platform::gGraphicsScreen = platform::GraphicsScreenState{};
    backend_.reset();
    // Also closes keys_[0], which the stream owns.
    if (in_ != nullptr) std::fclose(in_);
    if (keys_[1] >= 0) close(keys_[1]);
    if (out_ != nullptr) std::fclose(out_);
    unsetenv("LINES");
    unsetenv("COLUMNS");
  }
  void Type(std::string_view bytes) {
    ASSERT_EQ(write(keys_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // What the backend wrote since the last call.
  std::string NewOutput() {
    std::string text;
    char buffer[4096];
    ssize_t n;
    // pread leaves the file offset alone, so the backend's next write still lands at the end.
    while ((n = pread(fileno(out_), buffer, sizeof buffer, read_)) > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
      read_ += n;
    }
    return text;
  }
  void Put(int row, int column, std::uint8_t character, std::uint8_t attribute) {
    // Two bytes a cell: row 10, column 40 starts at (10 * 80 + 40) * 2 = 1680.
    platform::gVideo.Text[(row * platform::kTextColumns + column) * 2] = character;
    platform::gVideo.Text[(row * platform::kTextColumns + column) * 2 + 1] = attribute;
  }

  int keys_[2] = {-1, -1};
  std::FILE* in_ = nullptr;
  std::FILE* out_ = nullptr;
  off_t read_ = 0;
  std::unique_ptr<platform::Backend> backend_;
};
