/*
 * Checks the DOS file calls against real files on the host. Most tests start from a fresh
 * temporary folder that stands in for the DOS drive, make a call with a DOS name, then look at the
 * host folder with std::filesystem, or prepare the folder there and ask the calls what they see.
 * The calls depend on process-wide state: the options and start directory in gMachine, the open
 * handles and the armed faults. The fixture therefore resets and restores that state around each
 * test. Later tests arm faults to force errors and short transfers, and the last one kills a child
 * process between two calls.
 */
#include "platform/dos/files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "platform/machine.h"
#include "support/crash_points.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

// Arms one fault for one kind of call. Whatever adjust leaves alone keeps the default of DosFault,
// which fails a single call. A code of 0 lets the call succeed, so adjust can shorten a transfer
// or fake the free space without an error.
void Inject(DosCall call, std::uint16_t code,
            const std::function<void(DosFault&)>& adjust = nullptr) {
  DosFault fault;
  fault.Call = call;
  fault.Code = code;
  // Calling an empty std::function throws, so the default nullptr has to be tested first.
  if (adjust) adjust(fault);
  InjectDosFault(fault);
}

// A fresh host folder per test: <base>/Root is the --root and the start directory.
class DosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before the first assertion: TearDown runs even when SetUp fails, and it puts these
    // values back.
    savedOptions_ = gMachine.Options;
    savedStart_ = gMachine.StartDirectory;
    std::string pattern = (fs::temp_directory_path() / "dos_test_XXXXXX").string();
    // mkdtemp writes the chosen name over the six X characters in place, so base_ can be taken
    // from pattern only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    base_ = pattern;
    // The root sits one level below base_, so a test can put files outside the DOS drive and still
    // have them removed with base_.
    root_ = base_ + "/Root";
    fs::create_directories(root_);
    // Starts from default options, so that nothing set on the real command line or by another test
    // shapes the paths.
    gMachine.Options = PlatformOptions{};
    gMachine.Options.Root = root_;
    gMachine.StartDirectory = root_;
    ResetDosState();
  }

  void TearDown() override {
    ResetDosState();
    gMachine.Options = savedOptions_;
    gMachine.StartDirectory = savedStart_;
    // The overload with an error code doesn't throw, so a failed removal can't fail the test that
    // has just run.
    std::error_code ignored;
    fs::remove_all(base_, ignored);
  }

  // Writes straight to the host, past the DOS calls, with the name's case exactly as given.
  // Missing parent folders are made, and an existing file is replaced.
  void MakeFile(const std::string& rel, const std::string& content = "") {
    fs::path path = fs::path(root_) / rel;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }
  void MakeFolder(const std::string& rel) { fs::create_directories(fs::path(root_) / rel); }
  bool Exists(const std::string& rel) { return fs::exists(fs::path(root_) / rel); }
  // Reads the host file under its exact name. A missing file also gives an empty string, so a test
  // that expects "" needs Exists as well to tell the two apart.
  std::string Content(const std::string& rel) {
    std::ifstream in(fs::path(root_) / rel, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Names of a whole search; checks that it ends with 18.
  std::vector<std::string> Find(const std::string& pattern, std::uint8_t mask) {
    // Collects names in the order the search yields them, so callers check the sorting too. An
    // error such as a missing folder also ends the loop and then fails the check on the code
    // below.
    std::vector<std::string> names;
    SearchRec rec;
    std::uint16_t code = FindFirst(pattern, mask, rec);
    while (code == 0) {
      names.push_back(rec.Name);
      code = FindNext(rec);
    }
    EXPECT_EQ(code, kDosNoMoreFiles) << pattern;
    // The search lets go of its entries on reaching the end, which is why no FindClose follows
    // here.
    EXPECT_EQ(rec.Entries, nullptr) << "a finished search keeps nothing";
    return names;
  }

  // base_ is the temporary folder that TearDown deletes; root_ is base_ plus "/Root". Neither ends
  // in a slash.
  std::string base_, root_;
  PlatformOptions savedOptions_;
  std::string savedStart_;
};

TEST_F(DosTest, CurrentDirectoryAndExpansion) {
  EXPECT_EQ(GetCurrentDir(), "C:\\");
  EXPECT_EQ(FExpand("a.txt"), "C:\\a.txt");

  MakeFolder("Sub/Dir");
  // The slash at the end of the start directory must not show up in the DOS form.
  gMachine.StartDirectory = root_ + "/Sub/Dir/";
  EXPECT_EQ(GetCurrentDir(), "C:\\Sub\\Dir");
  const struct {
    const char* name;
    const char* expanded;
  } cases[] = {
      {"A.TXT", "C:\\Sub\\Dir\\A.TXT"},
      {"..\\B", "C:\\Sub\\B"},
      {"..\\..\\..\\..\\B", "C:\\B"},
      {".\\X/./Y\\", "C:\\Sub\\Dir\\X\\Y\\"},
      {"\\X//Y\\", "C:\\X\\Y\\"},
      {"d:\\x\\.\\y\\..\\z", "D:\\x\\z"},
      {"C:Z", "C:\\Sub\\Dir\\Z"},
      {"", "C:\\Sub\\Dir"},
      {"\\", "C:\\"},
      {"/h/a\\b/../c", "/h/a/c"},
  };
  // From C:\Sub\Dir, four steps up stop at the root, so ..\..\..\..\B gives C:\B. A backslash at
  // the end is kept, and a drive letter becomes upper case. A name that begins with a forward
  // slash is taken as a host path and keeps forward slashes, while one that begins with a
  // backslash gets the drive.
  for (const auto& c : cases) EXPECT_EQ(FExpand(c.name), c.expanded) << c.name;

  // A start directory outside the root is given as the host path.
  fs::create_directories(base_ + "/Outside");
  // Relative names now expand to host paths, even when .. leads back into the root. A leading
  // backslash still means the root of the drive, so \X stays C:\X.
  gMachine.StartDirectory = base_ + "/Outside";
  EXPECT_EQ(GetCurrentDir(), base_ + "/Outside");
  EXPECT_EQ(FExpand("A.TXT"), base_ + "/Outside/A.TXT");
  EXPECT_EQ(FExpand("..\\Root\\B"), root_ + "/B");
  EXPECT_EQ(FExpand("\\X"), "C:\\X");
}

TEST_F(DosTest, PathsMapOntoTheHost) {
  MakeFile("data/Shares/ftse.sh3");
  MakeFolder("Work");
  gMachine.StartDirectory = root_ + "/Work";
  const struct {
    std::string dos;
    std::string host;
  } cases[] = {
      {"\\X\\Y\\", root_ + "/X/Y/"},
      {"C:\\X\\Y", root_ + "/X/Y"},
      {"e:/X\\y", root_ + "/X/y"},
      {"NEW.TXT", root_ + "/Work/NEW.TXT"},
      {"..\\DATA\\SHARES\\FTSE.SH3", root_ + "/data/Shares/ftse.sh3"},
      {"\\Data/shares\\FTSE.sh3", root_ + "/data/Shares/ftse.sh3"},
      {"\\DATA\\SHARES\\", root_ + "/data/Shares/"},
      {"\\DATA\\NEW\\File.Txt", root_ + "/data/NEW/File.Txt"},
      {"\\..\\..\\DATA", root_ + "/data"},
      {"\\", root_},
      {root_ + "/DATA/SHARES\\Ftse.Sh3", root_ + "/data/Shares/ftse.sh3"},
      {"/no-such-folder-zz/A.B", "/no-such-folder-zz/A.B"},
  };
  // Each part that exists takes the host's spelling, and parts that don't exist keep the case
  // given: \DATA\NEW\File.Txt becomes data/NEW/File.Txt. The drive letter has no influence, so
  // e:/X\y lands under the same root. Steps above the root are dropped, and full host paths have
  // their case resolved in the same way.
  for (const auto& c : cases) EXPECT_EQ(HostPath(c.dos), c.host) << c.dos;

  // A relative --root lies in the start directory.
  gMachine.StartDirectory = base_;
  gMachine.Options.Root = "Root";
  EXPECT_EQ(HostPath("\\DATA\\X"), root_ + "/data/X");
  // With no root set, the start directory serves as the root, so \ROOT\DATA finds Root/data below
  // base_.
  gMachine.Options.Root.clear();
  EXPECT_EQ(HostPath("\\ROOT\\DATA"), root_ + "/data");
}

// A name is resolved from a listing of its folder that is kept between
// lookups: each step changes the folder, behind the lookup's back (as
// another program would) or through the DOS calls, and the name must then
// resolve as a fresh listing would. A new file never stands beside one
// whose name differs only in case.
TEST_F(DosTest, NamesResolveFromAKeptListingThatFollowsEveryChange) {
  MakeFile("data/bp.dat", "old");
  const std::string data = root_ + "/data/";
  DosHandle h = kNoHandle;
  // The rows form a sequence: each change works on the folder as the earlier rows left it, so they
  // can't be reordered or run alone.
  const struct {
    const char* step;
    std::function<void()> change;
    const char* dos;
    const char* host;  // under data/
  } cases[] = {
      {"exact name", [] {}, "\\data\\bp.dat", "bp.dat"},
      {"other case", [] {}, "\\DATA\\BP.DAT", "bp.dat"},
      {"missing name", [] {}, "\\DATA\\NEW.DAT", "NEW.DAT"},
      {"made behind the lookup's back", [&] { std::ofstream(data + "new.dat") << "theirs"; },
       "\\DATA\\NEW.DAT", "new.dat"},
      {"renamed behind its back", [&] { fs::rename(data + "new.dat", data + "moved.dat"); },
       "\\DATA\\NEW.DAT", "NEW.DAT"},
      {"the name it was renamed to", [] {}, "\\data\\MOVED.DAT", "moved.dat"},
      {"deleted behind its back", [&] { fs::remove(data + "moved.dat"); }, "\\data\\MOVED.DAT",
       "MOVED.DAT"},
      {"two names differing only in case",
       [&] {
         // Needs a host that tells case apart. TWO.DAT matches neither name exactly, and Two.dat
         // is expected although it is made second: it sorts first by byte value, so the choice
         // doesn't hang on the order of creation.
         std::ofstream(data + "two.DAT") << "";
         std::ofstream(data + "Two.dat") << "";
       },
       "\\data\\TWO.DAT", "Two.dat"},
      {"the first of the two deleted", [&] { fs::remove(data + "Two.dat"); }, "\\data\\TWO.DAT",
       "two.DAT"},
      {"renamed by a DOS call",
       [&] { ASSERT_EQ(DosRename("\\DATA\\BP.DAT", "\\data\\Bp.Dat.BAK"), 0); },
       "\\DATA\\BP.DAT.bak", "Bp.Dat.BAK"},
      {"its old name", [] {}, "\\DATA\\BP.DAT", "BP.DAT"},
      {"deleted by a DOS call", [&] { ASSERT_EQ(DosDelete("\\DATA\\BP.DAT.BAK"), 0); },
       "\\DATA\\BP.DAT.BAK", "BP.DAT.BAK"},
      {"made by a DOS call",
       [&] {
         // ASSERT_EQ returns from the lambda alone, not from the test; the expectation in the loop
         // then still runs.
         ASSERT_EQ(DosCreateNew("\\data\\Fresh.TMP", h), 0);
         ASSERT_EQ(DosClose(h), 0);
       },
       "\\DATA\\FRESH.TMP", "Fresh.TMP"},
      {"the folder replaced by another",
       [&] {
         // The path stays the same but the folder is a new one, so the listing kept for the old
         // folder, which had Fresh.TMP, must not answer for it.
         fs::remove_all(data);
         fs::create_directories(data);
         std::ofstream(data + "fresh.tmp") << "";
       },
       "\\DATA\\FRESH.TMP", "fresh.tmp"},
  };
  for (const auto& c : cases) {
    // The change has to come before the lookup, as each expected host name describes the folder
    // after it.
    c.change();
    EXPECT_EQ(HostPath(c.dos), data + c.host) << c.step;
  }

  // A file another program made since is written, not a new one beside it.
  ASSERT_EQ(HostPath("\\DATA\\LATE.DAT"), data + "LATE.DAT");
  // The lookup just above found the name missing, so an outdated listing would make DosCreate add
  // LATE.DAT beside this file.
  std::ofstream(data + "late.dat") << "theirs";
  ASSERT_EQ(DosCreate("\\DATA\\LATE.DAT", h), 0);
  ASSERT_EQ(DosClose(h), 0);
  // The text "theirs" is gone because DosCreate cuts the existing file to nothing.
  EXPECT_EQ(Content("data/late.dat"), "");
  EXPECT_FALSE(Exists("data/LATE.DAT"));
}

// The names a save needs that are not there yet (its .TMP and .BAK, the
// name after a rename) cost no listing of a folder on the path once it is
// listed, however many files stand in it.
TEST_F(DosTest, MissingNamesOfASaveListTheFolderOnce) {
  for (int i = 0; i < 50; ++i) MakeFile("data/other" + std::to_string(i) + ".csv");
  for (int i = 0; i < 5; ++i) MakeFile("data/S" + std::to_string(i) + ".SH3", "old");
  // The counter keeps running over the life of the process, so the test compares two readings
  // instead of expecting an absolute number.
  const std::int64_t before = DosFolderListings();
  for (int i = 0; i < 5; ++i) {
    const std::string name = "\\DATA\\S" + std::to_string(i) + ".SH3";
    DosHandle h = kNoHandle;
    ASSERT_EQ(DosCreateNew(name + ".TMP", h), 0);
    ASSERT_EQ(DosClose(h), 0);
    // The old file must move aside first, because DosRename refuses a target that exists. Only
    // then can the .TMP take the name.
    ASSERT_EQ(DosRename(name, name + ".BAK"), 0);
    ASSERT_EQ(DosRename(name + ".TMP", name), 0);
    ASSERT_EQ(DosDelete(name + ".BAK"), 0);
  }
  // Five saves change the folder twenty times between them, yet cost one listing of data. The
  // count would rise if the calls' own creates, renames and deletes forced a fresh listing.
  EXPECT_EQ(DosFolderListings() - before, 2) << "the root, for DATA, and data itself";
}

TEST_F(DosTest, ParametersAndProgramName) {
  gMachine.Options.Parameters = {"CUSTOM", "\\NEW\\DATA\\"};
  // The ./ step has to vanish and the host path turn into a DOS one, since the program lies under
  // the root.
  gMachine.Options.ProgramPath = root_ + "/bin/./stockwright";
  EXPECT_EQ(ParamCount(), 2);
  EXPECT_EQ(ParamStr(0), "C:\\bin\\stockwright");
  EXPECT_EQ(ParamStr(1), "CUSTOM");
  EXPECT_EQ(ParamStr(2), "\\NEW\\DATA\\");
  EXPECT_EQ(ParamStr(3), "");
  EXPECT_EQ(ParamStr(-1), "");
  // A bare program name without a folder comes back as it is, with no directory put in front.
  gMachine.Options.ProgramPath = "stockwright";
  EXPECT_EQ(ParamStr(0), "stockwright");
}

TEST_F(DosTest, FileRoundTrip) {
  MakeFolder("data");
  DosHandle h = kNoHandle;
  ASSERT_EQ(DosCreate("\\DATA\\New.Dat", h), 0);
  EXPECT_TRUE(fs::exists(root_ + "/data/New.Dat")) << "a new name keeps the case given";
  std::size_t done = 0;
  EXPECT_EQ(DosWrite(h, "hello world", 11, done), 0);
  EXPECT_EQ(done, 11u);
  // Offsets count from the start of the file: "hello " takes six bytes, so the next five read are
  // "world".
  EXPECT_EQ(DosSeek(h, 6), 0);
  char buffer[32] = {};
  EXPECT_EQ(DosRead(h, buffer, 5, done), 0);  // a created file may be read back
  EXPECT_EQ(std::string(buffer, done), "world");
  std::uint32_t size = 0;
  EXPECT_EQ(DosFileSize(h, size), 0);
  EXPECT_EQ(size, 11u);
  EXPECT_EQ(DosFlush(h), 0);
  EXPECT_EQ(DosClose(h), 0);
  // The first close retired the handle, so a second one reports it as unknown.
  EXPECT_EQ(DosClose(h), kDosInvalidHandle);

  // Found again in another case; a read past the end is short, not an error.
  ASSERT_EQ(DosOpen("\\data\\NEW.DAT", DosAccess::Read, h), 0);
  // Asks for 32 bytes where the file has 11. The code is still 0, and done tells how much of the
  // buffer counts.
  EXPECT_EQ(DosRead(h, buffer, sizeof buffer, done), 0);
  EXPECT_EQ(std::string(buffer, done), "hello world");
  EXPECT_EQ(DosWrite(h, "x", 1, done), kDosAccessDenied);
  EXPECT_EQ(DosClose(h), 0);

  // Opening for writing doesn't cut the file: one byte at offset 0 turns "hello world" into "Jello
  // world", and the later write at offset 1 makes it "JEllo world".
  ASSERT_EQ(DosOpen("\\DATA\\NEW.DAT", DosAccess::Write, h), 0);
  EXPECT_EQ(DosRead(h, buffer, 1, done), kDosAccessDenied);
  EXPECT_EQ(DosWrite(h, "J", 1, done), 0);
  EXPECT_EQ(DosClose(h), 0);
  ASSERT_EQ(DosOpen("\\DATA\\NEW.DAT", DosAccess::ReadWrite, h), 0);
  EXPECT_EQ(DosSeek(h, 1), 0);
  EXPECT_EQ(DosWrite(h, "E", 1, done), 0);
  EXPECT_EQ(DosClose(h), 0);
  EXPECT_EQ(Content("data/New.Dat"), "JEllo world");

  // Create on an existing name (any case) truncates that file.
  ASSERT_EQ(DosCreate("\\DATA\\NEW.DAT", h), 0);
  EXPECT_EQ(DosFileSize(h, size), 0);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(DosClose(h), 0);
  // A second file in the new spelling would mean that DosCreate had missed the existing New.Dat.
  EXPECT_FALSE(fs::exists(root_ + "/data/NEW.DAT"));

  // The source is found whatever its case, while the new name is stored as given.
  EXPECT_EQ(DosRename("\\DATA\\NEW.DAT", "\\data\\Other.Dat"), 0);
  EXPECT_TRUE(fs::exists(root_ + "/data/Other.Dat"));
  EXPECT_FALSE(fs::exists(root_ + "/data/New.Dat"));
  EXPECT_EQ(DosDelete("\\DATA\\OTHER.DAT"), 0);
  EXPECT_FALSE(fs::exists(root_ + "/data/Other.Dat"));
  EXPECT_EQ(DosMakeDir("\\DATA\\Fresh"), 0);
  EXPECT_TRUE(fs::is_directory(root_ + "/data/Fresh"));
  // Opens and closes must balance over the whole test; a leaked handle shows up here.
  EXPECT_EQ(DosOpenHandleCount(), 0);
}

// One row per code, in rising order so that none shadows another; a code
// outside the table has no message.
TEST(DosErrorTable, OneRowPerCodeAndNoMessageOutsideIt) {
  // Starting from the success code means the first row must lie above it. The strict comparison
  // also rules out a code that appears twice.
  int previous = kDosOk;
  for (const DosErrorRow& row : DosErrorTable()) {
    EXPECT_GT(row.Code, previous);
    previous = row.Code;
    EXPECT_EQ(DosErrorMessage(row.Code), row.Message) << row.Code;
  }
  EXPECT_EQ(DosErrorMessage(kDosAccessDenied), "Access denied");
  // Tries codes below the table, in a gap between rows and far above them.
  for (int code : {0, 1, 7, 102, 65535}) EXPECT_EQ(DosErrorMessage(code), "") << code;
}

TEST_F(DosTest, ErrorCodes) {
  MakeFile("data/a.dat", "AAA");
  MakeFile("data/b.dat", "BBB");
  // A nonsense value to start with, so that the check for kNoHandle proves the failed open
  // overwrote it.
  DosHandle h = 12345;
  EXPECT_EQ(DosOpen("\\DATA\\MISSING.DAT", DosAccess::Read, h), kDosFileNotFound);
  EXPECT_EQ(h, kNoHandle);
  // The part that is missing decides the code: a missing last part is "file not found", while a
  // missing folder, or a plain file used as one as in A.DAT\X, is "path not found".
  EXPECT_EQ(DosOpen("\\NOPE\\A.DAT", DosAccess::Read, h), kDosPathNotFound);
  EXPECT_EQ(DosOpen("\\DATA\\A.DAT\\X", DosAccess::Read, h), kDosPathNotFound);
  EXPECT_EQ(DosCreate("\\NOPE\\A.DAT", h), kDosPathNotFound);
  // A folder exists but can't be opened or created as a file, so the answer is denied access, not
  // a missing name.
  EXPECT_EQ(DosOpen("\\DATA", DosAccess::Read, h), kDosAccessDenied);
  EXPECT_EQ(DosCreate("\\DATA", h), kDosAccessDenied);

  // No open has succeeded in this test yet, so no handle with this number is in use.
  const DosHandle unknown = 77;
  char buffer[4];
  std::size_t done = 0;
  std::uint32_t size = 0;
  EXPECT_EQ(DosRead(unknown, buffer, 1, done), kDosInvalidHandle);
  EXPECT_EQ(DosWrite(unknown, buffer, 1, done), kDosInvalidHandle);
  EXPECT_EQ(DosSeek(unknown, 0), kDosInvalidHandle);
  EXPECT_EQ(DosFileSize(unknown, size), kDosInvalidHandle);
  EXPECT_EQ(DosFlush(unknown), kDosInvalidHandle);
  EXPECT_EQ(DosClose(unknown), kDosInvalidHandle);

  // DOS renames onto no existing name, whatever its case.
  EXPECT_EQ(DosRename("\\DATA\\A.DAT", "\\DATA\\B.DAT"), kDosAccessDenied);
  // Even a change of case alone is refused, because the new name already finds the file itself.
  EXPECT_EQ(DosRename("\\DATA\\A.DAT", "\\data\\a.DAT"), kDosAccessDenied);
  EXPECT_EQ(Content("data/a.dat"), "AAA");
  EXPECT_EQ(Content("data/b.dat"), "BBB");
  EXPECT_EQ(DosRename("\\DATA\\C.DAT", "\\DATA\\D.DAT"), kDosFileNotFound);
  EXPECT_EQ(DosRename("\\NOPE\\C.DAT", "\\DATA\\D.DAT"), kDosPathNotFound);
  EXPECT_EQ(DosRename("\\DATA\\A.DAT", "\\NOPE\\D.DAT"), kDosPathNotFound);
  // A rename that fails on its target must leave the source where it was.
  EXPECT_TRUE(Exists("data/a.dat"));

  EXPECT_EQ(DosDelete("\\DATA\\C.DAT"), kDosFileNotFound);
  EXPECT_EQ(DosDelete("\\NOPE\\C.DAT"), kDosPathNotFound);
  EXPECT_EQ(DosDelete("\\DATA"), kDosAccessDenied);
  EXPECT_EQ(DosMakeDir("\\Data"), kDosAccessDenied);
  EXPECT_EQ(DosMakeDir("\\NOPE\\SUB"), kDosPathNotFound);

  // A full disk: the host refuses to let the file grow past one byte.
  {
    ASSERT_EQ(DosCreate("\\FULL.DAT", h), 0);
    struct rlimit saved = {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit one = saved;
    // Lowers the soft limit only; an ordinary process couldn't raise the hard limit again.
    one.rlim_cur = 1;
    // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write fail with an error that DosWrite can turn into a code.
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &one), 0);
    const std::uint16_t written = DosWrite(h, "xy", 2, done);
    // The limit covers every file this process writes, so it is lifted before the expectations,
    // which may have output of their own to write.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(written, kDosDiskFull);
    EXPECT_EQ(done, 1u) << "done tells what got out before the disk was full";
    EXPECT_EQ(DosClose(h), 0);
  }

  // Free space is asked of the nearest folder that exists.
  std::uint64_t bytes = 0;
  // Neither NOPE nor DEEPER exists, so the search for a folder climbs to the root.
  EXPECT_EQ(DosFreeSpace("\\NOPE\\DEEPER\\F.TXT", bytes), 0);
  EXPECT_GT(bytes, 0u);
  EXPECT_EQ(DosOpenHandleCount(), 0);
}

