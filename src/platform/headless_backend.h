// The headless backend: keys come from a key script, time is virtual, and
// <snap NAME> writes the screen into the snap folder.
#pragma once

#include <memory>
#include <string>

#include "platform/backend.h"

namespace platform {

// Parses the script; on a malformed token returns nullptr with a one-line
// reason in message.
std::unique_ptr<Backend> MakeHeadlessBackend(const std::string& script,
                                             const std::string& snapDir,
                                             std::string& message);

}  // namespace platform
