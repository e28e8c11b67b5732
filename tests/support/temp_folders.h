// Test support: fresh temporary folders, removed when the test program ends
// (unless STOCKWRIGHT_KEEP_TEMP is set, to look at a failing run's files).
#pragma once

#include <string>

// A fresh empty folder under the system's temporary folder; prefix names it.
std::string MakeTempFolder(const std::string& prefix = "stockwright-test");
