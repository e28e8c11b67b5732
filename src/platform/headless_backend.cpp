// Placeholder until the headless backend lands.
#include "platform/headless_backend.h"

namespace platform {
std::unique_ptr<Backend> MakeHeadlessBackend(const std::string&, const std::string&,
                                             std::string& message) {
  message = "headless backend not built yet";
  return nullptr;
}
}  // namespace platform
