// The two ways the machine is shown and driven: a real terminal, or a key
// script with snapshots. Everything above the platform layer talks to the
// services (video, console, keyboard, clock), never to a backend.
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// A key as the PC's keyboard service delivers it: an ordinary key has its
// character code; an extended key has code 0 and its extended code in Scan.
// A mouse click comes in the same stream, so that it keeps its place among
// the keys typed; the PC's key codes then read as an extended 0.
struct MouseClick {
  std::uint8_t Column = 0;  // 1 to 80
  std::uint8_t Row = 0;     // 1 to 25
  // While a graphics mode shows, the pixel of the graphics screen under the
  // click; -1 for a click on the text screen. A backend that knows only the
  // cell leaves it to the keyboard service, which takes the cell's middle.
  std::int16_t X = -1;
  std::int16_t Y = -1;
};

struct PcKey {
  constexpr PcKey() = default;
  constexpr PcKey(std::uint8_t code, std::uint8_t scan, std::optional<MouseClick> click = {})
      : Code(code), Scan(scan), Click(click) {}

  std::uint8_t Code = 0;
  std::uint8_t Scan = 0;
  std::optional<MouseClick> Click;
  bool FromWheel = false;  // Up or Down that the mouse wheel gave
};

class Backend {
 public:
  virtual ~Backend() = default;

  // True when a key is waiting in the type-ahead. Never blocks and never
  // lets a scripted key arrive by itself.
  virtual bool KeyWaiting() = 0;
  // Shows the screen and waits until a key is typed.
  virtual PcKey WaitKey() = 0;
  // Shows the screen and lets ms milliseconds pass; keys typed meanwhile
  // go to the type-ahead.
  virtual void Delay(unsigned ms) = 0;
  // Milliseconds since the backend started (virtual time when headless).
  virtual std::int64_t ElapsedMs() = 0;
  // Brings the display up to date now.
  virtual void Present() = 0;
  virtual void Bell() = 0;
  // Gives the terminal back as it was; safe to call more than once.
  virtual void Shutdown() = 0;
};

}  // namespace platform
