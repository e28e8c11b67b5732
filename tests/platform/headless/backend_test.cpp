/*
 * Plays key scripts against the headless backend and checks when keys arrive, how its clock moves
 * and which snapshot files it writes. The clock is simulated: in these tests it moves through
 * Delay, or when a blocking read jumps ahead to a timed key, so times can be compared to the
 * millisecond. Each test starts a backend with a script, then reads keys, delays or changes the
 * screen, and looks at the files left in its temporary folder. Cases that end the program run in a
 * child process, and the parent checks its exit code and output.
 */
#include "platform/headless/backend.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/console.h"
#include "platform/dos/clock.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/video.h"

namespace {

using platform::Delay;
using platform::KeyPressed;
using platform::ReadKey;

// Owns one temporary folder per test, created in SetUp and removed with its contents in TearDown.
// Snapshots go there unless Start is given another folder.
class Headless : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so it needs a writable string; afterwards
    // the string is the folder's real name.
    std::string pattern = (std::filesystem::temp_directory_path() / "headless_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  void Start(const std::string& script, const std::string& snapDir = {}) {
    platform::PlatformOptions options;
    options.SnapDir = snapDir.empty() ? dir_ : snapDir;
    platform::StartTestMachine(script, options);
  }
  static std::int64_t Now() { return platform::ActiveBackend().ElapsedMs(); }
  // Marks the screen by changing its first character, which is also the first character of a text
  // snapshot. That tells a test at which moment the snapshot was taken.
  static void Show(char c) { platform::gVideo.Text[0] = static_cast<std::uint8_t>(c); }

  bool Exists(const std::string& file) const { return std::filesystem::exists(dir_ + "/" + file); }
  std::string Read(const std::string& file) const {
    std::ifstream in(dir_ + "/" + file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string dir_;
};

TEST_F(Headless, UntimedKeysArriveOnlyOnABlockingRead) {
  Start("a<wait 100>b");
  EXPECT_FALSE(KeyPressed());
  Delay(1000);
  // The untimed 'a' holds back the timed 'b' until a read takes it.
  EXPECT_FALSE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_EQ(Now(), 1000);
  EXPECT_FALSE(KeyPressed());
  // 'a' was taken at 1000 ms and the wait of 100 counts from there, so 'b' is still missing at
  // 1099 and there at 1100.
  Delay(99);
  EXPECT_FALSE(KeyPressed());
  Delay(1);
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'b');
  EXPECT_EQ(Now(), 1100);
}

TEST_F(Headless, TimedKeysArriveInTheMiddleOfADelay) {
  // Each wait counts from the moment the previous key arrived (500, 900, 1300).
  Start("<wait 500>x<wait 400>y<wait 400>z");
  Delay(400);
  EXPECT_FALSE(KeyPressed());
  // The clock now stands at 1000, past x at 500 and y at 900, while z is not due until 1300.
  Delay(600);
  EXPECT_TRUE(KeyPressed());
  EXPECT_TRUE(KeyPressed());  // asking again changes nothing
  EXPECT_EQ(Now(), 1000);
  EXPECT_EQ(ReadKey(), 'x');
  EXPECT_EQ(ReadKey(), 'y');
  EXPECT_FALSE(KeyPressed());
  EXPECT_EQ(Now(), 1000);
  Delay(300);
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'z');
}

TEST_F(Headless, BlockingReadMovesTheClockOnToTheNextTimedKey) {
  Start("<wait 1500>a<wait 250>b");
  platform::DosTime t{};
  platform::GetTime(t);
  // Packs the time into one decimal number, so 9000000 is 9:00:00.00. After the 1500 ms wait it is
  // 9:00:01.50, or 9000150.
  EXPECT_EQ(t.Hour * 1000000 + t.Minute * 10000 + t.Second * 100 + t.Hundredths, 9000000);
  EXPECT_EQ(ReadKey(), 'a');
  platform::GetTime(t);
  EXPECT_EQ(t.Hour * 1000000 + t.Minute * 10000 + t.Second * 100 + t.Hundredths, 9000150);
  Delay(100);
  // The read starts at 1600 and moves the clock only the remaining 150 ms, to 1750. Another 300
  // make 2050 ms, which is 2.05 seconds, or 205 hundredths.
  EXPECT_EQ(ReadKey(), 'b');  // due 250 ms after 'a'
  EXPECT_EQ(Now(), 1750);
  Delay(300);
  platform::GetTime(t);
  EXPECT_EQ(t.Second * 100 + t.Hundredths, 205);
}

TEST_F(Headless, GroupKeysAreAllWaitingAfterTheFirstRead) {
  Start("{ab<Enter>}<wait 0>c d");
  EXPECT_FALSE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'b');
  EXPECT_EQ(ReadKey(), 13);
  // <wait 0> typed 'c' at the group's moment; the untimed 'd' is not there yet.
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'c');
  EXPECT_FALSE(KeyPressed());
  // The blank before 'd' in the script is not a key, or it would be read here.
  EXPECT_EQ(ReadKey(), 'd');
  EXPECT_EQ(Now(), 0);
}

