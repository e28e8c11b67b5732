// The headless backend: keys come from a key script, time is virtual, and
// <snap NAME> writes the screen into the snap folder.
#pragma once

#include <memory>
#include <string>

#include "platform/backend.h"

namespace platform {

// Parses the script; on a malformed token returns nullptr with a one-line
// reason in message.
std::unique_ptr<Backend> MakeHeadlessBackend(const std::string& script, const std::string& snapDir,
                                             std::string& message);

// Writes the screen as NAME.* into dir; false when the files cannot be written.
using SnapshotWriter = bool (*)(const std::string& dir, const std::string& name);

// The writer snapshots use. The machine starts in text mode, so a new
// headless backend starts with the text writer (WriteTextSnapshot); the
// graphics library installs its own while a graphics mode is on and passes
// nullptr to go back to the text writer.
void SetSnapshotWriter(SnapshotWriter writer);

// How often the bell has rung since the headless backend was made.
int HeadlessBellCount();

}  // namespace platform
