/*
 * Runs the command line parser on lists of arguments and checks the outcome together with the
 * options it filled in. Parse puts the program name in front, as a real argument vector has it,
 * and hands back the printed text when a test asks for it. The tests cover accepted options,
 * refused ones, and the help and version texts in both their forms.
 */
#include "platform/options.h"

#include <gtest/gtest.h>

namespace {

using platform::ParseCommandLine;
using platform::ParseOutcome;
using platform::PlatformOptions;

// args is taken by value because the program name is inserted into it. The parser gets its own
// text to fill every time; message is optional and receives a copy.
ParseOutcome Parse(std::vector<const char*> args, PlatformOptions& options,
                   std::string* message = nullptr) {
  args.insert(args.begin(), "stockwright");
  std::string text;
  ParseOutcome outcome =
      ParseCommandLine(static_cast<int>(args.size()), args.data(), options, text);
  if (message != nullptr) *message = text;
  return outcome;
}

TEST(CommandLine, OptionsAreTakenOutOfTheParameters) {
  PlatformOptions o;
  ASSERT_EQ(Parse({"CUSTOM", "--headless", "--keys=k.txt", "\\NEW\\DATA\\", "--today=2026-12-22",
                   "--time=13:05:09", "--adapter=mono", "--root=/tmp/r", "--lpt2=/dev/null",
                   "--snap-dir=snaps", "--graphics=sixel"},
                  o),
            ParseOutcome::Run);
  EXPECT_TRUE(o.Headless);
  EXPECT_EQ(o.KeysFile, "k.txt");
  EXPECT_EQ(o.SnapDir, "snaps");
  // The words that are not options stay in their given order, though options stood before and
  // between them.
  ASSERT_EQ(o.Parameters.size(), 2u);
  EXPECT_EQ(o.Parameters[0], "CUSTOM");
  EXPECT_EQ(o.Parameters[1], "\\NEW\\DATA\\");
  EXPECT_TRUE(o.HasToday);
  // The date is packed into one number: 2026 * 10000 + 12 * 100 + 22 = 20261222. The time below
  // works the same way, 13:05:09 becoming 130509.
  EXPECT_EQ(o.TodayYear * 10000 + o.TodayMonth * 100 + o.TodayDay, 20261222);
  EXPECT_EQ(o.TimeHour * 10000 + o.TimeMinute * 100 + o.TimeSecond, 130509);
  EXPECT_EQ(o.DisplayAdapter, platform::Adapter::Mono);
  EXPECT_EQ(o.Root, "/tmp/r");
  // The printers count from 1 on the command line and from 0 in the array, so --lpt2 fills Lpt[1].
  EXPECT_EQ(o.Lpt[1], "/dev/null");
  EXPECT_EQ(o.Graphics, platform::GraphicsChoice::Sixel);
  EXPECT_FALSE(o.TimeSaver);

  PlatformOptions t;
  ASSERT_EQ(Parse({"--timesaver", "--today=2026-12-22"}, t), ParseOutcome::Run);
  EXPECT_TRUE(t.TimeSaver);
  EXPECT_TRUE(t.HasToday);
}

TEST(CommandLine, GraphicsFormsByName) {
  using platform::GraphicsChoice;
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
  // Refusals come from single values and from combinations. --headless and --keys need each other,
  // and --timesaver does not go with them. February 30 is no calendar day, hour 24 is out of
  // range, and "9:00:00" lacks a digit. --help and --timesaver take no value, while --graphics
  // must have one.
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
      {"--timesaver", "--headless", "--keys=k.txt"},
  };
  for (const auto& c : cases) {
    // Fresh options for each case, so that --headless from one line cannot make up for its absence
    // beside --keys in the next.
    PlatformOptions o;
    EXPECT_EQ(Parse(c, o), ParseOutcome::BadUsage) << c[0];
  }
}

TEST(CommandLine, HelpAndVersionPrintInLongAndShortForm) {
  PlatformOptions o;
  std::string help, version;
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
    // Refers to help or version above, which are filled before the table is built and outlive it,
    // so each short form is compared with the complete text of its long form.
    const std::string& Printed;
  } cases[] = {
      {{"-h"}, help},
      {{"-V"}, version},
      {{"CUSTOM", "-h"}, help},
      {{"--adapter=ega", "-V", "--bogus"}, version},
  };
  for (const Case& c : cases) {
    std::string message;
    // An unknown option after -V does not turn the call into bad usage, nor does a parameter
    // before -h keep the help from being printed.
    EXPECT_EQ(Parse(c.Args, o, &message), ParseOutcome::PrintedAndExit) << c.Args.back();
    EXPECT_EQ(message, c.Printed) << c.Args.back();
  }
  // Case matters: -V prints the version, but -v is a parameter. The options object was already
  // used in the parses above, so the exact comparison also shows that nothing from them is left in
  // Parameters.
  ASSERT_EQ(Parse({"-v", "-x"}, o), ParseOutcome::Run);
  EXPECT_EQ(o.Parameters, (std::vector<std::string>{"-v", "-x"}));
}

}  // namespace
