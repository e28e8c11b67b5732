// The key script of the headless backend, parsed into the items it plays:
// keys (one, or a { } group typed at the same moment), snapshots, and a
// trailing pause.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"

namespace platform {

struct ScriptItem {
  enum class Kind : std::uint8_t {
    Keys,   // Keys enter the type-ahead together
    Snap,   // the screen is written as Name.*
    Pause,  // a <wait> with nothing after it: only time passes
  };
  Kind What = Kind::Keys;
  // Timed: a <wait> came before the item, so it happens WaitMs after the
  // previous item (several waits in a row add up). Otherwise it happens when
  // the program next blocks reading a key with an empty type-ahead.
  bool Timed = false;
  std::int64_t WaitMs = 0;
  std::vector<PcKey> Keys;
  std::string Name;
};

// Parses the script text. On a malformed token returns false with a one-line
// reason naming the line and column (both 1-based, columns in characters).
bool ParseKeyScript(std::string_view text, std::vector<ScriptItem>& items, std::string& message);

}  // namespace platform
