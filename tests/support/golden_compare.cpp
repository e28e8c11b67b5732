/*
 * Checks a run's snapshot against its stored goldens and explains the differences as readable
 * text. SnapshotMatchesGolden tells the kind of snapshot by which files exist, walks that kind's
 * table of extensions and diff functions, and gathers their messages. A diff function takes two
 * paths, reads both files itself and returns an empty string for a match, so an empty total means
 * success. In update mode a differing golden is overwritten with the run's file instead of being
 * reported.
 */
#include "support/golden_compare.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The most differences listed for one file; the rest are counted.
constexpr int kMostListed = 12;

// Splits a UTF-8 line into its code points, one string each (one a cell).
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  for (std::size_t i = 0; i < line.size();) {
    auto c = static_cast<unsigned char>(line[i]);
    // The lead byte gives the length of the sequence: 0x41 stands alone, 0xC3 starts two bytes,
    // 0xE2 three and 0xF0 four. On a line cut short, substr stops at its end.
    std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    cells.push_back(line.substr(i, n));
    i += n;
  }
  return cells;
}

// A ^ under each cell in which the two lines differ.
std::string Markers(const std::string& expected, const std::string& actual) {
  const auto e = Cells(expected), a = Cells(actual);
  std::string marks;
  for (std::size_t i = 0; i < std::max(e.size(), a.size()); ++i)
    marks += i < e.size() && i < a.size() && e[i] == a[i] ? ' ' : '^';
  // With no mark at all, find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole string
  // is erased.
  marks.erase(marks.find_last_not_of(' ') + 1);
  return marks;
}

// Index 0 is "row 1" and index 24 "row 25"; a line after those 25 is labelled as the cursor line.
std::string ScreenRowLabel(std::size_t index) {
  return index < 25 ? "row " + std::to_string(index + 1) : "cursor line";
}
std::string LogLineLabel(std::size_t index) { return "line " + std::to_string(index + 1); }

// The lines that differ, each with its label, both texts between bars (so
// that trailing blanks show) and the differing cells marked.
std::string DiffLines(const std::vector<std::string>& expected,
                      const std::vector<std::string>& actual,
                      std::string (*label)(std::size_t index)) {
  std::ostringstream out;
  int differing = 0;
  for (std::size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
    const bool hasExpected = i < expected.size(), hasActual = i < actual.size();
    if (hasExpected && hasActual && expected[i] == actual[i]) continue;
    // Counting goes on past the limit so that the closing line can give the rest: 15 differing
    // lines list 12 and report 3 more.
    if (++differing > kMostListed) continue;
    out << "  " << label(i) << ":\n"
        << "    expected " << (hasExpected ? "|" + expected[i] + "|" : "(none)") << "\n"
        << "    actual   " << (hasActual ? "|" + actual[i] + "|" : "(none)") << "\n";
    // The 14 blanks match the width of "    expected |", so each mark falls under its cell. With
    // one text missing there is nothing to line up.
    if (hasExpected && hasActual)
      out << std::string(14, ' ') << Markers(expected[i], actual[i]) << "\n";
  }
  if (differing > kMostListed) out << "  ... and " << differing - kMostListed << " more lines\n";
  return out.str();
}

std::string DiffScreenText(const std::string& golden, const std::string& actual) {
  return DiffLines(ReadLines(golden), ReadLines(actual), ScreenRowLabel);
}

std::string DiffTextLog(const std::string& golden, const std::string& actual) {
  return DiffLines(ReadLines(golden), ReadLines(actual), LogLineLabel);
}

