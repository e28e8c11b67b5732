// The chart's picture saved as a PNG file in the start folder (F9).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "values/calendar.h"

// The picture's file name: the share file's name without its extension, a
// dash and the day as YYYY-MM-DD, then ".png" (FTSE.SH3 on 21/08/98 gives
// FTSE-1998-08-21.png).
std::string ChartPictureName(const std::string& shareName, DayNo day);

// What the user is told: the file it is about between a lead and a tail;
// the file may be cut at its start to fit the screen.
struct PictureNotice {
  std::string Lead;
  std::string File;
  std::string Tail;
};

// Writes png as the file name, replacing a file of that name; the DOS
// error, 0 when written whole. A file that could not be written whole is not
// left behind.
std::uint16_t WritePictureFile(const std::string& name, std::vector<std::uint8_t>& png);
// Whether a picture may be written under the name: nothing stands there yet,
// or an empty file or a PNG picture does. Anything else (a share file or a
// weeks cache under a mistyped name) is not to be replaced.
bool MayHoldPicture(const std::string& name);

// Writes the screen as that file in the start folder, replacing a file of
// the same name. The notice tells where it went (the full path), or why it
// could not be written; a file that could not be written whole is not left
// behind.
bool ExportChartPicture(const std::string& shareName, DayNo day, PictureNotice& notice);
