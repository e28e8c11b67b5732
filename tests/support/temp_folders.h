// Test support: fresh temporary folders, all inside one stockwright-test-*
// folder of the system's temporary folder that is removed when the test
// program ends (unless STOCKWRIGHT_KEEP_TEMP is set, to look at a failing
// run's files), also the folders its death tests' children made.
#pragma once

#include <string>

// A fresh empty folder; prefix names it.
std::string MakeTempFolder(const std::string& prefix = "stockwright-test");
