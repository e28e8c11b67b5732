// Whole-screen snapshots compared with their goldens: the one comparison
// behind the key-script scenarios (e2e/golden_snapshots.h) and the
// in-process screen tests (ui/screen_golden.h).
//
// A snapshot (text mode: NAME.txt and NAME.attr; graphics: NAME.png and its
// NAME.txt text log) is compared with the golden files of the same kind;
// PNGs by their decoded pixels. On a difference the assertion says which
// rows, cells or pixels differ.
//
// STOCKWRIGHT_UPDATE_GOLDENS=1 (for example `STOCKWRIGHT_UPDATE_GOLDENS=1 make test`)
// rewrites every golden that is missing or differs, instead of failing.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The snapshot snap in snapFolder against the golden goldenFolder/name.*.
// While they differ the snapshot's files are kept in keptFolder (none kept
// when it is empty).
::testing::AssertionResult SnapshotMatchesGolden(const std::string& snapFolder,
                                                 const std::string& snap,
                                                 const std::string& goldenFolder,
                                                 const std::string& name,
                                                 const std::string& keptFolder);

// The running test as its goldens' folder names it: Suite.Test.
std::string GoldenTestName();

// Whether this run rewrites the goldens (STOCKWRIGHT_UPDATE_GOLDENS set, not 0).
bool UpdatingGoldens();

// The lines of a text file, without their line ends.
std::vector<std::string> ReadLines(const std::string& path);

// A PNG file's pixels, three bytes (red, green, blue) each, row by row.
struct Picture {
  unsigned Width = 0, Height = 0;
  std::vector<unsigned char> Rgb;
};
// False when the file is no readable PNG.
bool ReadPicture(const std::string& path, Picture& picture);
