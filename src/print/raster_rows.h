#pragma once

// One raster row of a screen dump on its way to the printer: trimmed,
// coded with the printer's run-length or PackBits compression, or indented
// by a margin.

#include <array>
#include <cstdint>

// A collected plane row holds at most this many bytes, so a printed line
// has at most this many dots.
constexpr int kMaxRowDots = 620;
// The row as sent, coded or indented: twice as much covers the run-length
// coding's worst case and the widest margin.
constexpr int kMaxSentRowBytes = 2 * kMaxRowDots;

// How a row is coded, as the row header's #H gives it.
constexpr int kRowUncoded = 0;
constexpr int kRowRunLength = 1;
constexpr int kRowPackBits = 2;

struct RasterRow {
  std::array<std::uint8_t, kMaxSentRowBytes> Bytes{};
  int Count = 0;  // bytes in the row
  int Method = kRowUncoded;
};

// The run-length form of bytes[0..n): (run length - 1, byte) pairs, runs of
// more than 256 split. Returns the coded length; out holds at least 2n bytes.
int RunLengthRow(const std::uint8_t* bytes, int n, std::uint8_t* out);
// The PackBits form: literal blocks headed by (length - 1), runs of three or
// more (or a run that follows no literal) as (1 - length, byte), blocks of
// at most 128. Returns the coded length; out holds at least 2n bytes.
int PackBitsRow(const std::uint8_t* bytes, int n, std::uint8_t* out);

// Makes the collected row (at most kMaxRowDots bytes) ready to send:
// compression 1 to 3 drops its trailing zero bytes; a non-empty row is then
// indented by margin zero bytes (0 to 255), or else coded by compression 2
// (run-length) or 3 (PackBits) when that makes it shorter.
void FinishRow(RasterRow& row, int compression, int margin);
