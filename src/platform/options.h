// The command line: the program's own parameters and the platform's --options.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class Adapter { Vga, Ega, Cga, Mono };

// How graphics screens reach the terminal: asked of the terminal (Auto), or
// forced to one of the image forms or to Unicode symbols.
enum class GraphicsChoice { Auto, Kitty, Sixel, Iterm, Symbols };

// A calendar date as the command line gives it (YYYY-MM-DD).
struct OptionDate {
  int Year = 0, Month = 0, Day = 0;
  friend auto operator<=>(const OptionDate&, const OptionDate&) = default;
};

// The whole pixels --scale may enlarge a chart picture by.
inline constexpr int kMaxChartScale = 8;

struct PlatformOptions {
  bool Headless = false;
  std::string KeysFile;  // "-" = standard input
  std::string SnapDir;   // empty = the start directory
  bool HasToday = false;
  int TodayYear = 0, TodayMonth = 0, TodayDay = 0;
  bool HasTime = false;
  int TimeHour = 0, TimeMinute = 0, TimeSecond = 0;
  Adapter DisplayAdapter = Adapter::Vga;
  GraphicsChoice Graphics = GraphicsChoice::Auto;
  std::string Root;                     // empty = the start directory
  std::string Lpt[3];                   // empty = LPTn.PRN in the start directory
  bool Quick = false;                   // no Info screens or title at start, none at Exit
  bool NoMouse = false;                 // the terminal is not asked to report the mouse
  bool TimeSaver = false;               // scan the roster without a screen and print
  std::string Export;                   // the share to print as CSV, empty = none
  std::string Chart;                    // the share to draw as a picture, empty = none
  std::string ChartPng;                 // where the picture goes, "-" = standard output
  std::optional<OptionDate> ChartFrom;  // the chart's first and last day; none: the
  std::optional<OptionDate> ChartTo;    // date dialog's proposal
  int ChartScale = 1;                   // whole pixels per screen pixel
  std::string ImportPrices;             // the CSV file of prices to import, empty = none
  bool DryRun = false;                  // the import reports and writes nothing
  bool Create = false;                  // the import adds shares not on the roster
  bool ListShares = false;              // print the Analyse list's share names
  std::string ProgramPath;              // argv[0]
  std::vector<std::string> Parameters;  // what is left once the options are removed
};

enum class ParseOutcome { Run, PrintedAndExit, BadUsage };

// Parses argv. Run: options filled. PrintedAndExit: --help or --version text
// in message (exit 0). BadUsage: a one-line reason in message (exit 2).
ParseOutcome ParseCommandLine(int argc, const char* const* argv, PlatformOptions& options,
                              std::string& message);

std::string UsageLine();

// One command-line option: the parser, the usage line, --help and the
// checks between options all read its row.
enum class ArgKind { None, Text, Date, Time, Choice, Number };
enum class OptionEnd { No, Help, Version };  // the option prints and the program ends

struct OptionRow {
  std::string_view Name = {};                      // "--today"
  std::string_view Short = {};                     // "-h", or empty
  ArgKind Arg = ArgKind::None;                     // None: a switch, which takes no value
  std::string_view Value = {};                     // "YYYY-MM-DD" in the usage line and --help
  std::span<const std::string_view> Choices = {};  // Choice: the values, listed in usage and errors
  std::string_view Help = {};      // --help's text, lines split by "\n"; empty: none
  std::string_view Missing = {};   // what "--x needs ..." asks for
  std::string_view Requires = {};  // an option that must be given with it
  std::string_view OnlyWith = {};  // the mode it belongs to
  std::span<const std::string_view> Excludes = {};  // options it cannot go with
  std::string_view ExcludesReason = {};             // "runs on its own"
  OptionEnd Ends = OptionEnd::No;
  // Stores the value (empty for a switch); false when the value is refused.
  bool (*Store)(PlatformOptions& options, std::string_view value) = nullptr;
};

std::span<const OptionRow> OptionTable();

}  // namespace platform