// Only plain files are opened, and no open waits: a pipe without a writer
// (or a reader) under a share's name would hold the program for ever.
TEST_F(DosTest, OnlyPlainFilesOpenAndNothingWaits) {
  MakeFolder("DATA");
  // Opening a pipe for reading normally blocks until a writer comes, and the other way round. If
  // DosOpen waited, this test would hang instead of failing.
  ASSERT_EQ(mkfifo((fs::path(root_) / "DATA" / "PIPE.SH3").c_str(), 0600), 0);
  fs::create_symlink(fs::path(root_) / "DATA" / "PIPE.SH3", fs::path(root_) / "DATA" / "LINK.SH3");
  // The link is judged by what it leads to, here the pipe. The devices are reached by host path
  // and refused for the same reason: they aren't plain files.
  const struct {
    const char* path;
    DosAccess access;
  } refused[] = {
      {"\\DATA\\PIPE.SH3", DosAccess::Read},
      {"\\DATA\\PIPE.SH3", DosAccess::Write},
      {"\\DATA\\PIPE.SH3", DosAccess::ReadWrite},
      {"\\DATA\\LINK.SH3", DosAccess::Read},
      {"/dev/null", DosAccess::Read},
      {"/dev/full", DosAccess::Write},
  };
  DosHandle h = kNoHandle;
  for (const auto& c : refused) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(DosOpen(c.path, c.access, h), kDosAccessDenied);
    EXPECT_EQ(h, kNoHandle);
  }
  // DosCreate would reuse what stands under the name and so refuses the pipe; DosCreateNew removes
  // it and makes a plain file in its place.
  EXPECT_EQ(DosCreate("\\DATA\\PIPE.SH3", h), kDosAccessDenied);
  EXPECT_EQ(DosCreateNew("\\DATA\\PIPE.SH3", h), 0) << "made anew: the pipe goes first";
  EXPECT_EQ(DosClose(h), 0);
  EXPECT_TRUE(fs::is_regular_file(fs::path(root_) / "DATA" / "PIPE.SH3"));
  EXPECT_EQ(DosOpenHandleCount(), 0);
}

