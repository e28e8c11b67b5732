// Whole text screens of in-process runs compared with golden snapshots.
//
// A key script's <snap NAME> writes NAME.txt and NAME.attr into the test
// machine's snap folder; ScreenMatchesGolden compares them with
// goldens/<Suite>.<Test>/NAME.* in the folder of the running test's source
// (support/golden_compare.h compares them).
#pragma once

#include <gtest/gtest.h>

#include <string>

::testing::AssertionResult ScreenMatchesGolden(const std::string& snap);
