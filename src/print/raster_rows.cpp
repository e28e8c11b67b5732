/*
 * Prepares one raster row for sending. FinishRow trims it, then either indents it or tries a
 * coding in a scratch buffer, keeping the coded form just when it is shorter. Count and Method
 * must describe what Bytes holds afterwards, because the row header quotes them.
 */
#include "print/raster_rows.h"

#include <algorithm>
#include <cstring>

namespace {

// Literal blocks of at most 128 bytes, each headed by its length - 1.
int PutLiteral(const std::uint8_t* bytes, int count, std::uint8_t* out) {
  int written = 0;
  while (count > 0) {
    const int block = std::min(count, 128);
    out[written++] = static_cast<std::uint8_t>(block - 1);
    std::memcpy(out + written, bytes, static_cast<std::size_t>(block));
    written += block;
    bytes += block;
    count -= block;
  }
  return written;
}

}  // namespace

int RunLengthRow(const std::uint8_t* bytes, int n, std::uint8_t* out) {
  int written = 0;
  for (int i = 0; i < n;) {
    // The limit of 256 keeps run - 1 within one byte.
    int run = 1;
    while (i + run < n && run < 256 && bytes[i + run] == bytes[i]) ++run;
    out[written++] = static_cast<std::uint8_t>(run - 1);
    out[written++] = bytes[i];
    i += run;
  }
  return written;
}

int PackBitsRow(const std::uint8_t* bytes, int n, std::uint8_t* out) {
  // Positions count from 1 as the coding is usually described: b(i) is
  // bytes[i - 1].
  auto b = [bytes](int i) { return bytes[i - 1]; };
  int written = 0;
  int lit = 1, i = 1;
  // Each pass scans a literal and the run after it; lit marks the first byte not yet written. For
  // 5 5 5 7 the run gives FE 05 and the tail after the loop gives 00 07. For 1 2 2 3 the short run
  // is passed over and all four go out as one literal.
  while (i < n) {
    // Over the literal: stops at the first byte that starts a run, or at n.
    while (i < n && b(i) != b(i + 1)) ++i;
    const int literal = i - lit;
    const int runStart = i;
    while (i < n && b(i) == b(i + 1)) ++i;
    const int extra = i - runStart;
    // A run of two after a literal stays in the literal.
    if (literal == 0 || extra > 1) {
      written += PutLiteral(bytes + lit - 1, literal, out + written);
      for (int left = extra + 1; left > 0;) {
        // A run of 129 splits into 128 and 1; the header for the 1 is 0, which reads as a literal
        // of one byte.
        const int block = std::min(left, 128);
        out[written++] = static_cast<std::uint8_t>(1 - block);
        out[written++] = b(runStart);
        left -= block;
      }
      lit = i + 1;
    }
    ++i;
  }
  if (lit <= n) written += PutLiteral(bytes + lit - 1, n - lit + 1, out + written);
  return written;
}

void FinishRow(RasterRow& row, int compression, int margin) {
  row.Method = kRowUncoded;
  row.Count = std::clamp(row.Count, 0, kMaxRowDots);
  if (compression != 0)
    while (row.Count > 0 && row.Bytes[row.Count - 1] == 0) --row.Count;
  if (row.Count == 0) return;
  if (margin > 0) {
    // An indented row is sent uncoded, and its 620 + 255 bytes at most fit the 1240-byte buffer.
    margin = std::min(margin, 255);
    std::memmove(row.Bytes.data() + margin, row.Bytes.data(), static_cast<std::size_t>(row.Count));
    std::memset(row.Bytes.data(), 0, static_cast<std::size_t>(margin));
    row.Count += margin;
    return;
  }
  if (compression != 2 && compression != 3) return;
  std::array<std::uint8_t, kMaxSentRowBytes> coded;
  const int length = compression == 2 ? RunLengthRow(row.Bytes.data(), row.Count, coded.data())
                                      : PackBitsRow(row.Bytes.data(), row.Count, coded.data());
  // On a tie the plain row is kept: 5 5 5 7 codes to four bytes and so stays uncoded.
  if (length >= row.Count) return;
  std::memcpy(row.Bytes.data(), coded.data(), static_cast<std::size_t>(length));
  row.Count = length;
  row.Method = compression == 2 ? kRowRunLength : kRowPackBits;
}
