// Raster rows: the printer's run-length and PackBits codings, and a row made
// ready to send (trimmed, coded only when shorter, or indented by a margin).
#include "print/raster_rows.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Repeat(int count, std::uint8_t byte) { return Bytes(static_cast<std::size_t>(count), byte); }

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

Bytes Coded(int (*code)(const std::uint8_t*, int, std::uint8_t*), const Bytes& row) {
  Bytes out(2 * row.size() + 2);
  out.resize(static_cast<std::size_t>(code(row.data(), static_cast<int>(row.size()), out.data())));
  return out;
}

TEST(RasterRows, RunLengthPairsSplitLongRuns) {
  EXPECT_EQ(Coded(RunLengthRow, {0, 0, 0, 1}), (Bytes{2, 0, 0, 1}));
  EXPECT_EQ(Coded(RunLengthRow, Repeat(300, 4)), (Bytes{255, 4, 43, 4}));
}

TEST(RasterRows, PackBitsKeepsRunsOfTwoInLiterals) {
  struct Case {
    Bytes Row, Coded;
  };
  const Bytes distinct = [] {
    Bytes b;
    for (int i = 0; i < 129; ++i) b.push_back(static_cast<std::uint8_t>(i));
    return b;
  }();
  const Case cases[] = {
      {{1}, {0, 1}},
      {{1, 2, 3}, {2, 1, 2, 3}},
      {{5, 5, 5, 5}, {0xFD, 5}},
      {{7, 7}, {0xFF, 7}},                       // a run that follows no literal
      {{1, 2, 2, 3}, {3, 1, 2, 2, 3}},           // two equal bytes stay in the literal
      {{1, 2, 2, 2, 3}, {0, 1, 0xFE, 2, 0, 3}},  // three become a run
      {{1, 1, 2, 3, 3, 3}, {0xFF, 1, 0, 2, 0xFE, 3}},
      {Repeat(130, 9), {0x81, 9, 0xFF, 9}},  // runs in blocks of 128
      {distinct, Join({{127}, Bytes(distinct.begin(), distinct.end() - 1), {0, 128}})},
  };
  for (const Case& c : cases) EXPECT_EQ(Coded(PackBitsRow, c.Row), c.Coded) << c.Row.size();
}

TEST(RasterRows, FinishRowTrimsCodesWhenShorterOrIndents) {
  struct Case {
    Bytes Row;
    int Compression, Margin;
    Bytes Sent;
    int Method;
  };
  const Case cases[] = {
      {{1, 2, 0, 0}, 1, 0, {1, 2}, kRowUncoded},
      {{1, 0, 0}, 0, 0, {1, 0, 0}, kRowUncoded},
      {{0, 0, 0}, 1, 0, {}, kRowUncoded},
      {{5, 5, 5, 5, 5, 0}, 2, 0, {4, 5}, kRowRunLength},
      {{1, 2, 3}, 2, 0, {1, 2, 3}, kRowUncoded},  // the coded form is longer
      {Repeat(10, 9), 3, 0, {0xF7, 9}, kRowPackBits},
      {{1, 1, 1, 1, 0}, 2, 3, {0, 0, 0, 1, 1, 1, 1}, kRowUncoded},
      {{0, 0}, 1, 3, {}, kRowUncoded},
  };
  for (const Case& c : cases) {
    RasterRow row;
    std::copy(c.Row.begin(), c.Row.end(), row.Bytes.begin());
    row.Count = static_cast<int>(c.Row.size());
    FinishRow(row, c.Compression, c.Margin);
    EXPECT_EQ(Bytes(row.Bytes.begin(), row.Bytes.begin() + row.Count), c.Sent)
        << c.Row.size() << " " << c.Compression << " " << c.Margin;
    EXPECT_EQ(row.Method, c.Method);
  }
  // The widest row alternating bytes stays within the buffer, sent uncoded.
  RasterRow row;
  for (int i = 0; i < kMaxRowDots; ++i) row.Bytes[i] = static_cast<std::uint8_t>(1 + i % 2);
  row.Count = kMaxRowDots;
  FinishRow(row, 2, 0);
  EXPECT_EQ(row.Count, kMaxRowDots);
  EXPECT_EQ(row.Method, kRowUncoded);
}

}  // namespace