// A new file is made where the name is, never where a link there leads.
TEST_F(DosTest, CreateNewRemovesWhatStandsUnderTheNameAndFollowsNoLink) {
  // Lies outside the root and is the target of LINK.TMP, so a create that followed the link would
  // overwrite its text.
  const fs::path outside = fs::path(base_) / "SENTINEL.TXT";
  std::ofstream(outside) << "keep me";
  MakeFile("STALE.TMP", "stale content");
  fs::create_symlink(outside, fs::path(root_) / "LINK.TMP");
  // Covers the three states a name can be in: a plain file, a link and nothing at all.
  for (const char* name : {"STALE.TMP", "LINK.TMP", "NEW.TMP"}) {
    SCOPED_TRACE(name);
    DosHandle h = kNoHandle;
    ASSERT_EQ(DosCreateNew(std::string("\\") + name, h), 0);
    std::size_t done = 0;
    EXPECT_EQ(DosWrite(h, "new", 3, done), 0);
    EXPECT_EQ(DosClose(h), 0);
    EXPECT_FALSE(fs::is_symlink(fs::path(root_) / name));
    // Reading exactly "new" shows that nothing of the longer "stale content" is left behind the
    // three bytes.
    EXPECT_EQ(Content(name), "new");
  }
  std::ifstream in(outside);
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ(kept, "keep me");
  MakeFolder("DIR.TMP");
  DosHandle h = kNoHandle;
  // A folder is the exception: it is not removed to make room for the file.
  EXPECT_EQ(DosCreateNew("\\DIR.TMP", h), kDosAccessDenied);
  EXPECT_TRUE(fs::is_directory(fs::path(root_) / "DIR.TMP"));
}

