// The chart's picture saved as a PNG file in the start folder (F9).
#pragma once

#include <string>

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

// Writes the screen as that file in the start folder, replacing a file of
// the same name. The notice tells where it went (the full path), or why it
// could not be written; a file that could not be written whole is not left
// behind.
bool ExportChartPicture(const std::string& shareName, DayNo day, PictureNotice& notice);
