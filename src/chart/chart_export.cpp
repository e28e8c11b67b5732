#include "chart/chart_export.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/error_window.h"
#include "core/managed_file.h"
#include "platform/dos/files.h"
#include "platform/graph/graph.h"

std::string ChartPictureName(const std::string& shareName, DayNo day) {
  std::string base = shareName.substr(shareName.find_last_of("\\/:") + 1);
  base = base.substr(0, base.rfind('.'));
  std::uint8_t d = 0, m = 0, yy = 0;
  DayNoToDate(day, d, m, yy);
  char date[16];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", 1900 + yy, m, d);
  return base + "-" + date + ".png";
}

bool ExportChartPicture(const std::string& shareName, DayNo day, PictureNotice& notice) {
  const std::string name = ChartPictureName(shareName, day);
  std::vector<std::uint8_t> png;
  if (!platform::EncodeScreenPng(png)) {
    notice = {"Cannot save ", name, ": no graphics screen"};
    return false;
  }
  ManagedFile file;
  OpenManaged(mmReplace, file, name, svSilent);
  std::size_t done = 0;
  ReadWriteManaged(file, png.data(), png.size(), done);
  // A failed write leaves no temporary file: the managed file takes away
  // what it made.
  CloseManaged(file);
  if (file.ErrorCode != 0) {
    notice = {"Cannot save ", name, ": " + DosErrorText(file.ErrorCode)};
    return false;
  }
  notice = {"Picture saved as ", platform::HostPath(platform::FExpand(name)), ""};
  return true;
}
