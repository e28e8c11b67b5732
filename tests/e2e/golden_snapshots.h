// Whole-screen golden snapshots for the key-script scenarios.
//
// A snapshot of a run (text mode: NAME.txt and NAME.attr; graphics: NAME.png
// and its NAME.txt text log) is compared with the golden files
// tests/e2e/goldens/<Suite>.<Test>/<GOLDEN>.* of the running test; PNGs by
// their decoded pixels. On a difference the assertion says which rows, cells
// or pixels differ and keeps the run's files in the build tree.
//
// STOCKWRIGHT_UPDATE_GOLDENS=1 (for example `STOCKWRIGHT_UPDATE_GOLDENS=1 make test`)
// rewrites every golden that is missing or differs, instead of failing.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_support.h"

// The snapshot snap of the run against the golden named golden (the snap's
// own name when empty): EXPECT_TRUE(MatchesGolden(run, "menu")).
::testing::AssertionResult MatchesGolden(const ProgramRun& run, const std::string& snap,
                                         const std::string& golden = {});

// Whether this run rewrites the goldens (STOCKWRIGHT_UPDATE_GOLDENS set, not 0).
bool UpdatingGoldens();