// The cells whose attribute bytes (two hexadecimal digits a cell) differ.
std::string DiffAttributes(const std::string& golden, const std::string& actual) {
  const auto expected = ReadLines(golden), got = ReadLines(actual);
  std::ostringstream list;
  int differing = 0;
  for (std::size_t row = 0; row < std::max(expected.size(), got.size()); ++row) {
    const std::string e = row < expected.size() ? expected[row] : "";
    const std::string a = row < got.size() ? got[row] : "";
    // Cell n takes the characters 2n and 2n + 1. Where one row is shorter, its absent cells read
    // as "--" and so differ from the digits on the other side.
    for (std::size_t cell = 0; 2 * cell < std::max(e.size(), a.size()); ++cell) {
      const std::string ev = 2 * cell + 2 <= e.size() ? e.substr(2 * cell, 2) : "--";
      const std::string av = 2 * cell + 2 <= a.size() ? a.substr(2 * cell, 2) : "--";
      // The order matters: equal cells stop at the first test and are not counted, while cells
      // past the limit are counted but not listed.
      if (ev == av || ++differing > kMostListed) continue;
      list << "    column " << cell + 1 << " row " << row + 1 << ": expected " << ev << ", actual "
           << av << "\n";
    }
  }
  // The callers take an empty string as a match, so the heading must not be written for zero
  // differences.
  if (differing == 0) return {};
  std::ostringstream out;
  out << "  " << differing << (differing == 1 ? " cell differs" : " cells differ") << ":\n"
      << list.str();
  if (differing > kMostListed) out << "    ... and " << differing - kMostListed << " more cells\n";
  return out.str();
}

std::string Colour(const png_byte* rgb) {
  // Seven characters, as in "#FF8000", and the terminating zero.
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", rgb[0], rgb[1], rgb[2]);
  return text;
}

// The pictures' sizes, or how many pixels differ and the first of them.
std::string DiffPictures(const std::string& golden, const std::string& actual) {
  Picture expected, got;
  if (!ReadPicture(golden, expected)) return "  the golden is no readable PNG\n";
  if (!ReadPicture(actual, got)) return "  the snapshot is no readable PNG\n";
  std::ostringstream out;
  // The sizes must agree before the pixel loop, which uses one offset for both buffers and would
  // run past the smaller one.
  if (expected.Width != got.Width || expected.Height != got.Height) {
    out << "  size: expected " << expected.Width << " x " << expected.Height << ", actual "
        << got.Width << " x " << got.Height << "\n";
    return out.str();
  }
  std::ostringstream list;
  int differing = 0;
  for (unsigned y = 0; y < got.Height; ++y)
    for (unsigned x = 0; x < got.Width; ++x) {
      // Three bytes a pixel, rows without padding: at width 320, x 5 y 2 starts at (2 * 320 + 5) *
      // 3 = 1935. The cast widens the product before it can overflow.
      const std::size_t at = (static_cast<std::size_t>(y) * got.Width + x) * 3;
      if (std::equal(&expected.Rgb[at], &expected.Rgb[at] + 3, &got.Rgb[at])) continue;
      if (++differing <= kMostListed)
        list << "    x " << x << " y " << y << ": expected " << Colour(&expected.Rgb[at])
             << ", actual " << Colour(&got.Rgb[at]) << "\n";
    }
  if (differing == 0) return {};
  out << "  " << differing << " of " << got.Width << " x " << got.Height
      << " pixels differ, the first:\n"
      << list.str();
  return out.str();
}

// One file of a snapshot and how two of them are compared.
struct Part {
  const char* Extension;
  std::string (*Diff)(const std::string& golden, const std::string& actual);
};
// Both kinds have a .txt file, compared as screen rows for text and as a plain log for graphics.
// The two tables need equal lengths, because one reference is bound to either of them below.
constexpr Part kTextParts[] = {{".txt", DiffScreenText}, {".attr", DiffAttributes}};
constexpr Part kGraphicsParts[] = {{".png", DiffPictures}, {".txt", DiffTextLog}};

}  // namespace

bool ReadPicture(const std::string& path, Picture& picture) {
  png_image image{};
  // libpng checks the version, so it is set before the read begins.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // The format is chosen after the header is read and before the size is computed, since
  // PNG_IMAGE_SIZE depends on it. Whatever the file holds is converted to 8-bit RGB.
  image.format = PNG_FORMAT_RGB;
  picture.Rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, picture.Rgb.data(), 0, nullptr)) return false;
  picture.Width = image.width;
  picture.Height = image.height;
  return true;
}