TEST_F(DosTest, LinkTargetsFollowEveryLinkToTheFileItself) {
  MakeFile("DATA/REAL.SH3", "x");
  MakeFolder("OTHER");
  const fs::path data = fs::path(root_) / "DATA";
  fs::create_symlink("REAL.SH3", data / "ONE.SH3");        // relative, in the same folder
  fs::create_symlink(data / "ONE.SH3", data / "TWO.SH3");  // absolute, to a link
  // A relative target counts from the folder of the link, so this one means OTHER/NEW.SH3 under
  // the root. That file doesn't exist, yet its name is still the answer.
  fs::create_symlink("../OTHER/NEW.SH3", data / "DANGLING.SH3");
  fs::create_symlink(fs::path(base_) / "OUT.SH3", data / "OUT.SH3");
  // A link to itself has no end to follow; the expected answer is the name as given.
  fs::create_symlink("LOOP.SH3", data / "LOOP.SH3");
  // Targets under the root come back as DOS names, and one outside it as a host path.
  const struct {
    const char* path;
    std::string expected;
  } cases[] = {
      {"\\DATA\\real.sh3", "C:\\DATA\\real.sh3"},  // no link: the name as given
      {"\\DATA\\ONE.SH3", "C:\\DATA\\REAL.SH3"},
      {"\\DATA\\TWO.SH3", "C:\\DATA\\REAL.SH3"},
      {"\\DATA\\DANGLING.SH3", "C:\\OTHER\\NEW.SH3"},
      {"\\DATA\\OUT.SH3", (fs::path(base_) / "OUT.SH3").string()},
      {"\\DATA\\LOOP.SH3", "C:\\DATA\\LOOP.SH3"},
  };
  for (const auto& c : cases) EXPECT_EQ(DosLinkTarget(c.path), c.expected) << c.path;
}

