/*
 * Turns the command line into PlatformOptions with the help of one table, kOptions.
 * ParseCommandLine finds the row of an argument, lets the row's Store function check and keep the
 * value, and sets the row's flag in an array. CheckCombination then holds these flags against what
 * the rows say about each other. The help, the usage line and the reasons for refused values come
 * from the same rows, so a change to a row shows in all of them. The first problem found ends the
 * parse.
 */
#include "platform/options.h"

#include <array>
#include <cstdlib>
#include <span>

#include "platform/month_lengths.h"
#include "platform/program_version.h"

namespace platform {
namespace {

// Wants exactly the given count of decimal digits, with no sign or space: for two digits "07"
// gives 7, while "7" and "+7" are refused. A refused text can leave a partial number in value, so
// callers look at the result first. The callers ask for four digits at most, which cannot overflow
// an int.
bool ReadNumber(std::string_view text, int digits, int& value) {
  if (static_cast<int>(text.size()) != digits) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// A date YYYY-MM-DD that exists and lies from first to last.
bool ParseDateValue(std::string_view v, OptionDate& date, OptionDate first, OptionDate last) {
  int y = 0, m = 0, d = 0;
  if (v.size() != 10 || v[4] != '-' || v[7] != '-') return false;
  if (!ReadNumber(v.substr(0, 4), 4, y) || !ReadNumber(v.substr(5, 2), 2, m) ||
      !ReadNumber(v.substr(8, 2), 2, d))
    return false;
  // The month is checked before MonthLength uses it as an index; the order of these tests matters.
  // 2024-02-29 passes, and 2023-02-29 fails because that February has 28 days.
  if (m < 1 || m > 12 || d < 1 || d > MonthLength(y, m)) return false;
  // Stored before the range test, so a real date outside the range is left in date although the
  // result is false.
  date = {y, m, d};
  return date >= first && date <= last;
}

// The system date the program can be given.
constexpr OptionDate kFirstToday = {1980, 1, 1};
// Both ends are allowed. The limits are written out again in the Missing text of --today, so the
// two change together.
constexpr OptionDate kLastToday = {2099, 12, 31};
// The days the program's day numbers can name: the chart's range lies there.
constexpr OptionDate kFirstDayNo = {1960, 1, 1};
// The Missing texts of --from and --to repeat these two dates.
constexpr OptionDate kLastDayNo = {2049, 9, 16};

// The member to fill is a template argument, so each use is a plain function with the signature
// the Store column takes; --from and --to share the body this way.
template <std::optional<OptionDate> PlatformOptions::*Member>
bool StoreChartDate(PlatformOptions& options, std::string_view value) {
  OptionDate date;
  if (!ParseDateValue(value, date, kFirstDayNo, kLastDayNo)) return false;
  options.*Member = date;
  return true;
}

bool StoreChartScale(PlatformOptions& options, std::string_view value) {
  int scale = 0;
  // Exactly one digit is read, so "08" is refused for its length before its value counts.
  if (!ReadNumber(value, 1, scale) || scale < 1 || scale > kMaxChartScale) return false;
  options.ChartScale = scale;
  return true;
}

// Writes the parts straight into the caller's variables, also when the time is then refused.
// 23:59:59 is the last time accepted; 24:00:00 and 23:59:60 are not.
bool ParseTimeValue(std::string_view v, int& h, int& m, int& s) {
  if (v.size() != 8 || v[2] != ':' || v[5] != ':') return false;
  if (!ReadNumber(v.substr(0, 2), 2, h) || !ReadNumber(v.substr(3, 2), 2, m) ||
      !ReadNumber(v.substr(6, 2), 2, s))
    return false;
  return h < 24 && m < 60 && s < 60;
}

// A choice's position in its list; the enums list their values in the same
// order as the names.
template <typename Enum>
bool SetChoice(Enum& target, std::span<const std::string_view> names, std::string_view value) {
  // The match is exact, so "VGA" is refused and target keeps its value. "cga" stands at position 2
  // and gives the enum value 2, so a name added or moved here needs the same change in its enum.
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] != value) continue;
    target = static_cast<Enum>(i);
    return true;
  }
  return false;
}

