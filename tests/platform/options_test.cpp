#include "platform/options.h"

#include <gtest/gtest.h>

namespace {

using platform::ParseCommandLine;
using platform::ParseOutcome;
using platform::PlatformOptions;

ParseOutcome Parse(std::vector<const char*> args, PlatformOptions& options) {
  args.insert(args.begin(), "stockwright");
  std::string message;
  return ParseCommandLine(static_cast<int>(args.size()), args.data(), options, message);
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
  ASSERT_EQ(o.Parameters.size(), 2u);
  EXPECT_EQ(o.Parameters[0], "CUSTOM");
  EXPECT_EQ(o.Parameters[1], "\\NEW\\DATA\\");
  EXPECT_TRUE(o.HasToday);
  EXPECT_EQ(o.TodayYear * 10000 + o.TodayMonth * 100 + o.TodayDay, 20261222);
  EXPECT_EQ(o.TimeHour * 10000 + o.TimeMinute * 100 + o.TimeSecond, 130509);
  EXPECT_EQ(o.DisplayAdapter, platform::Adapter::Mono);
  EXPECT_EQ(o.Root, "/tmp/r");
  EXPECT_EQ(o.Lpt[1], "/dev/null");
  EXPECT_EQ(o.Graphics, platform::GraphicsChoice::Sixel);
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
  };
  for (const auto& c : cases) {
    PlatformOptions o;
    EXPECT_EQ(Parse(c, o), ParseOutcome::BadUsage) << c[0];
  }
}

TEST(CommandLine, HelpAndVersionPrint) {
  PlatformOptions o;
  EXPECT_EQ(Parse({"--help"}, o), ParseOutcome::PrintedAndExit);
  EXPECT_EQ(Parse({"--version"}, o), ParseOutcome::PrintedAndExit);
}

}  // namespace
