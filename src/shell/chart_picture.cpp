/*
 * Turns one share and an optional period into a PNG picture, in a single pass that stops at the
 * first failure with its reason on standard error. The name is resolved to a file, the file is
 * loaded and expanded into day slots, and the days asked for become a first and last slot, stored
 * in the series before it is adjusted and drawn. The picture is encoded from the drawn screen, so
 * encoding comes after the drawing and before the chart graphics are left.
 */
#include "shell/chart_picture.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chart/chart.h"
#include "chart/chart_export.h"
#include "chart/chart_graphics.h"
#include "chart/session.h"
#include "core/error_window.h"
#include "core/profile.h"
#include "indicators/mood.h"
#include "platform/graph/graph.h"
#include "platform/output_text.h"
#include "select/date_range.h"
#include "select/share_list.h"
#include "shell/command_line.h"
#include "shell/startup.h"
#include "store/ascii_import.h"
#include "store/events.h"
#include "store/share_file.h"
#include "ui/file_list.h"

namespace {

constexpr const char* kStandardOutput = "-";

// A date not given becomes 0, which DayOutsideFile and PeriodFor take as no day asked for.
DayNo DayOf(const std::optional<platform::OptionDate>& date) {
  if (!date) return 0;
  // The year is passed as years since 1900 in one byte: 2024 becomes 124, and 2155 is the last
  // that fits.
  return DateToDayNo(static_cast<std::uint8_t>(date->Day), static_cast<std::uint8_t>(date->Month),
                     static_cast<std::uint8_t>(date->Year - 1900));
}

// The name the Analyse list shows for the file: the roster's spelling of a
// share it follows, the file's own otherwise (the chart's heading shows it).
std::string AnalyseListName(const std::string& file) {
  // Building the list writes the roster's spelling over the names of the shares it follows, so the
  // entry found below already carries it.
  BuildShareList(gProfile.ActiveProfile.AnalyseFileList.Str());
  int index = 0;
  if (!FindInFileList(file, index)) return file;
  return gFileList->Entry(index).Name.Str();
}

// A day given for the period that lies outside the file's prices: the reason
// on standard error.
bool DayOutsideFile(const char* option, DayNo day, const std::string& name,
                    const PriceSeries& series) {
  if (day == 0 || DayWithinFile(series, day)) return false;
  std::fprintf(stderr, "stockwright: %s=%s lies outside the prices of %s, %s to %s\n", option,
               IsoDateText(day).c_str(), platform::PrintableText(name).c_str(),
               IsoDateText(series.SlotDay[series.FirstSlot]).c_str(),
               IsoDateText(series.SlotDay[series.LastSlot]).c_str());
  return true;
}

// The picture to standard output, or as the file; false with the reason on
// standard error.
bool WritePicture(const std::string& to, std::vector<std::uint8_t>& png) {
  if (to == kStandardOutput) {
    const bool written = std::fwrite(png.data(), 1, png.size(), stdout) == png.size();
    // A full disk or a closed pipe is known only once the output is flushed.
    if (written && std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return true;
    std::fprintf(stderr, "stockwright: the picture could not be written to standard output\n");
    return false;
  }
  const std::string shown = platform::PrintableText(to);
  // Asked before the write, so that a file with other content is left as it is.
  if (!MayHoldPicture(to)) {
    std::fprintf(stderr, "stockwright: %s holds something other than a PNG picture: not replaced\n",
                 shown.c_str());
    return false;
  }
  if (const std::uint16_t error = WritePictureFile(to, png); error != 0) {
    std::fprintf(stderr, "stockwright: the picture could not be written to %s: %s\n", shown.c_str(),
                 DosErrorText(error).c_str());
    return false;
  }
  return true;
}

}  // namespace

int RunChartWithoutScreen(const platform::PlatformOptions& options) {
  auto session = std::make_unique<Session>();
  // Comes before the first use of gProfile, which the mood file's name and the name lookup need.
  StartWithoutScreen(DataUse::ReadOnly);
  OpenMood(session->Mood, gProfile.ActiveProfile.MoodFileName.Str());

  const std::string file = ShareFileForOption(options.Chart);
  if (file.empty()) return 1;
  const std::string name = AnalyseListName(file);
  auto share = std::make_unique<ShareData>();
  auto series = std::make_unique<PriceSeries>();
  if (!LoadShareForOption(*share, name)) return 1;
  ShowReport(ExpandSeries(*share, *series));
  if (const std::string why = WhyNoDateRange(*series); !why.empty()) {
    std::fprintf(stderr, "stockwright: %s%s: nothing to chart\n",
                 platform::PrintableText(name).c_str(), why.c_str());
    return 1;
  }

  const DayNo from = DayOf(options.ChartFrom);
  const DayNo to = DayOf(options.ChartTo);
  // PeriodFor needs days inside the file, so both are checked first, while FirstSlot and LastSlot
  // still span all of it. When both fail, only --from is reported.
  if (DayOutsideFile("--from", from, name, *series) || DayOutsideFile("--to", to, name, *series))
    return 1;
  const SlotPeriod period = PeriodFor(*series, DefaultDates{}, from, to);
  // From a Saturday to the Sunday after it, the start moves on to Monday and the finish back to
  // Friday, so the start exceeds the finish; from Friday to Sunday both are the Friday.
  if (period.Start >= period.Finish) {
    std::fprintf(stderr,
                 "stockwright: %s holds fewer than two trading days from %s to %s: nothing to "
                 "chart\n",
                 platform::PrintableText(name).c_str(),
                 IsoDateText(from != 0 ? from : series->SlotDay[period.Start]).c_str(),
                 IsoDateText(to != 0 ? to : series->SlotDay[period.Finish]).c_str());
    return 1;
  }
  series->FirstSlot = static_cast<std::uint16_t>(period.Start);
  series->LastSlot = static_cast<std::uint16_t>(period.Finish);
  AdjustSeries(*share, *series);

  DrawChartPicture(*session, name, *share, *series);
  std::vector<std::uint8_t> png;
  // The result is kept until the graphics have been left, so that they are left on failure too.
  const bool encoded = platform::EncodeScreenPng(png, options.ChartScale);
  LeaveChartGraphics(session->ChartGraphics);
  if (!encoded) {
    std::fprintf(stderr, "stockwright: the chart of %s could not be made into a picture\n",
                 platform::PrintableText(name).c_str());
    return 1;
  }
  return WritePicture(options.ChartPng, png) ? 0 : 1;
}
