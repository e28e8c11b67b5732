// The terminal backend: the text buffer shown through ncurses, keys read
// from the terminal, real time.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "platform/backend.h"

namespace platform {

// Takes over the terminal on in/out (the process's own terminal when both
// are null). termType null = $TERM. On failure returns nullptr with a
// one-line reason in message. mouse: the terminal is asked to report the
// mouse (the wheel arrives as Up and Down, a left press as a click).
std::unique_ptr<Backend> MakeTerminalBackend(std::FILE* in, std::FILE* out, const char* termType,
                                             std::string& message, bool mouse = false);

}  // namespace platform
