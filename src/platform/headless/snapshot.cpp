/*
 * Turns the text screen into two strings, one of characters and one of attributes, and writes them
 * as a pair of files. Both builders walk gVideo.Text row by row, two bytes to a cell with the
 * character first, so the same row and column name the same cell in both files.
 */
#include "platform/headless/snapshot.h"

#include <cstdio>
#include <fstream>

#include "platform/cp437.h"
#include "platform/video.h"

namespace platform {

std::string TextSnapshotText() {
  std::string out;
  for (int r = 0; r < kTextRows; ++r) {
    for (int c = 0; c < kTextColumns; ++c)
      out += Cp437ToUtf8(gVideo.Text[(r * kTextColumns + c) * 2]);
    out += '\n';
  }
  const char* shape = "normal";
  switch (CurrentCursorShape()) {
    case CursorShape::Hidden:
      shape = "hidden";
      break;
    case CursorShape::Block:
      shape = "block";
      break;
    case CursorShape::Normal:
      break;
  }
  out += "cursor " + std::to_string(gVideo.CursorColumn + 1) + " " +
         std::to_string(gVideo.CursorRow + 1) + " " + shape + "\n";
  return out;
}

std::string TextSnapshotAttributes() {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (int r = 0; r < kTextRows; ++r) {
    for (int c = 0; c < kTextColumns; ++c) {
      std::uint8_t a = gVideo.Text[(r * kTextColumns + c) * 2 + 1];
      // The high half comes first: attribute 1Fh is written as "1F".
      out += kHex[a >> 4];
      out += kHex[a & 15];
    }
    out += '\n';
  }
  return out;
}

bool WriteTextSnapshot(const std::string& dir, const std::string& name) {
  std::string base = (dir.empty() ? std::string(".") : dir) + "/" + name;
  // One file at a time, so that errno tells why the one that failed did.
  std::ofstream text(base + ".txt", std::ios::binary | std::ios::trunc);
  // The flush sends the buffered bytes out now, so a full disk makes the result false; the .attr
  // file is then not opened.
  if (!(text << TextSnapshotText()) || !text.flush()) return false;
  std::ofstream attr(base + ".attr", std::ios::binary | std::ios::trunc);
  return static_cast<bool>(attr << TextSnapshotAttributes()) && attr.flush();
}

}  // namespace platform