// Accepts whatever it gets: ParseCommandLine has already refused an empty value for a Text row.
template <std::string PlatformOptions::*Member>
bool StoreText(PlatformOptions& options, std::string_view value) {
  options.*Member = std::string(value);
  return true;
}

// Port counts from 0, so --lpt1 fills Lpt[0] and --lpt3 fills Lpt[2].
template <int Port>
bool StoreLpt(PlatformOptions& options, std::string_view value) {
  options.Lpt[Port] = std::string(value);
  return true;
}

constexpr std::string_view kAdapterNames[] = {"vga", "ega", "cga", "mono"};
constexpr std::string_view kGraphicsNames[] = {"auto", "kitty", "sixel", "iterm", "symbols"};
// Each of these lists names the modes that come before its own, so a pair of modes is refused from
// one side only: --export lists --timesaver, but not the other way round. A new mode needs a list
// of all the earlier ones.
constexpr std::string_view kModesWithAScreen[] = {"--headless"};
constexpr std::string_view kModesOtherThanExport[] = {"--headless", "--timesaver"};
constexpr std::string_view kModesOtherThanChart[] = {"--headless", "--timesaver", "--export"};
constexpr std::string_view kModesOtherThanImport[] = {"--headless", "--timesaver", "--export",
                                                      "--chart"};
constexpr std::string_view kModesOtherThanListing[] = {"--headless", "--timesaver", "--export",
                                                       "--chart", "--import-prices"};