// A file that cannot be opened gives no lines, so a diff shows its side as "(none)". A newline at
// the end of the file adds no empty line.
std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Call it only while a test runs; outside one, current_test_info returns null.
std::string GoldenTestName() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::string(info->test_suite_name()) + "." + info->name();
}

bool UpdatingGoldens() {
  const char* value = std::getenv("STOCKWRIGHT_UPDATE_GOLDENS");
  // Unset, empty and "0" mean off; other values, even "no", turn rewriting on.
  return value != nullptr && *value != '\0' && std::string(value) != "0";
}

::testing::AssertionResult SnapshotMatchesGolden(const std::string& snapFolder,
                                                 const std::string& snap,
                                                 const std::string& goldenFolder,
                                                 const std::string& name,
                                                 const std::string& keptFolder) {
  const std::string actualBase = (fs::path(snapFolder) / snap).string();
  // The .png or .attr file decides the kind; .txt cannot, as both kinds have it.
  const bool graphics = fs::exists(actualBase + ".png");
  if (!graphics && !fs::exists(actualBase + ".attr"))
    return ::testing::AssertionFailure() << "the run wrote no snapshot " << snap;

  const std::string goldenBase = (fs::path(goldenFolder) / name).string();
  const auto& parts = graphics ? kGraphicsParts : kTextParts;
  const bool update = UpdatingGoldens();
  std::string diffs;
  std::error_code error;
  for (const Part& part : parts) {
    const std::string goldenFile = goldenBase + part.Extension;
    const std::string actualFile = actualBase + part.Extension;
    const std::string diff =
        fs::exists(goldenFile) ? part.Diff(goldenFile, actualFile) : "  there is no golden yet\n";
    // A matching golden is left untouched, in update mode too.
    if (diff.empty()) continue;
    if (update) {
      fs::create_directories(goldenFolder, error);
      // A failed copy joins the diffs, so an update that could not be written still fails the
      // test. The error code overload reports the failure instead of throwing.
      if (fs::copy_file(actualFile, goldenFile, fs::copy_options::overwrite_existing, error)) {
        std::printf("golden rewritten: %s\n", goldenFile.c_str());
        continue;
      }
      diffs += goldenFile + ": cannot be written (" + error.message() + ")\n";
      continue;
    }
    diffs += goldenFile + ":\n" + diff;
  }
  // A golden of the other kind (text for graphics, or graphics for text).
  const std::string otherKind = goldenBase + (graphics ? ".attr" : ".png");
  if (fs::exists(otherKind)) {
    if (update)
      fs::remove(otherKind, error);
    else
      diffs += otherKind + ": the golden is a " + (graphics ? "text" : "graphics") +
               " screen, the snapshot a " + (graphics ? "graphics" : "text") + " one\n";
  }

  if (keptFolder.empty()) {
    if (diffs.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "snapshot " << snap << " differs from its golden\n"
           << diffs << "STOCKWRIGHT_UPDATE_GOLDENS=1 rewrites the goldens";
  }
  // The run's files are kept in the build tree while they differ.
  const fs::path kept(keptFolder);
  // All three extensions are cleared first, so that no copy from an earlier run, perhaps of the
  // other kind, stays beside the new ones.
  for (const char* extension : {".txt", ".attr", ".png"})
    fs::remove(kept / (name + extension), error);
  if (diffs.empty()) {
    fs::remove(kept, error);  // when it holds nothing more
    return ::testing::AssertionSuccess();
  }
  fs::create_directories(kept, error);
  // Errors in keeping the copies are ignored; the result is a failure with the diffs either way.
  for (const Part& part : parts)
    fs::copy_file(actualBase + part.Extension, kept / (name + part.Extension),
                  fs::copy_options::overwrite_existing, error);
  return ::testing::AssertionFailure()
         << "snapshot " << snap << " differs from its golden\n"
         << diffs << "the snapshot is kept as " << (kept / name).string()
         << ".*; STOCKWRIGHT_UPDATE_GOLDENS=1 rewrites the goldens";
}