// The name and the extension are matched separately, split at the last dot, and without regard to
// case. This needs no files, hence no fixture.
TEST(DosWildcards, MatchTable) {
  // A * takes the rest of its part and whatever the pattern has after it there, so *A.TXT matches
  // B.TXT. A ? takes one character, or none at the end of a part: FTSE.SH? matches FTSE.SH, but in
  // F?SE against FSE the ? uses up the S and the next letters differ. A pattern without a dot asks
  // for an empty extension, so * alone passes over FTSE.SH3.
  const struct {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"*.*", "FTSE.SH3", true},
      {"*.*", "NOEXT", true},
      {"*.*", ".hidden", true},
      {"*.SH3", "ftse.sh3", true},
      {"*.SH3", "FTSE.SH", false},
      {"*.SH3", "FTSE.SH3X", false},
      {"*", "NOEXT", true},
      {"*", "FTSE.SH3", false},
      {"F*.SH3", "FTSE.SH3", true},
      {"F*.SH3", "XFTSE.SH3", false},
      {"*A.TXT", "B.TXT", true},
      {"FTSE.SH?", "FTSE.SH3", true},
      {"FTSE.SH?", "FTSE.SH", true},
      {"FTSE.S??", "FTSE.S", true},
      {"F?SE.SH3", "FSE.SH3", false},
      {"FT??.*", "FT.X", true},
      {"FT??.*", "FTSEX.X", false},
      {"FTSE", "FTSE.SH3", false},
      {"FTSE.", "FTSE", true},
      {"ftse.sh3", "FTSE.SH3", true},
      {"FTSE.SH3", "FTSE.SH4", false},
      {"?????.*", "FTSE.SH3", true},
      {"*.GZ", "a.tar.gz", true},
      {"", "FTSE.SH3", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchesDosPattern(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

TEST_F(DosTest, SearchFollowsTheAttributeMask) {
  MakeFile("data/b.sh3", "12345");
  MakeFile("data/A.SH3");
  MakeFile("data/NOEXT");
  MakeFile("data/.hidden");
  MakeFolder("data/SubDir");
  MakeFolder("data/.config");
  using Names = std::vector<std::string>;
  // Names come sorted without regard to case, so b.sh3 stands between A.SH3 and NOEXT. Plain files
  // appear under each mask; its bits add further kinds.
  EXPECT_EQ(Find("\\DATA\\*.*", 0), (Names{"A.SH3", "b.sh3", "NOEXT"}));
  EXPECT_EQ(Find("\\data\\*.*", kAttrHidden), (Names{".hidden", "A.SH3", "b.sh3", "NOEXT"}));
  // The folder .config is hidden as well, so the directory bit alone doesn't bring it in. It shows
  // up under kAttrAnyFile below.
  EXPECT_EQ(Find("\\DATA\\*.*", kAttrDirectory), (Names{"A.SH3", "b.sh3", "NOEXT", "SubDir"}));
  EXPECT_EQ(Find("\\DATA\\*.*", kAttrAnyFile),
            (Names{".config", ".hidden", "A.SH3", "b.sh3", "NOEXT", "SubDir"}));
  EXPECT_EQ(Find("C:/Data/*.sh3", 0x27), (Names{"A.SH3", "b.sh3"}));
  gMachine.StartDirectory = root_ + "/data";
  EXPECT_EQ(Find("B.SH3", 0), (Names{"b.sh3"}));
  // After a drive letter without a backslash the pattern still works in the current directory,
  // here data, not in the root.
  EXPECT_EQ(Find("C:*", 0), (Names{"NOEXT"}));

  // Size, attribute and the packed local date and time.
  std::tm when{};
  // The tm fields count years from 1900 and months from 0, so tm_mon = 2 is March, which the
  // packed value below holds as 3.
  when.tm_year = 2024 - 1900;
  when.tm_mon = 2;
  when.tm_mday = 5;
  when.tm_hour = 14;
  when.tm_min = 30;
  when.tm_sec = 21;
  // Lets mktime find out whether summer time applies, so the local time read back is 14:30 in
  // whatever zone the test runs.
  when.tm_isdst = -1;
  timeval times[2] = {{std::mktime(&when), 0}, {std::mktime(&when), 0}};
  ASSERT_EQ(utimes((root_ + "/data/b.sh3").c_str(), times), 0);
  SearchRec rec;
  ASSERT_EQ(FindFirst("\\DATA\\B.SH3", kAttrAnyFile, rec), 0);
  EXPECT_EQ(rec.Size, 5u);
  EXPECT_EQ(rec.Attr, kAttrArchive);
  // The date fills the upper 16 bits: 44 years since 1980, month 3 and day 5 pack to 22629. The
  // time fills the lower ones: 14:30 and 10 pack to 29642. Seconds are stored in steps of two, so
  // 21 becomes 10.
  EXPECT_EQ(rec.Time, ((2024u - 1980u) << 9 | 3u << 5 | 5u) << 16 | (14u << 11 | 30u << 5 | 10u));
  ASSERT_EQ(FindFirst("\\DATA\\SUB*.*", kAttrDirectory, rec), 0);
  EXPECT_EQ(rec.Attr, kAttrDirectory);
  // Ends a search before its last entry; a FindNext after that reports the normal end instead of
  // reading released entries.
  FindClose(rec);
  EXPECT_EQ(rec.Entries, nullptr);
  EXPECT_EQ(FindNext(rec), kDosNoMoreFiles);

  EXPECT_EQ(FindFirst("\\DATA\\*.XYZ", kAttrAnyFile, rec), kDosNoMoreFiles);
  // The pattern names a folder and no file, so nothing matches. That counts as an empty search,
  // unlike the missing folder in the next check.
  EXPECT_EQ(FindFirst("\\DATA\\", kAttrAnyFile, rec), kDosNoMoreFiles);
  EXPECT_EQ(FindFirst("\\NOPE\\*.*", kAttrAnyFile, rec), kDosPathNotFound);
}

TEST_F(DosTest, EveryKindOfCallCanBeMadeToFail) {
  MakeFile("f.dat", "0123456789");
  MakeFile("g.dat");
  DosHandle h = kNoHandle;
  ASSERT_EQ(DosOpen("F.DAT", DosAccess::ReadWrite, h), 0);
  char buffer[16] = {};
  // Starts at a value no call here returns, so the 0 expected after the failed read must come from
  // DosRead itself.
  std::size_t done = 99;
  std::uint32_t size = 0;
  std::uint64_t bytes = 0;
  SearchRec rec;
  // Closes whatever it opened, so h stays the one open handle that the rows for Open and Close
  // count on.
  auto OpenAndClose = [](const char* name, bool create) {
    DosHandle x = kNoHandle;
    std::uint16_t code = create ? DosCreate(name, x) : DosOpen(name, DosAccess::Read, x);
    if (x != kNoHandle) DosClose(x);
    return code;
  };
  // For each kind of call, run makes it and unchanged tells whether the failed attempt left things
  // as they were. A bare true stands where the row checks the code alone.
  const struct {
    DosCall call;
    std::function<std::uint16_t()> run;
    std::function<bool()> unchanged;
  } cases[] = {
      {DosCall::Open, [&] { return OpenAndClose("G.DAT", false); },
       [&] { return DosOpenHandleCount() == 1; }},
      {DosCall::Create, [&] { return OpenAndClose("NEW.DAT", true); },
       [&] { return !Exists("NEW.DAT"); }},
      {DosCall::Read, [&] { return DosRead(h, buffer, 4, done); },
       [&] { return done == 0 && buffer[0] == 0; }},
      {DosCall::Write, [&] { return DosWrite(h, "xx", 2, done); },
       [&] { return done == 0 && Content("f.dat") == "0123456789"; }},
      {DosCall::Seek, [&] { return DosSeek(h, 20); }, [&] { return true; }},
      {DosCall::FileSize, [&] { return DosFileSize(h, size); }, [&] { return true; }},
      {DosCall::Flush, [&] { return DosFlush(h); }, [&] { return true; }},
      {DosCall::Close, [&] { return DosClose(h); }, [&] { return DosOpenHandleCount() == 1; }},
      {DosCall::Rename, [&] { return DosRename("G.DAT", "H.DAT"); },
       [&] { return Exists("g.dat") && !Exists("H.DAT"); }},
      {DosCall::Delete, [&] { return DosDelete("NEW.DAT"); }, [&] { return Exists("NEW.DAT"); }},
      {DosCall::MakeDir, [&] { return DosMakeDir("NEWDIR"); }, [&] { return !Exists("NEWDIR"); }},
      {DosCall::FreeSpace, [&] { return DosFreeSpace("F.DAT", bytes); }, [&] { return true; }},
      {DosCall::FindFirst, [&] { return FindFirst("*.DAT", 0, rec); },
       [&] { return rec.Entries == nullptr; }},
  };
  // Each row runs twice, first with the fault and then for real, and the real run prepares later
  // rows: the create leaves NEW.DAT for the delete, and the close retires h. The order of the rows
  // therefore matters.
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.call));
    Inject(c.call, kDosWriteProtected);
    EXPECT_EQ(c.run(), kDosWriteProtected);
    EXPECT_TRUE(c.unchanged());
    EXPECT_EQ(c.run(), 0) << "the fault fails one call only";
  }
  // The failed close left the handle open; the second one closed it.
  EXPECT_EQ(DosClose(h), kDosInvalidHandle);
  EXPECT_EQ(DosOpenHandleCount(), 0);
  // The real read moved the position to 4, so the real write put "xx" over the bytes 4 and 5. Had
  // the failed read moved it too, the change would lie further on.
  EXPECT_EQ(Content("f.dat"), "0123xx6789");

  // FindNext fails without moving on.
  ASSERT_EQ(FindFirst("*.DAT", 0, rec), 0);
  // By now G.DAT has become H.DAT and NEW.DAT is deleted, so the search holds f.dat and H.DAT.
  EXPECT_EQ(rec.Name, "f.dat");
  Inject(DosCall::FindNext, kDosDriveNotReady);
  EXPECT_EQ(FindNext(rec), kDosDriveNotReady);
  EXPECT_EQ(FindNext(rec), 0);
  EXPECT_EQ(rec.Name, "H.DAT");
  FindClose(rec);
}