// The order of the rows matters: it is the order of the help and the usage line, it decides which
// of several failed combinations is reported, and a row's position is its index among the flags of
// the options given. Rows with Ends have no Store, because ParseCommandLine returns before it
// would call one. The switches return the value they have just assigned, true, which means
// accepted.
constexpr OptionRow kOptions[] = {
    {.Name = "--headless",
     .Help = "run from a key script instead of the terminal",
     .Requires = "--keys",
     .Store = [](PlatformOptions& o, std::string_view) { return o.Headless = true; }},
    {.Name = "--keys",
     .Arg = ArgKind::Text,
     .Value = "FILE",
     .Help = "headless: the key script (- = standard input)",
     .Missing = "a file name",
     .OnlyWith = "--headless",
     .Store = StoreText<&PlatformOptions::KeysFile>},
    {.Name = "--snap-dir",
     .Arg = ArgKind::Text,
     .Value = "DIR",
     .Help = "headless: where <snap NAME> writes (default: here)",
     .Missing = "a folder",
     .OnlyWith = "--headless",
     .Store = StoreText<&PlatformOptions::SnapDir>},
    {.Name = "--today",
     .Arg = ArgKind::Date,
     .Value = "YYYY-MM-DD",
     .Help = "the system date the program sees",
     .Missing = "a date YYYY-MM-DD between 1980 and 2099",
     .Store =
         [](PlatformOptions& o, std::string_view v) {
           OptionDate today;
           // The parts are copied below even when the date is refused; the false result then ends
           // the parse, so the program does not run with them.
           o.HasToday = ParseDateValue(v, today, kFirstToday, kLastToday);
           o.TodayYear = today.Year;
           o.TodayMonth = today.Month;
           o.TodayDay = today.Day;
           return o.HasToday;
         }},
    {.Name = "--time",
     .Arg = ArgKind::Time,
     .Value = "HH:MM:SS",
     .Help = "the time of day at start (headless default 09:00:00)",
     .Missing = "a time HH:MM:SS",
     .Store =
         [](PlatformOptions& o, std::string_view v) {
           // One expression keeps the outcome in HasTime and reports it to the parser.
           return o.HasTime = ParseTimeValue(v, o.TimeHour, o.TimeMinute, o.TimeSecond);
         }},
    {.Name = "--adapter",
     .Arg = ArgKind::Choice,
     .Value = "KIND",
     .Choices = kAdapterNames,
     .Help = "vga (default), ega, cga or mono",
     .Store = [](PlatformOptions& o,
                 std::string_view v) { return SetChoice(o.DisplayAdapter, kAdapterNames, v); }},
    {.Name = "--graphics",
     .Arg = ArgKind::Choice,
     .Value = "FORM",
     .Choices = kGraphicsNames,
     .Help = "how graphics reach the terminal: auto (ask it, the\n"
             "default), kitty, sixel, iterm or symbols",
     .Store = [](PlatformOptions& o,
                 std::string_view v) { return SetChoice(o.Graphics, kGraphicsNames, v); }},
    {.Name = "--root",
     .Arg = ArgKind::Text,
     .Value = "DIR",
     .Help = "the folder DOS absolute paths lie under (default: here)",
     .Missing = "a folder",
     .Store = StoreText<&PlatformOptions::Root>},
    {.Name = "--lpt1",
     .Arg = ArgKind::Text,
     .Value = "PATH",
     .Help = "where printer port output goes (also --lpt2, --lpt3): a\n"
             "file (appended), a device, or |COMMAND to pipe each dump\n"
             "to a command, for example '|lp -d laser -o raw'",
     .Missing = "a path",
     .Store = StoreLpt<0>},
    {.Name = "--lpt2",
     .Arg = ArgKind::Text,
     .Value = "PATH",
     .Missing = "a path",
     .Store = StoreLpt<1>},
    {.Name = "--lpt3",
     .Arg = ArgKind::Text,
     .Value = "PATH",
     .Missing = "a path",
     .Store = StoreLpt<2>},
    {.Name = "--quick",
     .Help = "straight to the main menu and out at its Exit, without the\n"
             "Info screens and the title",
     .Store = [](PlatformOptions& o, std::string_view) { return o.Quick = true; }},
    {.Name = "--no-mouse",
     .Help = "leave the mouse to the terminal (no wheel or clicks)",
     .Store = [](PlatformOptions& o, std::string_view) { return o.NoMouse = true; }},
    {.Name = "--timesaver",
     .Help = "scan the roster for new signals without a screen, print\n"
             "them and the count on standard output, and exit",
     .Excludes = kModesWithAScreen,
     .ExcludesReason = "runs without a screen",
     .Store = [](PlatformOptions& o, std::string_view) { return o.TimeSaver = true; }},
    {.Name = "--export",
     .Arg = ArgKind::Text,
     .Value = "NAME",
     .Help = "print a share's history as CSV on standard output",
     .Missing = "a share name",
     .Excludes = kModesOtherThanExport,
     .ExcludesReason = "runs on its own",
     .Store = StoreText<&PlatformOptions::Export>},
    {.Name = "--chart",
     .Arg = ArgKind::Text,
     .Value = "NAME",
     .Help = "draw a share's chart as the Analyse screen would and write\n"
             "it as PNG to --png's FILE (- = standard output)",
     .Missing = "a share name",
     .Requires = "--png",
     .Excludes = kModesOtherThanChart,
     .ExcludesReason = "runs on its own",
     .Store = StoreText<&PlatformOptions::Chart>},
    {.Name = "--png",
     .Arg = ArgKind::Text,
     .Value = "FILE",
     .Help = "chart: the picture's file (- = standard output)",
     .Missing = "a file name (- = standard output)",
     .OnlyWith = "--chart",
     .Store = StoreText<&PlatformOptions::ChartPng>},
    {.Name = "--from",
     .Arg = ArgKind::Date,
     .Value = "YYYY-MM-DD",
     .Help = "chart: the first day (default: as the date dialog proposes)",
     .Missing = "a date YYYY-MM-DD from 1960-01-01 to 2049-09-16",
     .OnlyWith = "--chart",
     .Store = StoreChartDate<&PlatformOptions::ChartFrom>},
    {.Name = "--to",
     .Arg = ArgKind::Date,
     .Value = "YYYY-MM-DD",
     .Help = "chart: the last day (default: as the date dialog proposes)",
     .Missing = "a date YYYY-MM-DD from 1960-01-01 to 2049-09-16",
     .OnlyWith = "--chart",
     .Store = StoreChartDate<&PlatformOptions::ChartTo>},
    {.Name = "--scale",
     .Arg = ArgKind::Number,
     .Value = "N",
     .Help = "chart: enlarge by whole pixels, 1 (default) to 8",
     .Missing = "a whole number from 1 to 8",
     .OnlyWith = "--chart",
     .Store = StoreChartScale},
    {.Name = "--import-prices",
     .Arg = ArgKind::Text,
     .Value = "FILE",
     .Help = "put a CSV file's closing prices into the weeks cache's\n"
             "current week and the share files, print a line per share\n"
             "and a total, and exit; FILE (- = standard input) has Date,\n"
             "Name (or Share, Symbol, Ticker) and Close (or Adj Close)\n"
             "columns, dates YYYY-MM-DD or DD/MM/YYYY",
     .Missing = "a CSV file (- = standard input)",
     .Excludes = kModesOtherThanImport,
     .ExcludesReason = "runs on its own",
     .Store = StoreText<&PlatformOptions::ImportPrices>},
    {.Name = "--dry-run",
     .Help = "with --import-prices: print the same, write nothing",
     .OnlyWith = "--import-prices",
     .Store = [](PlatformOptions& o, std::string_view) { return o.DryRun = true; }},
    {.Name = "--create",
     .Help = "with --import-prices: add shares not on the roster",
     .OnlyWith = "--import-prices",
     .Store = [](PlatformOptions& o, std::string_view) { return o.Create = true; }},
    {.Name = "--list-shares",
     .Help = "print the names of the share list's files, one a line (for\n"
             "the shell's completion), and exit",
     .Excludes = kModesOtherThanListing,
     .ExcludesReason = "runs on its own",
     .Store = [](PlatformOptions& o, std::string_view) { return o.ListShares = true; }},
    {.Name = "--help", .Short = "-h", .Help = "print this and exit", .Ends = OptionEnd::Help},
    {.Name = "--version",
     .Short = "-V",
     .Help = "print the version and exit",
     .Ends = OptionEnd::Version},
};

