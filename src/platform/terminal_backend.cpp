// Placeholder until the terminal backend lands.
#include "platform/terminal_backend.h"

namespace platform {
std::unique_ptr<Backend> MakeTerminalBackend(std::FILE*, std::FILE*, const char*,
                                             std::string& message) {
  message = "terminal backend not built yet";
  return nullptr;
}
}  // namespace platform