TEST_F(DosTest, ShortTransfersAndNoFreeSpace) {
  DosHandle h = kNoHandle;
  ASSERT_EQ(DosCreate("F.DAT", h), 0);
  std::size_t done = 0;
  // Three bytes fewer than asked for: 10 - 3 = 7 are written, and the code still says success.
  Inject(DosCall::Write, 0, [](DosFault& f) { f.ShortBy = 3; });
  EXPECT_EQ(DosWrite(h, "0123456789", 10, done), 0);
  EXPECT_EQ(done, 7u);
  // More is taken off than was asked for; done must stop at 0 and not wrap round, as it is
  // unsigned.
  Inject(DosCall::Write, 0, [](DosFault& f) { f.ShortBy = 50; });
  EXPECT_EQ(DosWrite(h, "0123456789", 10, done), 0);
  EXPECT_EQ(done, 0u);
  ASSERT_EQ(DosSeek(h, 0), 0);
  char buffer[16] = {};
  // Asks for the 7 bytes the file has and gets 7 - 2 = 5.
  Inject(DosCall::Read, 0, [](DosFault& f) { f.ShortBy = 2; });
  EXPECT_EQ(DosRead(h, buffer, 7, done), 0);
  EXPECT_EQ(std::string(buffer, done), "01234");
  EXPECT_EQ(DosClose(h), 0);
  // The short write really stopped after seven bytes; it didn't merely report fewer.
  EXPECT_EQ(Content("F.DAT"), "0123456");

  std::uint64_t bytes = 1;
  // Fakes a full disk while the call succeeds. As bytes starts at 1, the 0 must come from the
  // call, and the next call gives the real figure again.
  Inject(DosCall::FreeSpace, 0, [](DosFault& f) { f.FreeBytes = 0; });
  EXPECT_EQ(DosFreeSpace("F.DAT", bytes), 0);
  EXPECT_EQ(bytes, 0u);
  EXPECT_EQ(DosFreeSpace("F.DAT", bytes), 0);
  EXPECT_GT(bytes, 0u);
}