// Returns a pointer into kOptions itself, which IndexOf depends on. It is constexpr so that the
// check below can call it while compiling.
constexpr const OptionRow* FindOption(std::string_view name) {
  for (const OptionRow& row : kOptions)
    if (row.Name == name) return &row;
  return nullptr;
}

// Every option a row names between options is a row of the table.
constexpr bool NamedOptionsExist() {
  for (const OptionRow& row : kOptions) {
    if (!row.Requires.empty() && FindOption(row.Requires) == nullptr) return false;
    if (!row.OnlyWith.empty() && FindOption(row.OnlyWith) == nullptr) return false;
    for (std::string_view other : row.Excludes)
      if (FindOption(other) == nullptr) return false;
  }
  return true;
}
// CheckCombination follows FindOption's pointer for these names without a test for null. A
// misspelt name in a row stops the build here instead.
static_assert(NamedOptionsExist());

// The row must be the element of kOptions, not a copy, because its address gives the index.
std::size_t IndexOf(const OptionRow& row) { return static_cast<std::size_t>(&row - kOptions); }

std::string Joined(std::span<const std::string_view> words, std::string_view between,
                   std::string_view beforeLast) {
  std::string text;
  for (std::size_t i = 0; i < words.size(); ++i) {
    // The last word gets its own separator: with ", " and " or " the adapters read "vga, ega, cga
    // or mono". A single word gets none, and an empty list gives an empty text.
    if (i > 0) text += i + 1 == words.size() ? beforeLast : between;
    text += words[i];
  }
  return text;
}

// "--keys=FILE" as the usage line writes it: a choice lists its values.
std::string UsageForm(const OptionRow& row) {
  std::string form(row.Name);
  // A switch shows its short form first, as in "-h|--help"; an option with a value gives
  // "--adapter=vga|ega|cga|mono" or "--keys=FILE".
  if (row.Arg == ArgKind::None)
    return row.Short.empty() ? form : std::string(row.Short) + "|" + form;
  return form + "=" +
         (row.Choices.empty() ? std::string(row.Value) : Joined(row.Choices, "|", "|"));
}

