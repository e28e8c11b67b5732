/*
 * Runs command lines through ParseCommandLine and checks the outcome, the option fields it fills
 * and the text it hands back. A line ends as Run, as PrintedAndExit with the help or version text,
 * or as BadUsage with a reason and the usage line. The Parse helper supplies the program name, so
 * the tables list just the arguments. The last test walks the options table itself, so a new row
 * there is tried without a new case here. Some tests parse twice into one options object and so
 * rely on nothing being left from the earlier line.
 */
#include "platform/options.h"

#include <gtest/gtest.h>

namespace {

using platform::ParseCommandLine;
using platform::ParseOutcome;
using platform::PlatformOptions;

// Takes the list by value, so adding the program name leaves the caller's list alone. The list
// holds bare pointers, so the strings behind them must outlive the call.
ParseOutcome Parse(std::vector<const char*> args, PlatformOptions& options,
                   std::string* message = nullptr) {
  // The program name fills the first slot, where a C program finds it in argv; the caller's
  // arguments follow from index 1.
  args.insert(args.begin(), "stockwright");
  std::string text;
  ParseOutcome outcome =
      ParseCommandLine(static_cast<int>(args.size()), args.data(), options, text);
  // The text is collected on every call but copied out only when asked for, so tests that look at
  // the outcome alone can leave the pointer off.
  if (message != nullptr) *message = text;
  return outcome;
}

TEST(CommandLine, OptionsAreTakenOutOfTheParameters) {
  PlatformOptions o;
  ASSERT_EQ(Parse({"CUSTOM", "--headless", "--keys=k.txt", "\\NEW\\DATA\\", "--today=2026-12-22",
                   "--time=13:05:09", "--adapter=mono", "--root=/tmp/r", "--lpt2=/dev/null",
                   "--snap-dir=snaps", "--graphics=sixel", "--quick", "--no-mouse"},
                  o),
            ParseOutcome::Run);
  EXPECT_TRUE(o.Headless);
  EXPECT_EQ(o.KeysFile, "k.txt");
  EXPECT_EQ(o.SnapDir, "snaps");
  // The two words without dashes keep their order although options stand between and after them.
  // The backslashes in the second one arrive unchanged.
  ASSERT_EQ(o.Parameters.size(), 2u);
  EXPECT_EQ(o.Parameters[0], "CUSTOM");
  EXPECT_EQ(o.Parameters[1], "\\NEW\\DATA\\");
  EXPECT_TRUE(o.HasToday);
  // Packing the three fields into one number lets a single comparison cover them: 2026 * 10000 +
  // 12 * 100 + 22 is 20261222. The time below works the same way, 13:05:09 giving 130509.
  EXPECT_EQ(o.TodayYear * 10000 + o.TodayMonth * 100 + o.TodayDay, 20261222);
  EXPECT_EQ(o.TimeHour * 10000 + o.TimeMinute * 100 + o.TimeSecond, 130509);
  EXPECT_EQ(o.DisplayAdapter, platform::Adapter::Mono);
  EXPECT_EQ(o.Root, "/tmp/r");
  // The array counts from zero while the option names count from one, so --lpt2 lands at index 1.
  EXPECT_EQ(o.Lpt[1], "/dev/null");
  EXPECT_EQ(o.Graphics, platform::GraphicsChoice::Sixel);
  EXPECT_TRUE(o.NoMouse);
  EXPECT_FALSE(o.TimeSaver);
  EXPECT_TRUE(o.Quick);

  // --timesaver is refused together with --headless, so it cannot join the long command line above
  // and gets one of its own.
  PlatformOptions t;
  ASSERT_EQ(Parse({"--timesaver", "--today=2026-12-22"}, t), ParseOutcome::Run);
  EXPECT_TRUE(t.TimeSaver);
  EXPECT_TRUE(t.HasToday);
  EXPECT_FALSE(t.Quick);

  // --create and --dry-run are accepted only beside --import-prices, which in turn cannot share a
  // line with --headless or --timesaver. The "-" for standard input is stored as given.
  PlatformOptions i;
  ASSERT_EQ(Parse({"--import-prices=-", "--create", "--dry-run"}, i), ParseOutcome::Run);
  EXPECT_EQ(i.ImportPrices, "-");
  EXPECT_TRUE(i.Create);
  EXPECT_TRUE(i.DryRun);
}

TEST(CommandLine, GraphicsFormsByName) {
  using platform::GraphicsChoice;
  // Each spelling is paired with its value. The "auto" row alone could not show that the option
  // was read, since Auto is also the result without any option, as the end of the test checks.
  const std::pair<const char*, GraphicsChoice> cases[] = {
      {"--graphics=auto", GraphicsChoice::Auto},       {"--graphics=kitty", GraphicsChoice::Kitty},
      {"--graphics=sixel", GraphicsChoice::Sixel},     {"--graphics=iterm", GraphicsChoice::Iterm},
      {"--graphics=symbols", GraphicsChoice::Symbols},
  };
  for (const auto& [arg, choice] : cases) {
    PlatformOptions o;
    ASSERT_EQ(Parse({arg}, o), ParseOutcome::Run) << arg;
    EXPECT_EQ(o.Graphics, choice) << arg;
  }
  PlatformOptions o;
  ASSERT_EQ(Parse({}, o), ParseOutcome::Run);
  EXPECT_EQ(o.Graphics, GraphicsChoice::Auto);
}

TEST(CommandLine, BadOptionsAreRefused) {
  // Only the outcome is checked here, while the exact reasons are matched in a later test. The
  // rows cover unknown names, a missing partner (--headless without --keys and the reverse), empty
  // values, a value on an option that takes none, and near misses such as a one-digit hour or a
  // day that February lacks.
  const std::vector<std::vector<const char*>> cases = {
      {"--bogus"},
      {"--headless"},
      {"--keys=x"},
      {"--headless", "--keys="},
      {"--today=2026-02-30"},
      {"--today=26-12-22"},
      {"--time=24:00:00"},
      {"--time=9:00:00"},
      {"--adapter=hercules"},
      {"--graphics=ascii"},
      {"--graphics="},
      {"--graphics"},
      {"--root="},
      {"--lpt4=x"},
      {"--help=yes"},
      {"--timesaver=yes"},
      {"--quick=yes"},
      {"--timesaver", "--headless", "--keys=k.txt"},
  };
  for (const auto& c : cases) {
    PlatformOptions o;
    EXPECT_EQ(Parse(c, o), ParseOutcome::BadUsage) << c[0];
  }
}

TEST(CommandLine, HelpAndVersionPrintInLongAndShortForm) {
  PlatformOptions o;
  std::string help, version;
  // The long forms run first because their texts serve as the expected output for the short forms
  // below.
  ASSERT_EQ(Parse({"--help"}, o, &help), ParseOutcome::PrintedAndExit);
  ASSERT_EQ(Parse({"--version"}, o, &version), ParseOutcome::PrintedAndExit);
  EXPECT_EQ(help.rfind("usage: stockwright", 0), 0u) << help;
  EXPECT_NE(help.find("-h, --help"), std::string::npos) << help;
  EXPECT_NE(help.find("--timesaver"), std::string::npos) << help;
  EXPECT_NE(platform::UsageLine().find("[--timesaver]"), std::string::npos);
  EXPECT_NE(help.find("-V, --version"), std::string::npos) << help;
  EXPECT_EQ(version, "Stockwright Version 2.01s\n");

  // The short forms print the same, wherever they stand; other single-dash
  // words stay the program's own parameters.
  struct Case {
    std::vector<const char*> Args;
    // A reference, so each row compares with the text captured above. Those strings must be filled
    // before the table is used and must live as long as it does.
    const std::string& Printed;
  } cases[] = {
      {{"-h"}, help},
      {{"-V"}, version},
      {{"CUSTOM", "-h"}, help},
      {{"--adapter=ega", "-V", "--bogus"}, version},
  };
  for (const Case& c : cases) {
    std::string message;
    // In the last row --bogus stands after -V and is not refused: the option that prints and exits
    // settles the outcome before the unknown one counts.
    EXPECT_EQ(Parse(c.Args, o, &message), ParseOutcome::PrintedAndExit) << c.Args.back();
    EXPECT_EQ(message, c.Printed) << c.Args.back();
  }
  // The same object has already been through the "CUSTOM" row, so the exact comparison below also
  // demands that no earlier parameter is left behind. Case matters as well: "-v" is a parameter,
  // "-V" an option.
  ASSERT_EQ(Parse({"-v", "-x"}, o), ParseOutcome::Run);
  EXPECT_EQ(o.Parameters, (std::vector<std::string>{"-v", "-x"}));
}

// The texts --help, the usage line and the refusals print, exactly.
TEST(CommandLine, HelpUsageAndRefusalsAreExact) {
  // This one string serves three checks: UsageLine returns it, the help text begins with it, and
  // each refusal ends with it. A new option in the usage line has to be added here too.
  const std::string usage =
      "usage: stockwright [PARAMETERS] [--headless --keys=FILE [--snap-dir=DIR]] "
      "[--today=YYYY-MM-DD] [--time=HH:MM:SS] [--adapter=vga|ega|cga|mono] "
      "[--graphics=auto|kitty|sixel|iterm|symbols] [--root=DIR] [--lpt1=PATH] [--lpt2=PATH] "
      "[--lpt3=PATH] [--quick] [--no-mouse] [--timesaver] [--export=NAME] "
      "[--chart=NAME --png=FILE [--from=YYYY-MM-DD] [--to=YYYY-MM-DD] [--scale=N]] "
      "[--import-prices=FILE [--dry-run] [--create]] [--list-shares] [-h|--help] [-V|--version]";
  EXPECT_EQ(platform::UsageLine(), usage);
  PlatformOptions o;
  std::string help;
  ASSERT_EQ(Parse({"--help"}, o, &help), ParseOutcome::PrintedAndExit);
  // The pieces join into one string, so each printed line needs its own line break. The --from
  // entry is cut inside a line: "dialog " and "proposes)" print as one, and the space at the cut
  // must stay.
  EXPECT_EQ(help,
            usage +
                "\n"
                "  PARAMETERS         the program's own: a first one starting with C runs the\n"
                "                     emergency customisation, a second one is a data directory\n"
                "  --headless         run from a key script instead of the terminal\n"
                "  --keys=FILE        headless: the key script (- = standard input)\n"
                "  --snap-dir=DIR     headless: where <snap NAME> writes (default: here)\n"
                "  --today=YYYY-MM-DD the system date the program sees\n"
                "  --time=HH:MM:SS    the time of day at start (headless default 09:00:00)\n"
                "  --adapter=KIND     vga (default), ega, cga or mono\n"
                "  --graphics=FORM    how graphics reach the terminal: auto (ask it, the\n"
                "                     default), kitty, sixel, iterm or symbols\n"
                "  --root=DIR         the folder DOS absolute paths lie under (default: here)\n"
                "  --lpt1=PATH        where printer port output goes (also --lpt2, --lpt3): a\n"
                "                     file (appended), a device, or |COMMAND to pipe each dump\n"
                "                     to a command, for example '|lp -d laser -o raw'\n"
                "  --quick            straight to the main menu and out at its Exit, without the\n"
                "                     Info screens and the title\n"
                "  --no-mouse         leave the mouse to the terminal (no wheel or clicks)\n"
                "  --timesaver        scan the roster for new signals without a screen, print\n"
                "                     them and the count on standard output, and exit\n"
                "  --export=NAME      print a share's history as CSV on standard output\n"
                "  --chart=NAME       draw a share's chart as the Analyse screen would and write\n"
                "                     it as PNG to --png's FILE (- = standard output)\n"
                "  --png=FILE         chart: the picture's file (- = standard output)\n"
                "  --from=YYYY-MM-DD  chart: the first day (default: as the date dialog "
                "proposes)\n"
                "  --to=YYYY-MM-DD    chart: the last day (default: as the date dialog proposes)\n"
                "  --scale=N          chart: enlarge by whole pixels, 1 (default) to 8\n"
                "  --import-prices=FILE\n"
                "                     put a CSV file's closing prices into the weeks cache's\n"
                "                     current week and the share files, print a line per share\n"
                "                     and a total, and exit; FILE (- = standard input) has Date,\n"
                "                     Name (or Share, Symbol, Ticker) and Close (or Adj Close)\n"
                "                     columns, dates YYYY-MM-DD or DD/MM/YYYY\n"
                "  --dry-run          with --import-prices: print the same, write nothing\n"
                "  --create           with --import-prices: add shares not on the roster\n"
                "  --list-shares      print the names of the share list's files, one a line (for\n"
                "                     the shell's completion), and exit\n"
                "  -h, --help         print this and exit\n"
                "  -V, --version      print the version and exit\n");

  // The reasons show how a value is quoted back. A bare --today or --graphics counts as an empty
  // value and prints as ''. A value on an option that takes none makes the whole argument unknown,
  // so --headless=yes is refused under that full spelling.
  struct Case {
    std::vector<const char*> Args;
    const char* Reason;
  } cases[] = {
      {{"--bogus=1"}, "unknown option --bogus=1"},
      {{"--headless=yes"}, "unknown option --headless=yes"},
      {{"--headless"}, "--headless needs --keys=FILE"},
      {{"--keys=k"}, "--keys is for --headless only"},
      {{"--snap-dir=s"}, "--snap-dir is for --headless only"},
      {{"--headless", "--keys="}, "--keys needs a file name"},
      {{"--snap-dir"}, "--snap-dir needs a folder"},
      {{"--export="}, "--export needs a share name"},
      {{"--root"}, "--root needs a folder"},
      {{"--lpt3="}, "--lpt3 needs a path"},
      {{"--today=1979-12-31"},
       "--today needs a date YYYY-MM-DD between 1980 and 2099, not '1979-12-31'"},
      {{"--today"}, "--today needs a date YYYY-MM-DD between 1980 and 2099, not ''"},
      {{"--time=12:60:00"}, "--time needs a time HH:MM:SS, not '12:60:00'"},
      {{"--adapter=hercules"}, "--adapter must be vga, ega, cga or mono, not 'hercules'"},
      {{"--graphics"}, "--graphics must be auto, kitty, sixel, iterm or symbols, not ''"},
      {{"--timesaver", "--headless", "--keys=k"},
       "--timesaver runs without a screen: leave out --headless"},
      {{"--export=A", "--timesaver"},
       "--export runs on its own: leave out --headless and --timesaver"},
      {{"--export=A", "--headless", "--keys=k"},
       "--export runs on its own: leave out --headless and --timesaver"},
      {{"--chart=A"}, "--chart needs --png=FILE"},
      {{"--png=a.png"}, "--png is for --chart only"},
      {{"--chart=A", "--png=a.png", "--export=B"},
       "--chart runs on its own: leave out --headless, --timesaver and --export"},
      {{"--chart=A", "--png=a.png", "--scale=9"},
       "--scale needs a whole number from 1 to 8, not '9'"},
      {{"--chart=A", "--png=a.png", "--to=2049-09-17"},
       "--to needs a date YYYY-MM-DD from 1960-01-01 to 2049-09-16, not '2049-09-17'"},
      {{"--chart=A", "--png=a.png", "--from=2026-03-02", "--to=2026-03-02"},
       "--from must be a day before --to"},
      {{"--chart=A", "--png=a.png", "--adapter=mono"},
       "--chart draws on a graphics adapter: --adapter=vga, ega or cga, not mono"},
      {{"--import-prices="}, "--import-prices needs a CSV file (- = standard input)"},
      {{"--dry-run"}, "--dry-run is for --import-prices only"},
      {{"--create", "--export=A"}, "--create is for --import-prices only"},
      {{"--import-prices=p.csv", "--export=A"},
       "--import-prices runs on its own: leave out --headless, --timesaver, --export and --chart"},
      {{"--timesaver", "--import-prices=-", "--dry-run"},
       "--import-prices runs on its own: leave out --headless, --timesaver, --export and --chart"},
      {{"--import-prices=p.csv", "--chart=A", "--png=a.png"},
       "--import-prices runs on its own: leave out --headless, --timesaver, --export and --chart"},
      {{"--list-shares", "--export=A"},
       "--list-shares runs on its own: leave out --headless, --timesaver, --export, --chart and "
       "--import-prices"},
      // With several faults the first check in turn speaks: what a mode
      // needs, then modes together, then options outside their mode.
      {{"--timesaver", "--headless"}, "--headless needs --keys=FILE"},
      {{"--export=A", "--timesaver", "--snap-dir=s"},
       "--export runs on its own: leave out --headless and --timesaver"},
  };
  for (const Case& c : cases) {
    std::string message;
    EXPECT_EQ(Parse(c.Args, o, &message), ParseOutcome::BadUsage) << c.Reason;
    // The whole message is compared: program name, reason, line break, usage. Unlike in the help
    // text, no line break follows the usage line here.
    EXPECT_EQ(message, "stockwright: " + std::string(c.Reason) + "\n" + usage);
  }
}

TEST(CommandLine, DatesAtTheEdgesOfTheRange) {
  // The rows take both ends of 1980 to 2099 and the day just outside each. 2024 and 2000 have a 29
  // February and 2023 does not; 2000 is a leap year although it ends a century, because 400
  // divides it. The rest try a day past the end of April, a zero month or day, a stray letter and
  // the wrong separator.
  const std::pair<const char*, bool> cases[] = {
      {"--today=1980-01-01", true},  {"--today=1979-12-31", false}, {"--today=2099-12-31", true},
      {"--today=2100-01-01", false}, {"--today=2024-02-29", true},  {"--today=2023-02-29", false},
      {"--today=2000-02-29", true},  {"--today=2026-04-31", false}, {"--today=2026-00-10", false},
      {"--today=2026-12-00", false}, {"--today=2026-12-1x", false}, {"--today=2026/12/10", false},
  };
  for (const auto& [arg, accepted] : cases) {
    PlatformOptions o;
    EXPECT_EQ(Parse({arg}, o), accepted ? ParseOutcome::Run : ParseOutcome::BadUsage) << arg;
    // A refused date must leave HasToday false, so nobody takes a half-read date for a chosen one.
    EXPECT_EQ(o.HasToday, accepted) << arg;
  }
  PlatformOptions o;
  ASSERT_EQ(Parse({"--today=1980-01-01"}, o), ParseOutcome::Run);
  EXPECT_EQ(o.TodayYear * 10000 + o.TodayMonth * 100 + o.TodayDay, 19800101);
}

// The chart's days lie where day numbers can name them, its scale is a
// whole number of pixels, and its first day comes before its last.
TEST(CommandLine, ChartDaysAndScaleAtTheEdges) {
  // Besides both ends of the date range, the rows pin the order of the days: 29 February to 1
  // March 2024 is accepted and the reverse refused. The scale takes a single digit from 1 to 8, so
  // "02" is refused although its value would fit.
  const std::pair<std::vector<const char*>, bool> cases[] = {
      {{"--from=1960-01-01"}, true},
      {{"--from=1959-12-31"}, false},
      {{"--to=2049-09-16"}, true},
      {{"--to=2049-09-17"}, false},
      {{"--from=2024-02-29", "--to=2024-03-01"}, true},
      {{"--from=2024-03-01", "--to=2024-02-29"}, false},
      {{"--from=2023-02-29"}, false},
      {{"--scale=1"}, true},
      {{"--scale=8"}, true},
      {{"--scale=0"}, false},
      {{"--scale=9"}, false},
      {{"--scale=10"}, false},
      {{"--scale=02"}, false},
      {{"--scale=x"}, false},
      {{"--scale="}, false},
  };
  for (const auto& [extra, accepted] : cases) {
    // The chart options are refused without --chart, and --chart without --png, so both lead every
    // line. What remains to decide the outcome is the row's own argument.
    std::vector<const char*> args = {"--chart=A", "--png=-"};
    args.insert(args.end(), extra.begin(), extra.end());
    PlatformOptions o;
    EXPECT_EQ(Parse(args, o), accepted ? ParseOutcome::Run : ParseOutcome::BadUsage)
        << extra.back();
  }
  PlatformOptions o;
  ASSERT_EQ(Parse({"--chart=kestrel", "--png=-", "--from=2026-02-28", "--scale=3"}, o),
            ParseOutcome::Run);
  EXPECT_EQ(o.Chart, "kestrel");
  EXPECT_EQ(o.ChartPng, "-");
  EXPECT_EQ(o.ChartFrom, (platform::OptionDate{2026, 2, 28}));
  // A last day that was not given stays unset and is not filled in by the parser, so later code
  // can tell a chosen day from a missing one.
  EXPECT_FALSE(o.ChartTo.has_value());
  EXPECT_EQ(o.ChartScale, 3);
  // The object still holds a scale of 3 from the parse before. Getting 1 here shows that an option
  // left out returns to its default.
  ASSERT_EQ(Parse({"--chart=kestrel", "--png=k.png"}, o), ParseOutcome::Run);
  EXPECT_EQ(o.ChartScale, 1);
}

// Every row of the options table parses with a value of its kind (and the
// options it needs), and every check between rows refuses what it names.
TEST(CommandLine, EveryOptionParsesAndEveryConflictIsRefused) {
  using platform::ArgKind;
  using platform::OptionRow;
  // Returns a reference into the table, so the table must outlive the call. An unknown name marks
  // the test as failed but does not stop it. The first row is returned then because the function
  // has to refer to some row.
  const auto find = [](std::string_view name) -> const OptionRow& {
    for (const OptionRow& row : platform::OptionTable())
      if (row.Name == name) return row;
    ADD_FAILURE() << "no option " << name;
    return platform::OptionTable().front();
  };
  // Owns the strings that run builds. The argument list points into them, so this must not change
  // between filling and parsing.
  std::vector<std::string> storage;
  // Builds valid arguments for a row from its kind. Most kinds give one, but a choice gives one
  // for each permitted value, so that all of them get tried. Names are used as the table holds
  // them, with nothing put in front. The callers that take the first entry need at least one, so a
  // choice row must list a value and a new kind needs a case here.
  const auto args = [&](const OptionRow& row) {
    std::vector<std::string> out;
    switch (row.Arg) {
      case ArgKind::None:
        out.push_back(std::string(row.Name));
        break;
      case ArgKind::Text:
        out.push_back(std::string(row.Name) + "=x");
        break;
      case ArgKind::Date:
        out.push_back(std::string(row.Name) + "=2000-02-29");
        break;
      case ArgKind::Time:
        out.push_back(std::string(row.Name) + "=23:59:59");
        break;
      case ArgKind::Number:
        out.push_back(std::string(row.Name) + "=2");
        break;
      case ArgKind::Choice:
        for (std::string_view choice : row.Choices)
          out.push_back(std::string(row.Name) + "=" + std::string(choice));
        break;
    }
    return out;
  };
  // A command line of the given options, each with its first value.
  const auto run = [&](std::vector<const OptionRow*> rows) {
    std::vector<const char*> argv;
    storage.clear();
    storage.reserve(rows.size());
    for (const OptionRow* row : rows) storage.push_back(args(*row).front());
    // Pointers are taken only once all strings are in place. A growing vector moves its strings,
    // and a short string can keep its characters inside the object, so an earlier pointer could be
    // left dangling.
    for (const std::string& a : storage) argv.push_back(a.c_str());
    PlatformOptions o;
    return Parse(argv, o);
  };
  // The options a row cannot go without.
  const auto withCompanions = [&](const OptionRow& row) {
    // Follows the links one step beyond the row: what it requires, the mode it belongs to, and
    // what that mode requires. For --snap-dir, which belongs to --headless, that means --headless
    // and also --keys.
    std::vector<const OptionRow*> rows = {&row};
    if (!row.Requires.empty()) rows.push_back(&find(row.Requires));
    if (!row.OnlyWith.empty()) {
      const OptionRow& mode = find(row.OnlyWith);
      rows.push_back(&mode);
      // The mode may require the very row being completed, as --headless does with --keys. Leaving
      // it out then keeps the option from appearing twice.
      if (!mode.Requires.empty() && mode.Requires != row.Name) rows.push_back(&find(mode.Requires));
    }
    return rows;
  };

  for (const OptionRow& row : platform::OptionTable()) {
    // Rows that end the run, such as help and version, print and exit even when well formed, so
    // the expected outcome comes from the row and not from a fixed value.
    const ParseOutcome expected =
        row.Ends == platform::OptionEnd::No ? ParseOutcome::Run : ParseOutcome::PrintedAndExit;
    for (const std::string& arg : args(row)) {
      std::vector<const char*> argv = {arg.c_str()};
      std::vector<std::string> more;
      // The row itself is skipped because the loop already supplies its argument in each spelling.
      // Its companions are needed with one value only.
      for (const OptionRow* other : withCompanions(row))
        if (other != &row) more.push_back(args(*other).front());
      // Runs after the list is complete, since adding further strings could move those already
      // pointed to.
      for (const std::string& m : more) argv.push_back(m.c_str());
      PlatformOptions o;
      EXPECT_EQ(Parse(argv, o), expected) << arg;
    }
    // The reverse check: a row that depends on another option must be refused when it stands
    // alone.
    if (!row.Requires.empty() || !row.OnlyWith.empty()) {
      EXPECT_EQ(run({&row}), ParseOutcome::BadUsage) << row.Name;
    }
    for (std::string_view excluded : row.Excludes) {
      // Both sides bring along what they need, so a missing companion cannot be the cause of the
      // refusal. For --chart against --export the line also holds --png, which leaves the clash
      // itself to be refused.
      std::vector<const OptionRow*> rows = withCompanions(row);
      for (const OptionRow* other : withCompanions(find(excluded))) rows.push_back(other);
      EXPECT_EQ(run(rows), ParseOutcome::BadUsage) << row.Name << " with " << excluded;
    }
  }
}

}  // namespace