TEST_F(DosTest, FaultsCountAndChooseTheirCalls) {
  // Creates the same file again and again, each time truncating it, and returns the code of each
  // try. Handles are closed at once so that none pile up.
  auto createResults = [](int calls) {
    std::vector<std::uint16_t> codes;
    for (int i = 0; i < calls; ++i) {
      DosHandle h = kNoHandle;
      codes.push_back(DosCreate("X.DAT", h));
      if (h != kNoHandle) DosClose(h);
    }
    return codes;
  };
  using Codes = std::vector<std::uint16_t>;
  // One matching call passes, the next two fail, and then the fault is spent: five calls give 0,
  // 4, 4, 0, 0.
  Inject(DosCall::Create, 4, [](DosFault& f) {
    f.Skip = 1;
    f.Times = 2;
  });
  EXPECT_EQ(createResults(5), (Codes{0, 4, 4, 0, 0}));
  // Times = -1 sets no limit, so the fault lasts until ClearDosFaults.
  Inject(DosCall::Create, 5, [](DosFault& f) { f.Times = -1; });
  EXPECT_EQ(createResults(3), (Codes{5, 5, 5}));
  ClearDosFaults();
  EXPECT_EQ(createResults(1), (Codes{0}));

  // Handle calls match the name the handle was opened with, in any case.
  DosHandle a = kNoHandle, b = kNoHandle;
  ASSERT_EQ(DosCreate("A.DAT", a), 0);
  ASSERT_EQ(DosCreate("B.TMP", b), 0);
  Inject(DosCall::Write, kDosDiskFull, [](DosFault& f) {
    f.PathContains = "b.tmp";
    f.Times = -1;
  });
  std::size_t done = 0;
  // Writes to the two files alternate to show that the fault picks by name and not by the order of
  // calls.
  EXPECT_EQ(DosWrite(a, "1", 1, done), 0);
  EXPECT_EQ(DosWrite(b, "1", 1, done), kDosDiskFull);
  EXPECT_EQ(DosWrite(a, "1", 1, done), 0);
  EXPECT_EQ(DosWrite(b, "1", 1, done), kDosDiskFull);
  EXPECT_EQ(DosClose(a), 0);
  EXPECT_EQ(DosClose(b), 0);

  // A rename matches on either name.
  Inject(DosCall::Rename, kDosAccessDenied, [](DosFault& f) {
    f.PathContains = ".BAK";
    f.Times = -1;
  });
  EXPECT_EQ(DosRename("A.DAT", "A.BAK"), kDosAccessDenied);
  // Neither name contains .BAK. The write fault for b.tmp is still armed and matches the old name,
  // but it applies to another kind of call.
  EXPECT_EQ(DosRename("B.TMP", "B.DAT"), 0);
  EXPECT_EQ(DosRename("X.DAT", "X.OLD"), 0);
  // The lower-case .bak in the new name matches too. X.OLD must survive the refusal, which the
  // last check confirms.
  EXPECT_EQ(DosRename("X.OLD", "X.bak"), kDosAccessDenied);
  EXPECT_TRUE(Exists("A.DAT") && Exists("B.DAT") && Exists("X.OLD"));
}

}  // namespace