// The reason a value is refused, after the option's name.
std::string ValueReason(const OptionRow& row, std::string_view value) {
  if (row.Arg == ArgKind::Choice)
    return "must be " + Joined(row.Choices, ", ", " or ") + ", not '" + std::string(value) + "'";
  std::string reason = "needs " + std::string(row.Missing);
  // A Text value is refused only when it is empty, so there is nothing to quote.
  if (row.Arg == ArgKind::Text) return reason;
  return reason + ", not '" + std::string(value) + "'";
}

// The checks between the options given: first what a mode needs, then the
// modes that cannot go together, then the options that belong to a mode.
// Returns the reason of the first that fails, empty when all hold.
std::string CheckCombination(const bool* given) {
  // Follows the pointer at once, so it may be asked only about names that are in the table.
  auto isGiven = [given](std::string_view name) { return given[IndexOf(*FindOption(name))]; };
  for (const OptionRow& row : kOptions) {
    // The message ends in "=" and the value's name, as in "--headless needs --keys=FILE", so an
    // option named in Requires should be one that takes a value.
    if (given[IndexOf(row)] && !row.Requires.empty() && !isGiven(row.Requires))
      return std::string(row.Name) + " needs " + std::string(row.Requires) + "=" +
             std::string(FindOption(row.Requires)->Value);
  }
  for (const OptionRow& row : kOptions) {
    if (!given[IndexOf(row)]) continue;
    // One excluded option is enough to fail, but the reason names the whole list: --chart with
    // --export says to leave out "--headless, --timesaver and --export".
    for (std::string_view other : row.Excludes)
      if (isGiven(other))
        return std::string(row.Name) + " " + std::string(row.ExcludesReason) + ": leave out " +
               Joined(row.Excludes, ", ", " and ");
  }
  // Comes last, so a mode's own problem is told before that of an option belonging to another
  // mode. --keys alone gives "--keys is for --headless only".
  for (const OptionRow& row : kOptions) {
    if (given[IndexOf(row)] && !row.OnlyWith.empty() && !isGiven(row.OnlyWith))
      return std::string(row.Name) + " is for " + std::string(row.OnlyWith) + " only";
  }
  return {};
}

std::string HelpText() {
  // Two spaces, a name of 18 and one space make 21 columns, the width of kIndent. A change to one
  // needs the other, and the PARAMETERS lines below are laid out by hand to the same width.
  constexpr std::size_t kNameColumn = 18;
  constexpr std::string_view kIndent = "                     ";
  std::string text =
      UsageLine() +
      "\n"
      "  PARAMETERS         the program's own: a first one starting with C runs the\n"
      "                     emergency customisation, a second one is a data directory\n";
  for (const OptionRow& row : kOptions) {
    // A row without help stays out of this list but still works and shows in the usage line;
    // --lpt2 and --lpt3 are described under --lpt1.
    if (row.Help.empty()) continue;
    std::string name = row.Short.empty() ? std::string() : std::string(row.Short) + ", ";
    name += row.Name;
    if (row.Arg != ArgKind::None) name += "=" + std::string(row.Value);
    // A name too long for its column has the help on the lines below it.
    if (name.size() > kNameColumn) name += "\n" + std::string(kIndent).substr(1);
    // "--today=YYYY-MM-DD" has exactly 18 characters and stays as it is. "--import-prices=FILE"
    // has 20, so it has just received a line break and 20 spaces; the space added below brings its
    // help to column 21 too.
    if (name.size() < kNameColumn) name.resize(kNameColumn, ' ');
    text += "  " + name + " ";
    std::string_view help = row.Help;
    // Copies the help up to each line break and indents what follows. The last piece has no line
    // break and is added after the loop.
    for (std::size_t end; (end = help.find('\n')) != std::string_view::npos;) {
      text += std::string(help.substr(0, end)) + "\n" + std::string(kIndent);
      help.remove_prefix(end + 1);
    }
    text += std::string(help) + "\n";
  }
  return text;
}

}  // namespace

std::span<const OptionRow> OptionTable() { return kOptions; }