TEST_F(Headless, ExtendedKeysReadAsZeroThenTheirCode) {
  Start("<F1><Alt-X><Ctrl-PgUp>x");
  // Six of the seven values come from three special keys, each taking two reads: the 0 first, then
  // the code.
  const int expected[] = {0, 59, 0, 45, 0, 132, 'x'};
  for (int code : expected) EXPECT_EQ(ReadKey(), code);
}

TEST_F(Headless, UntimedSnapWaitsForABlockingReadWithAnEmptyTypeAhead) {
  Start("{ab}<snap X>c");
  Show('P');
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_EQ(ReadKey(), 'b');  // still from the type-ahead: no snapshot yet
  EXPECT_FALSE(Exists("X.txt"));
  Show('Q');
  // This read finds the type-ahead empty, so the snapshot is taken before 'c' arrives and shows
  // the 'Q' now on the screen.
  EXPECT_EQ(ReadKey(), 'c');
  const std::string text = Read("X.txt");
  EXPECT_EQ(text.substr(0, 1), "Q");
  EXPECT_NE(text.find("\ncursor "), std::string::npos);
  EXPECT_EQ(Read("X.attr").size(), 25u * 161u);
}

TEST_F(Headless, TimedSnapCatchesTheScreenDuringADelay) {
  Start("<wait 500><snap mid>");
  Show('A');
  Delay(400);
  EXPECT_FALSE(Exists("mid.txt"));
  Show('B');
  // Crosses the 500 ms mark from 400 to 600, so the snapshot is taken within this call, while 'B'
  // is showing.
  Delay(200);
  Show('C');
  EXPECT_EQ(Read("mid.txt").substr(0, 1), "B");
  EXPECT_TRUE(Exists("mid.attr"));
}

// A global, because the writer is a plain function and has no fixture to record into.
std::string gWritten;

// Stands in for a graphics snapshot: notes the names and accepts only "g".
bool RecordingWriter(const std::string&, const std::string& name) {
  gWritten += name + ";";
  return name == "g";
}

TEST_F(Headless, InstalledSnapshotWriterReplacesTheTextOne) {
  Start("<snap g><snap g>x");
  gWritten.clear();
  platform::SetSnapshotWriter(RecordingWriter);
  EXPECT_EQ(ReadKey(), 'x');
  EXPECT_EQ(gWritten, "g;g;");
  EXPECT_FALSE(Exists("g.txt"));
  // A new backend starts in text mode again.
  Start("<snap back>x");
  EXPECT_EQ(ReadKey(), 'x');
  EXPECT_TRUE(Exists("back.txt"));
  // Unchanged, so the new backend did not call the old writer.
  EXPECT_EQ(gWritten, "g;g;");
}

TEST_F(Headless, BellIsCounted) {
  Start("");
  platform::Bell();
  // A bell character in written text counts like a call to Bell, which makes two. Starting again
  // sets the count back to 0.
  platform::Write("\a", 0x07);
  EXPECT_EQ(platform::HeadlessBellCount(), 2);
  Start("");
  EXPECT_EQ(platform::HeadlessBellCount(), 0);
}

using HeadlessDeathTest = Headless;

TEST_F(HeadlessDeathTest, UsedUpScriptWritesEndAndExitsWith99) {
  EXPECT_EXIT(
      {
        Start("a");
        ReadKey();
        Show('Z');
        ReadKey();
      },
      ::testing::ExitedWithCode(99), "");
  // The child process wrote this file into the folder it shares with the test. It shows 'Z', the
  // screen at the moment the second read found no more keys.
  EXPECT_EQ(Read("end.txt").substr(0, 1), "Z");
}

TEST_F(HeadlessDeathTest, SnapshotThatCannotBeWrittenEndsTheRunWithCode1) {
  // A folder where the text snapshot's file would go, a graphics writer that
  // refuses, and the end snapshot of a used-up script: each is an error of
  // its own (1), not a script that ran out (99).
  std::filesystem::create_directory(dir_ + "/a.txt");
  EXPECT_EXIT(
      {
        Start("<snap a>x");
        ReadKey();
      },
      ::testing::ExitedWithCode(1), "cannot write the snapshot a in .*: Is a directory");
  // The writer accepts g and returns false for t, so the message must name t, the second snapshot.
  EXPECT_EXIT(
      {
        Start("<snap g><snap t>x");
        platform::SetSnapshotWriter(RecordingWriter);
        ReadKey();
      },
      ::testing::ExitedWithCode(1), "cannot write the snapshot t in ");
  std::filesystem::create_directory(dir_ + "/end.txt");
  // The script is used up here as well, but the failed end snapshot takes precedence: the code is
  // 1 and not 99.
  EXPECT_EXIT(
      {
        Start("a");
        ReadKey();
        ReadKey();
      },
      ::testing::ExitedWithCode(1), "cannot write the snapshot end in ");
}

TEST_F(HeadlessDeathTest, DelaysDoNotUseUpTheScript) {
  // Only a blocking read ends the play; a trailing pause passes first.
  EXPECT_EXIT(
      {
        Start("a<wait 300>");
        ReadKey();
        Delay(5000);
        std::fprintf(stderr, "after %lld\n", static_cast<long long>(Now()));
        ReadKey();
      },
      ::testing::ExitedWithCode(99), "after 5000");
  EXPECT_TRUE(Exists("end.txt"));
}

}  // namespace