namespace {

// The crash-point hook stops a child before exactly the chosen call: the
// calls before it are done, the rest never happen.
TEST_F(DosTest, TheCrashPointHookKillsBeforeTheChosenCall) {
  // Makes four DOS calls: create, write, close and rename, numbered from 1 in the checks below.
  // The codes aren't looked at; the tests judge by the files left behind.
  auto save = [] {
    DosHandle h = kNoHandle;
    DosCreate("NEW.TMP", h);
    std::size_t done = 0;
    DosWrite(h, "abc", 3, done);
    DosClose(h);
    DosRename("NEW.TMP", "NEW.DAT");
  };
  ASSERT_EQ(CountDosCalls(save), 4);
  EXPECT_TRUE(fs::exists(root_ + "/NEW.DAT"));
  // Counting the calls ran the save for real. Its NEW.DAT has to go, or the check after the kill
  // would find it and the rename in the last run would be refused.
  fs::remove(root_ + "/NEW.DAT");
  // Killed before the rename: the .TMP is whole and the new name not there.
  EXPECT_TRUE(RunKilledBeforeDosCall(4, save));
  // The write and the close came before the kill, so all three bytes are there.
  EXPECT_EQ(fs::file_size(root_ + "/NEW.TMP"), 3u);
  EXPECT_FALSE(fs::exists(root_ + "/NEW.DAT"));
  // The save has no fifth call, so it runs to its end and nothing is killed. The NEW.TMP left by
  // the killed run is no obstacle, as DosCreate truncates it.
  EXPECT_FALSE(RunKilledBeforeDosCall(5, save));
  EXPECT_TRUE(fs::exists(root_ + "/NEW.DAT"));
}

}  // namespace