std::string UsageLine() {
  // The options that belong to a mode stand inside its brackets: one it
  // requires plainly, the others in brackets of their own.
  std::string line = "usage: stockwright [PARAMETERS]";
  for (const OptionRow& row : kOptions) {
    // Left out here because the inner loop writes it within the brackets of its mode.
    if (!row.OnlyWith.empty()) continue;
    line += " [" + UsageForm(row);
    for (const OptionRow& member : kOptions) {
      if (member.OnlyWith != row.Name) continue;
      // For --headless this gives "[--headless --keys=FILE [--snap-dir=DIR]]": --keys is required,
      // --snap-dir is not.
      line +=
          member.Name == row.Requires ? " " + UsageForm(member) : " [" + UsageForm(member) + "]";
    }
    line += "]";
  }
  return line;
}

// Works from left to right and stops at the first argument it refuses, so --help wins over a
// mistake after it but not over one before it. An option given twice keeps the later value. The
// message is the text to print for help, version and bad usage, and is not set when the outcome is
// Run.
ParseOutcome ParseCommandLine(int argc, const char* const* argv, PlatformOptions& options,
                              std::string& message) {
  options = PlatformOptions{};
  options.ProgramPath = argc > 0 ? argv[0] : "stockwright";
  // One flag per row of kOptions, at the row's own index.
  bool given[std::size(kOptions)] = {};
  auto bad = [&](const std::string& reason) {
    message = "stockwright: " + reason + "\n" + UsageLine();
    return ParseOutcome::BadUsage;
  };

  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    const OptionRow* row = nullptr;
    // The two short forms every command-line user tries first.
    for (const OptionRow& candidate : kOptions)
      if (!candidate.Short.empty() && arg == candidate.Short) row = &candidate;
    // Only two dashes mark an option, so "-x" or a single "-" is passed on as one of the program's
    // own parameters, in the order given.
    if (row == nullptr && arg.substr(0, 2) != "--") {
      options.Parameters.emplace_back(arg);
      continue;
    }
    std::string_view value;
    bool hasValue = false;
    if (row == nullptr) {
      std::string_view name = arg;
      // Splits at the first "=", so the value may hold more of them: "--lpt1=|cmd a=b" gives the
      // value "|cmd a=b". Without any, value stays empty, and the checks below refuse that for an
      // option that needs one.
      if (auto eq = arg.find('='); eq != std::string_view::npos) {
        name = arg.substr(0, eq);
        value = arg.substr(eq + 1);
        hasValue = true;
      }
      row = FindOption(name);
      // A switch takes no value: with one it is no option the program knows.
      if (row == nullptr || (row->Arg == ArgKind::None && hasValue))
        return bad("unknown option " + std::string(arg));
    }

    // Handled before Store, which these rows lack, and before the combination checks, so
    // "--headless --help" prints the help although --keys is absent.
    if (row->Ends == OptionEnd::Help) {
      message = HelpText();
      return ParseOutcome::PrintedAndExit;
    }
    if (row->Ends == OptionEnd::Version) {
      message = std::string(kProgramTitle) + " " + std::string(kProgramVersion) + "\n";
      return ParseOutcome::PrintedAndExit;
    }
    // A name or path cannot be empty; the other values are read by Store.
    if ((row->Arg == ArgKind::Text && value.empty()) || !row->Store(options, value))
      return bad(std::string(row->Name) + " " + ValueReason(*row, value));
    given[IndexOf(*row)] = true;
  }
  // The rows' rules go first, so below this line a --from or --to comes with --chart.
  if (std::string reason = CheckCombination(given); !reason.empty()) return bad(reason);
  // A chart needs two trading days at least, its first day before its last,
  // and a display that draws graphics.
  if (options.ChartFrom && options.ChartTo && *options.ChartFrom >= *options.ChartTo)
    return bad("--from must be a day before --to");
  // An empty share name was refused in the loop, so text in Chart means that --chart was given.
  if (!options.Chart.empty() && options.DisplayAdapter == Adapter::Mono)
    return bad("--chart draws on a graphics adapter: --adapter=vga, ega or cga, not mono");
  return ParseOutcome::Run;
}

}  // namespace platform
