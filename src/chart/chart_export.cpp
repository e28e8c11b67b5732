/*
 * Turns the graphics screen into a PNG file and the outcome into words for the user.
 * ExportChartPicture makes the name, encodes the screen in memory and only then writes, so a
 * failed encoding touches no file. MayHoldPicture stands apart from that path and judges an
 * existing file by its first bytes.
 */
#include "chart/chart_export.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/error_window.h"
#include "core/managed_file.h"
#include "platform/dos/files.h"
#include "platform/graph/graph.h"

std::string ChartPictureName(const std::string& shareName, DayNo day) {
  // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is
  // kept. C:\DATA\FTSE.SH3 becomes FTSE.SH3 here and FTSE on the next line.
  std::string base = shareName.substr(shareName.find_last_of("\\/:") + 1);
  base = base.substr(0, base.rfind('.'));
  std::uint8_t d = 0, m = 0, yy = 0;
  DayNoToDate(day, d, m, yy);
  char date[16];
  // The year counts from 1900: 98 gives 1998 and 101 gives 2001.
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", 1900 + yy, m, d);
  return base + "-" + date + ".png";
}

std::uint16_t WritePictureFile(const std::string& name, std::vector<std::uint8_t>& png) {
  ManagedFile file;
  OpenManaged(mmReplace, file, name, svSilent);
  std::size_t done = 0;
  ReadWriteManaged(file, png.data(), png.size(), done);
  // A failed write leaves no temporary file: the managed file takes away
  // what it made.
  CloseManaged(file);
  // Read after closing, so that an error recorded by the close is returned too.
  return file.ErrorCode;
}

bool MayHoldPicture(const std::string& name) {
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  ManagedFile file;
  OpenManaged(mmRead, file, name, svSilent);
  if (file.ErrorCode == platform::kDosFileNotFound || file.ErrorCode == platform::kDosPathNotFound)
    return true;
  std::uint8_t start[sizeof kSignature] = {};
  std::size_t done = 0;
  if (file.ErrorCode == 0) ReadWriteManaged(file, start, sizeof start, done);
  // An empty file passes, but one of 1 to 7 bytes does not, nor does one that failed to open or
  // read for another reason than being absent.
  const bool ok =
      file.ErrorCode == 0 &&
      (done == 0 || (done == sizeof start && std::equal(start, start + done, kSignature)));
  CloseManaged(file);
  return ok;
}

bool ExportChartPicture(const std::string& shareName, DayNo day, PictureNotice& notice) {
  const std::string name = ChartPictureName(shareName, day);
  std::vector<std::uint8_t> png;
  if (!platform::EncodeScreenPng(png)) {
    notice = {"Cannot save ", name, ": no graphics screen"};
    return false;
  }
  if (const std::uint16_t error = WritePictureFile(name, png); error != 0) {
    notice = {"Cannot save ", name, ": " + DosErrorText(error)};
    return false;
  }
  notice = {"Picture saved as ", platform::HostPath(platform::FExpand(name)), ""};
  return true;
}
