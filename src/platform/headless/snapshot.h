// Snapshots of the screen for the headless backend and the tests.
#pragma once

#include <string>

namespace platform {

// The text screen as NAME.txt (25 lines of 80 characters as UTF-8, then a
// "cursor COL ROW SHAPE" line) and NAME.attr (25 lines of 160 hex digits).
// Returns false when the files cannot be written.
bool WriteTextSnapshot(const std::string& dir, const std::string& name);

// The same contents as strings, for callers that compare in memory.
std::string TextSnapshotText();
std::string TextSnapshotAttributes();

}  // namespace platform
