// Whole-screen golden snapshots for the key-script scenarios: a run's
// snapshot against tests/e2e/goldens/<Suite>.<Test>/<GOLDEN>.* of the running
// test (support/golden_compare.h compares them). A snapshot that differs is
// kept in the build tree.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_support.h"
#include "support/golden_compare.h"

// The snapshot snap of the run against the golden named golden (the snap's
// own name when empty): EXPECT_TRUE(MatchesGolden(run, "menu")).
::testing::AssertionResult MatchesGolden(const ProgramRun& run, const std::string& snap,
                                         const std::string& golden = {});
