/*
 * Exercises how managed files are read, saved, deleted, renamed and recovered, using real files in
 * a temporary folder seen by the program as C:\. A typical test opens a file in some mode, moves
 * data with ReadWriteManaged, closes it, and then compares the folder, the ErrorCode and the text
 * left on the screen with what is expected. Failures are produced by faults placed on single DOS
 * calls, which must be injected before the call they are to hit. Error windows wait for a key, so
 * the key script given to Start decides how many of them a test can get past. Tests that end the
 * program run in a child process, and the last two lay out the remains of interrupted saves by
 * hand and run the recovery on them.
 */
#include "core/managed_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/error_window.h"
#include "platform/dos/files.h"
#include "platform/machine.h"
#include "support/temp_folders.h"
#include "support/test_machine.h"

namespace {

namespace fs = std::filesystem;
using platform::DosCall;

// A fresh folder per test as the --root and the start directory, so that
// "SWCUSTOM.PRF" is C:\SWCUSTOM.PRF in it.
class ManagedFileTest : public TempRootTest {
 protected:
  // One Esc is enough to dismiss one error window, which is all that most failures here may show.
  void SetUp() override { Start("<Esc>"); }

  // Loops call this again for each case so that a window from the case before is not taken for a
  // new one. Files already in the folder survive it: the recovery tests create theirs first and
  // start afterwards.
  void Start(const std::string& script) { StartInRoot(script); }

  // Binary mode keeps the bytes as given, so sizes can be compared exactly. The stream is a
  // temporary, closed at the end of the statement, so the content is in the file before the next
  // call looks at it. An existing file is overwritten.
  void MakeFile(const std::string& name, const std::string& content) {
    std::ofstream(fs::path(root_) / name, std::ios::binary) << content;
  }
  bool Exists(const std::string& name) { return fs::exists(fs::path(root_) / name); }
  // A missing file gives an empty string, the same as an empty one, so tests that care about the
  // difference also ask Exists or Names.
  std::string Content(const std::string& name) {
    std::ifstream in(fs::path(root_) / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Opens with the mode, writes the content and closes; the first error.
  std::uint16_t WriteFile(std::uint8_t mode, const std::string& name, std::string content,
                          std::uint8_t severity = svError) {
    // The steps run on without a check in between, even after a failed open. This relies on
    // ErrorCode holding the first error through the later calls. The content is taken by value
    // because ReadWriteManaged wants a writable buffer: the same call reads or writes depending on
    // the mode.
    ManagedFile file;
    OpenManaged(mode, file, name, severity);
    std::size_t done = 0;
    ReadWriteManaged(file, content.data(), content.size(), done);
    CloseManaged(file);
    return file.ErrorCode;
  }

  // With a code of 0 and a shortBy above 0 the call itself reports no error but moves fewer bytes:
  // 3 bytes with shortBy 1 become 2. Faults add up, so a test can inject several before one save.
  static void Inject(DosCall call, std::uint16_t code, const std::string& path = "",
                     std::size_t shortBy = 0) {
    platform::DosFault fault;
    fault.Call = call;
    fault.Code = code;
    fault.PathContains = path;
    fault.ShortBy = shortBy;
    platform::InjectDosFault(fault);
  }

  // The heading without its centring blanks, and the reason line.
  static std::string Heading() {
    // A blank row has no first character to cut from, hence the npos check before the substr.
    // Otherwise the length is last - first + 1: text from index 20 to 50 gives 31 characters.
    std::string row = ScreenText(11, 2, 79);
    std::size_t first = row.find_first_not_of(' ');
    return first == std::string::npos ? std::string()
                                      : row.substr(first, row.find_last_not_of(' ') - first + 1);
  }
  static std::string Reason() {
    std::string row = ScreenText(14, 2, 79);
    std::size_t first = row.find_first_not_of(' ');
    return first == std::string::npos ? std::string()
                                      : row.substr(first, row.find_last_not_of(' ') - first + 1);
  }
  // Columns 65 to 75 are 11 characters, the exact length of the prompt with its blanks. The tests
  // ask after the call has returned, so this depends on the window's text staying on the screen
  // once its key is taken.
  static bool WindowShown() { return ScreenText(21, 65, 75) == " Press ESC "; }
  // The file the window names.
  static std::string FileInfo() {
    std::string row = ScreenText(13, 2, 79);
    std::size_t at = row.find("File info: ");
    // The label is 11 characters long, so the path starts at at + 11 and its length is last - (at
    // + 11) + 1, which is last - at - 10. With the label at index 1, C:\PIPE.SH3 fills 12 to 22,
    // and 22 - 1 - 10 gives its 11 characters.
    return at == std::string::npos ? std::string()
                                   : row.substr(at + 11, row.find_last_not_of(' ') - at - 10);
  }
  // The names in the folder, sorted.
  std::vector<std::string> Names() const {
    // A directory iterator gives its entries in no fixed order, so they are sorted to compare with
    // a literal list. Folders and links in the root are listed too, but not what is inside a
    // folder.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root_))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// Follows one replacing save step by step: the open clears the old backup and directs the writing
// to the .TMP, and only the close puts the new content under the real name. Checking between the
// steps matters, since the end result alone would look the same if the old file had been
// overwritten directly.
TEST_F(ManagedFileTest, ReplaceWritesThroughTmpAndRemovesTheBackup) {
  MakeFile("SWCUSTOM.PRF", "old");
  MakeFile("SWCUSTOM.PRF.BAK", "older backup");
  ManagedFile file;
  OpenManaged(mmReplace, file, "SWCUSTOM.PRF", svError);
  // While the save is under way Name is the .TMP, with the suffix added after the full name, not
  // put in place of .PRF.
  EXPECT_EQ(file.Name, "C:\\SWCUSTOM.PRF.TMP");
  EXPECT_EQ(file.ReplaceMode, 1);
  EXPECT_EQ(file.ReplacedExt, ".PRF");
  EXPECT_FALSE(Exists("SWCUSTOM.PRF.BAK")) << "an old backup goes first";
  std::string content = "new content";
  std::size_t done = 0;
  ReadWriteManaged(file, content.data(), content.size(), done);
  EXPECT_EQ(done, content.size());
  EXPECT_EQ(Content("SWCUSTOM.PRF"), "old") << "the old file stays until the close";
  CloseManaged(file);

  EXPECT_EQ(file.ErrorCode, 0);
  EXPECT_EQ(file.State, msClosed);
  EXPECT_EQ(Content("SWCUSTOM.PRF"), "new content");
  EXPECT_FALSE(Exists("SWCUSTOM.PRF.TMP"));
  EXPECT_FALSE(Exists("SWCUSTOM.PRF.BAK"));
  EXPECT_FALSE(WindowShown());
}

// The file on disk is found despite its lower case name, and both the new file and the backup come
// out in the caller's spelling. If the match were case sensitive, the old file would stay beside
// the new one and no backup would be made.
TEST_F(ManagedFileTest, ReplaceKeepingTheBackup) {
  MakeFile("swcustom.prf", "old");  // names match without regard to case
  EXPECT_EQ(WriteFile(mmReplaceKeepBak, "SWCUSTOM.PRF", "new"), 0);
  EXPECT_FALSE(Exists("swcustom.prf"));
  EXPECT_EQ(Content("SWCUSTOM.PRF"), "new");
  EXPECT_EQ(Content("SWCUSTOM.PRF.BAK"), "old");
  EXPECT_FALSE(Exists("SWCUSTOM.PRF.TMP"));
}

// A name that already ends in .BAK or .TMP, in either case, is written directly even when a
// replacing mode is asked for, which ReplaceMode 0 shows. The other two rows ask for writing in
// place, once with and once without an old file.
TEST_F(ManagedFileTest, BackupTempAndInPlaceFilesAreWrittenInPlace) {
  struct Case {
    std::uint8_t Mode;
    std::string Name;
    bool Existing;
  } cases[] = {{mmReplace, "DATA.BAK", true},
               {mmReplaceKeepBak, "data.tmp", true},
               {mmWriteInPlace, "NEW.PRF", false},
               {mmWriteInPlace, "OLD.PRF", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Existing) MakeFile(c.Name, "old");
    ManagedFile file;
    OpenManaged(c.Mode, file, c.Name, svError);
    EXPECT_EQ(file.ReplaceMode, 0);
    std::string content = "new";
    std::size_t done = 0;
    ReadWriteManaged(file, content.data(), content.size(), done);
    CloseManaged(file);
    EXPECT_EQ(file.ErrorCode, 0);
    EXPECT_EQ(Names(), std::vector<std::string>{c.Name}) << "no .TMP or .BAK beside it";
    EXPECT_EQ(Content(c.Name), "new");
    // The cases share one folder, and the next one expects to find nothing there but its own file.
    fs::remove(fs::path(root_) / c.Name);
  }
}

TEST_F(ManagedFileTest, ANewFileIsWrittenThroughTmpAndOnlyRenamed) {
  // A file that is not there yet never stands half written under its name.
  for (std::uint8_t mode : {mmReplace, mmReplaceKeepBak}) {
    SCOPED_TRACE(int{mode});
    ManagedFile file;
    OpenManaged(mode, file, "NEW.PRF", svError);
    EXPECT_EQ(file.Name, "C:\\NEW.PRF.TMP");
    // ReplaceMode keeps the requested mode although there is nothing to replace. OldFileExists is
    // what tells the close that the .TMP needs a single rename and no backup step.
    EXPECT_EQ(file.ReplaceMode, mode);
    EXPECT_FALSE(file.OldFileExists);
    std::string content = "new";
    std::size_t done = 0;
    ReadWriteManaged(file, content.data(), content.size(), done);
    EXPECT_FALSE(Exists("NEW.PRF"));
    CloseManaged(file);
    EXPECT_EQ(file.ErrorCode, 0);
    EXPECT_EQ(Names(), std::vector<std::string>{"NEW.PRF"})
        << "no backup of a file that was not there";
    EXPECT_EQ(Content("NEW.PRF"), "new");
    fs::remove(fs::path(root_) / "NEW.PRF");
  }
  EXPECT_FALSE(WindowShown());
}

// The suffix goes after the whole name, giving BP.DAT.BAK and BP.SH3.BAK. If it took the place of
// the extension, both files would share BP.BAK and the second save would destroy the first one's
// backup.
TEST_F(ManagedFileTest, FilesSharingANameWithoutExtensionKeepTheirOwnBackups) {
  MakeFile("BP.DAT", "dat 1");
  MakeFile("BP.SH3", "sh3 1");
  EXPECT_EQ(WriteFile(mmReplaceKeepBak, "BP.DAT", "dat 2"), 0);
  EXPECT_EQ(WriteFile(mmReplaceKeepBak, "BP.SH3", "sh3 2"), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"BP.DAT", "BP.DAT.BAK", "BP.SH3", "BP.SH3.BAK"}));
  EXPECT_EQ(Content("BP.DAT.BAK"), "dat 1");
  EXPECT_EQ(Content("BP.SH3.BAK"), "sh3 1");
  EXPECT_EQ(Content("BP.DAT"), "dat 2");
  EXPECT_EQ(Content("BP.SH3"), "sh3 2");
}

// A file that is a symbolic link is saved through it: the file it leads to
// is replaced beside itself, the link stays and still leads there.
TEST_F(ManagedFileTest, ALinkedFileIsSavedThroughTheLink) {
  fs::create_directory(fs::path(root_) / "STORE");
  MakeFile("STORE/REAL.SH3", "old");
  // The target is relative and so resolves from the folder of the link. It is compared as text
  // further down, so a save that rewrote the link with a full path would fail the test.
  fs::create_symlink("STORE/REAL.SH3", fs::path(root_) / "BP.SH3");
  // The order of the modes matters. The first save leaves "new" and no backup; the second writes
  // "newer" and moves "new" to the .BAK, which is the content checked after the loop.
  for (std::uint8_t mode : {mmReplace, mmReplaceKeepBak}) {
    SCOPED_TRACE(int{mode});
    const std::string content = mode == mmReplace ? "new" : "newer";
    EXPECT_EQ(WriteFile(mode, "BP.SH3", content), 0);
    EXPECT_TRUE(fs::is_symlink(fs::path(root_) / "BP.SH3"));
    EXPECT_EQ(fs::read_symlink(fs::path(root_) / "BP.SH3"), "STORE/REAL.SH3");
    EXPECT_EQ(Content("STORE/REAL.SH3"), content);
    // Nothing but the link and the folder may be in the root: a .TMP or .BAK here would mean the
    // save worked beside the link and not beside the file it leads to.
    EXPECT_EQ(Names(), (std::vector<std::string>{"BP.SH3", "STORE"}));
  }
  std::vector<std::string> stored;
  for (const auto& entry : fs::directory_iterator(fs::path(root_) / "STORE"))
    stored.push_back(entry.path().filename());
  std::sort(stored.begin(), stored.end());
  EXPECT_EQ(stored, (std::vector<std::string>{"REAL.SH3", "REAL.SH3.BAK"}));
  EXPECT_EQ(Content("STORE/REAL.SH3.BAK"), "new") << "the backup stands beside the file";
  EXPECT_FALSE(WindowShown());
}

// Links planted at the names a save makes beside the file are not followed:
// what they lead to outside the folder stays as it was.
TEST_F(ManagedFileTest, LinksPlantedAtTheTemporaryAndBackupNamesAreNotFollowed) {
  const std::string outside = MakeTempFolder("planted");
  for (const char* planted : {"SWCUSTOM.PRF.TMP", "SWCUSTOM.PRF.BAK"}) {
    for (std::uint8_t mode : {mmReplace, mmReplaceKeepBak}) {
      SCOPED_TRACE(std::string(planted) + " " + std::to_string(mode));
      Start("<Esc>");
      // The sentinel is written afresh for each of the four combinations, so damage done in one
      // case cannot carry over and blur the next.
      const fs::path sentinel = fs::path(outside) / "SENTINEL.TXT";
      std::ofstream(sentinel, std::ios::binary) << "sentinel";
      MakeFile("SWCUSTOM.PRF", "old");
      fs::create_symlink(sentinel, fs::path(root_) / planted);
      EXPECT_EQ(WriteFile(mode, "SWCUSTOM.PRF", "new content"), 0);
      EXPECT_EQ(Content("SWCUSTOM.PRF"), "new content");
      std::ifstream in(sentinel, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "sentinel");
      // No link may remain under any name. When the backup is kept, SWCUSTOM.PRF.BAK must be an
      // ordinary file that took the place of the planted link.
      for (const std::string& name : Names()) EXPECT_FALSE(fs::is_symlink(fs::path(root_) / name));
      // Clears the folder for the next case, since create_symlink throws when the name is already
      // taken. Removing a link leaves its target alone.
      for (const std::string& name : Names()) fs::remove(fs::path(root_) / name);
    }
  }
}

// A pipe under a file's name neither holds the program nor is written over.
TEST_F(ManagedFileTest, APipeUnderTheNameIsRefusedAndReported) {
  // Opening a pipe normally waits until someone opens the other end, so a plain open in the code
  // under test would hang here instead of failing.
  ASSERT_EQ(mkfifo((fs::path(root_) / "PIPE.SH3").c_str(), 0600), 0);
  for (std::uint8_t mode : {mmRead, mmReadWrite, mmReplace, mmReplaceKeepBak, mmWriteInPlace}) {
    SCOPED_TRACE(int{mode});
    Start("<Esc>");
    // The reading modes pass no content, so nothing is requested from the transfer. Every mode
    // must give the same refusal, error 5, whether it wanted to read, replace or write in place.
    EXPECT_EQ(WriteFile(mode, "PIPE.SH3", mode == mmRead || mode == mmReadWrite ? "" : "new"), 5);
    EXPECT_EQ(Reason(), "Reason   : ERROR 5 (Access denied)");
    EXPECT_EQ(FileInfo(), "C:\\PIPE.SH3");
    EXPECT_EQ(Names(), std::vector<std::string>{"PIPE.SH3"}) << "nothing made beside it";
    EXPECT_TRUE(fs::is_fifo(fs::path(root_) / "PIPE.SH3"));
  }
}

// Asks for 16 bytes from a file of 10: done comes back as 10 and ErrorCode stays 0. A caller has
// to look at done to notice the end of the file. Both modes start in the reading state.
TEST_F(ManagedFileTest, ReadsWithEitherAccessAndTellsTheSize) {
  MakeFile("PRICES.SH3", "0123456789");
  for (std::uint8_t mode : {mmRead, mmReadWrite}) {
    ManagedFile file;
    OpenManaged(mode, file, "prices.sh3", svError);
    EXPECT_EQ(file.State, msReading);
    EXPECT_EQ(ManagedFileSize(file), 10u);
    char buffer[16] = {};
    std::size_t done = 0;
    ReadWriteManaged(file, buffer, sizeof buffer, done);
    EXPECT_EQ(done, 10u) << "a short read is no error";
    EXPECT_EQ(std::string(buffer, done), "0123456789");
    CloseManaged(file);
    EXPECT_EQ(file.ErrorCode, 0);
  }
  EXPECT_FALSE(WindowShown());
}

TEST_F(ManagedFileTest, DeleteAndRename) {
  MakeFile("A.SH3", "a");
  // Starts with old text to prove that a successful rename clears the message and does not leave
  // an earlier error standing.
  std::string message = "stale";
  EXPECT_EQ(RenameFile("A.SH3", "B.SH3", message), 0);
  EXPECT_EQ(message, "");
  EXPECT_EQ(Content("B.SH3"), "a");
  EXPECT_EQ(RenameFile("A.SH3", "C.SH3", message), 2);
  EXPECT_EQ(message, "ERROR 2 (File not found)");

  ManagedFile file;
  // In this mode the open does the whole job: the file is gone when it returns, and no transfer or
  // close follows.
  OpenManaged(mmDelete, file, "B.SH3", svError);
  EXPECT_EQ(file.State, msDeleted);
  EXPECT_EQ(file.ErrorCode, 0);
  EXPECT_FALSE(Exists("B.SH3"));
  EXPECT_FALSE(WindowShown()) << "RenameFile reports nothing";
}

// The folder itself does not exist, which gives error 3 (path not found). A missing file in an
// existing folder gives error 2, as in the rename test above. ReportPending is false because the
// window has already been shown by the open.
TEST_F(ManagedFileTest, MissingFileIsReportedWithItsFullName) {
  ManagedFile file;
  OpenManaged(mmRead, file, "\\SHARES\\DATA\\GONE.SH3", svWarning);
  EXPECT_EQ(file.ErrorCode, 3);
  EXPECT_FALSE(file.ReportPending);
  EXPECT_EQ(Heading(), "Warning performing Input/Output");
  EXPECT_EQ(Reason(), "Reason   : ERROR 3 (Path not found)");
  EXPECT_NE(ScreenText(13).find(" File info: C:\\SHARES\\DATA\\GONE.SH3"), std::string::npos);
  CloseManaged(file);
}

TEST_F(ManagedFileTest, TheFilesAdviceAndActivityGoWithEveryReportOfIt) {
  // The open, a rename of the replacement, and the removal of the backup
  // after it: each report shows the advice and activity the file was opened
  // with (the rename keeps its own heading).
  struct Case {
    std::uint8_t mode;
    DosCall call;
    std::string path;
    std::string heading;
  } cases[] = {
      {mmRead, DosCall::Open, "CACHE.BIN", "Fatal Error accessing Weeks Cache file"},
      {mmReplace, DosCall::Rename, "CACHE.BIN.TMP", "Fatal Error Unable to rename file to .BIN"},
      {mmReplace, DosCall::Delete, "CACHE.BIN.BAK", "Fatal Error accessing Weeks Cache file"},
  };
  for (const auto& c : cases) {
    Start("<Esc>");
    MakeFile("CACHE.BIN", "old");
    platform::DosFault fault;
    fault.Call = c.call;
    fault.Code = 5;
    fault.PathContains = c.path;
    // The open removes an old backup first; that one is let through.
    fault.Skip = c.call == DosCall::Delete ? 1 : 0;
    platform::InjectDosFault(fault);
    ManagedFile file;
    // This severity puts "Fatal Error" in the heading but returns to the caller, so the test can
    // go on to check the screen. With svFatal the process would end here. The activity text ends
    // in a blank, which Heading() trims off.
    OpenManaged(c.mode, file, "CACHE.BIN", svFatalReturns, ErrorAdvice::ContactAuthor,
                "accessing Weeks Cache file ");
    std::string content = "new";
    std::size_t done = 0;
    // In the reading case the open has already failed, so only the close is left to run.
    if (c.mode != mmRead) ReadWriteManaged(file, content.data(), content.size(), done);
    CloseManaged(file);
    EXPECT_EQ(file.ErrorCode, 5) << c.path;
    EXPECT_EQ(Heading(), c.heading) << c.path;
    EXPECT_NE(ScreenText(18).find("Contact author for support"), std::string::npos) << c.path;
  }
}

// Free space is checked before anything is created. The window therefore names the final file, no
// .TMP appears, and in the in-place mode the new file does not come into being at all.
TEST_F(ManagedFileTest, NoFreeSpaceFailsBeforeAnyByte) {
  MakeFile("SWCUSTOM.PRF", "old");
  platform::DosFault fault;
  fault.Call = DosCall::FreeSpace;
  fault.FreeBytes = 0;
  fault.Times = -1;
  platform::InjectDosFault(fault);
  EXPECT_EQ(WriteFile(mmReplace, "SWCUSTOM.PRF", "new"), 101);
  EXPECT_EQ(Reason(), "Reason   : ERROR 101 (Write error - Disk Full)");
  EXPECT_EQ(FileInfo(), "C:\\SWCUSTOM.PRF") << "the .TMP was never made";
  EXPECT_EQ(Content("SWCUSTOM.PRF"), "old");
  EXPECT_FALSE(Exists("SWCUSTOM.PRF.TMP"));

  Start("<Esc>");
  platform::InjectDosFault(fault);
  EXPECT_EQ(WriteFile(mmWriteInPlace, "NEW.SH3", "new"), 101);
  EXPECT_FALSE(Exists("NEW.SH3"));
}

// The fault cuts the write from 3 bytes to 2 without an error code. The count alone must turn this
// into error 101, or a truncated .TMP would be renamed over the good file.
TEST_F(ManagedFileTest, ShortWriteIsDiskFullAndKeepsTheOldFile) {
  MakeFile("SWCUSTOM.PRF", "old");
  Inject(DosCall::Write, 0, "SWCUSTOM.PRF.TMP", 1);
  EXPECT_EQ(WriteFile(mmReplace, "SWCUSTOM.PRF", "new"), 101);
  EXPECT_EQ(Reason(), "Reason   : ERROR 101 (Write error - Disk Full)");
  EXPECT_EQ(FileInfo(), "C:\\SWCUSTOM.PRF") << "the file being written, not its .TMP";
  EXPECT_EQ(Content("SWCUSTOM.PRF"), "old");
  EXPECT_EQ(Names(), std::vector<std::string>{"SWCUSTOM.PRF"}) << "the partial .TMP is gone";
}

// Every call of a save failing in turn, for a file that is there and for a
// new one: the old content stays as it was, nothing the save made is left,
// and the window names the file being saved.
TEST_F(ManagedFileTest, AFailedSaveLeavesOnlyWhatWasThere) {
  // The code is what the failing call returns and error is what the save must end with. They
  // differ where the call gives no code of its own: 2 bytes missing from the 11 of "new content"
  // have to become 101.
  struct Failure {
    const char* what;
    DosCall call;
    std::uint16_t code;
    std::size_t shortBy;
    std::uint16_t error;
  } failures[] = {
      {"no free space", DosCall::FreeSpace, 0, 0, 101},
      {"create refused", DosCall::Create, 5, 0, 5},
      {"write error", DosCall::Write, 29, 0, 29},
      {"disk full in a write", DosCall::Write, 0, 2, 101},
      {"flush error", DosCall::Flush, 29, 0, 29},
      {"close error", DosCall::Close, 29, 0, 29},
  };
  for (const Failure& f : failures) {
    // Without an old file the folder must end up empty, which shows that the .TMP is removed in
    // that case too.
    for (bool existing : {true, false}) {
      SCOPED_TRACE(std::string(f.what) + (existing ? ", old file" : ", new file"));
      Start("<Esc>");
      if (existing) MakeFile("SHWEEKS3.BIN", "old");
      Inject(f.call, f.code, "SHWEEKS3.BIN.TMP", f.shortBy);
      EXPECT_EQ(WriteFile(mmReplace, "SHWEEKS3.BIN", "new content", svError), f.error);
      EXPECT_EQ(FileInfo(), "C:\\SHWEEKS3.BIN");
      EXPECT_EQ(Names(),
                existing ? std::vector<std::string>{"SHWEEKS3.BIN"} : std::vector<std::string>{});
      if (existing) {
        EXPECT_EQ(Content("SHWEEKS3.BIN"), "old");
      }
      // Needs no check for existence: removing a name that is not there returns false and raises
      // no error.
      fs::remove(fs::path(root_) / "SHWEEKS3.BIN");
    }
  }
  platform::ResetDosState();  // a close the hook fails keeps its handle open
}

TEST_F(ManagedFileTest, AFailedWriteInPlaceRemovesOnlyAFileItMade) {
  Inject(DosCall::Write, 101, "NEW.SH3");
  EXPECT_EQ(WriteFile(mmWriteInPlace, "NEW.SH3", "new", svSilent), 101);
  EXPECT_FALSE(Exists("NEW.SH3"));
  // A file written over in place cannot be given back: it stays as the write left it.
  MakeFile("OLD.SH3", "old");
  // Two of three bytes are held back, so only "n" arrives. That the result is "n" and not "nld"
  // shows that the old content was cut off before the write, which is why it cannot be restored.
  Inject(DosCall::Write, 0, "OLD.SH3", 2);
  EXPECT_EQ(WriteFile(mmWriteInPlace, "OLD.SH3", "new", svSilent), 101);
  EXPECT_EQ(Content("OLD.SH3"), "n");
}

TEST_F(ManagedFileTest, FailedFlushKeepsTheOldFile) {
  // The new content must be on the disk before the old file is renamed.
  MakeFile("SWCUSTOM.PRF", "old");
  // No path is given because this save makes just one flush that matters, the one before the
  // renames. Without it a power loss after the renames could leave the new name with incomplete
  // data.
  Inject(DosCall::Flush, 29);
  EXPECT_EQ(WriteFile(mmReplace, "SWCUSTOM.PRF", "new"), 29);
  EXPECT_EQ(Content("SWCUSTOM.PRF"), "old");
  EXPECT_FALSE(Exists("SWCUSTOM.PRF.BAK"));
}

TEST_F(ManagedFileTest, RenameRefusedBetweenTheRenamesPutsTheOldFileBack) {
  MakeFile("SWCUSTOM.PRF", "old");
  // The close renames SWCUSTOM.PRF to .BAK first and then the .TMP to SWCUSTOM.PRF. Only the
  // second has .TMP in its path, so the fault strikes while no file has the real name. The save
  // must then rename the backup back and delete the .TMP.
  Inject(DosCall::Rename, 5, "SWCUSTOM.PRF.TMP");
  EXPECT_EQ(WriteFile(mmReplace, "SWCUSTOM.PRF", "new"), 5);
  EXPECT_EQ(Heading(), "Error Unable to rename file to .PRF");
  EXPECT_EQ(Reason(), "Reason   : ERROR 5 (Access denied)");
  // For a failed rename the window names the .TMP, the file that could not be moved, while write
  // failures name the file being saved.
  EXPECT_NE(ScreenText(13).find(" File info: C:\\SWCUSTOM.PRF.TMP"), std::string::npos);
  EXPECT_EQ(Content("SWCUSTOM.PRF"), "old");
  EXPECT_FALSE(Exists("SWCUSTOM.PRF.TMP"));
  EXPECT_FALSE(Exists("SWCUSTOM.PRF.BAK"));
}

TEST_F(ManagedFileTest, ABackupThatCannotGoBackLeavesBothContents) {
  // The rename back fails too: the old content stays in .BAK, the new in .TMP.
  MakeFile("SWCUSTOM.PRF", "old");
  Inject(DosCall::Rename, 5, "SWCUSTOM.PRF.TMP");
  platform::DosFault back;
  // Both faults are live during the same close. The sequence is: old file to .BAK succeeds, .TMP
  // to the real name fails, .BAK back to the real name fails. Neither content has its proper name
  // then, so deleting either one could lose the only good copy.
  back.Call = DosCall::Rename;
  back.Code = 5;
  back.PathContains = "SWCUSTOM.PRF.BAK";
  back.Skip = 1;  // the first is the old file becoming the backup
  platform::InjectDosFault(back);
  EXPECT_EQ(WriteFile(mmReplace, "SWCUSTOM.PRF", "new"), 5);
  EXPECT_EQ(Content("SWCUSTOM.PRF.BAK"), "old");
  EXPECT_EQ(Content("SWCUSTOM.PRF.TMP"), "new");
  EXPECT_FALSE(Exists("SWCUSTOM.PRF"));
}

TEST_F(ManagedFileTest, RenameManagedReportsAtTheCallersSeverity) {
  std::uint16_t error = 0;
  // The name comes without its extension and the two extensions follow: this asks for C:\NONE.SH3
  // to become C:\NONE.BAK. The heading shows the target extension, while the error code comes back
  // through the last argument.
  EXPECT_FALSE(RenameManaged("C:\\NONE", ".SH3", ".BAK", svWarning, error));
  EXPECT_EQ(error, 2);
  EXPECT_EQ(Heading(), "Warning Unable to rename file to .BAK");
}

TEST_F(ManagedFileTest, HandlesAreClosedOnEveryPath) {
  MakeFile("A.SH3", "abc");
  {
    ManagedFile file;  // dropped without a close
    OpenManaged(mmRead, file, "A.SH3", svError);
    EXPECT_EQ(platform::DosOpenHandleCount(), 1);
  }
  EXPECT_EQ(platform::DosOpenHandleCount(), 0);

  ManagedFile file;
  OpenManaged(mmRead, file, "A.SH3", svError);
  // The second open has to close the first handle itself, otherwise the count would be 2 and the
  // first handle could no longer be reached.
  OpenManaged(mmRead, file, "A.SH3", svError);  // opened again over an open handle
  EXPECT_EQ(platform::DosOpenHandleCount(), 1);
  // The move hands the open handle over, and assigning an empty ManagedFile must close what the
  // target held. A count of 0 shows that the handle was closed and that no copy of it was left
  // behind in the source.
  ManagedFile moved = std::move(file);
  moved = ManagedFile{};
  EXPECT_EQ(platform::DosOpenHandleCount(), 0);

  // A read error, then the close.
  Inject(DosCall::Read, 100);
  // The object was moved from above and is opened again here, so the open has to set it up anew
  // and not depend on its earlier state.
  OpenManaged(mmRead, file, "A.SH3", svError);
  char buffer[4];
  std::size_t done = 0;
  ReadWriteManaged(file, buffer, sizeof buffer, done);
  EXPECT_EQ(file.ErrorCode, 100);
  CloseManaged(file);
}

using ManagedFileDeathTest = ManagedFileTest;

// The calls after the failed open must neither show a window nor replace the error. The child
// process ends with ErrorCode as its exit code, so 2 proves that the first failure is the one
// kept.
TEST_F(ManagedFileDeathTest, TwoFailuresGiveOneWindowForTheFirst) {
  // One Esc in the script: a second window would use it up (exit 99).
  EXPECT_EXIT(
      {
        ManagedFile file;
        OpenManaged(mmRead, file, "GONE.SH3", svError);
        char buffer[4];
        std::size_t done = 0;
        ReadWriteManaged(file, buffer, sizeof buffer, done);
        ManagedFileSize(file);
        CloseManaged(file);
        std::exit(file.ErrorCode);
      },
      ::testing::ExitedWithCode(2), "");
}

// Three kinds of failure run silently: a missing file, a short write and a refused rename. The
// short write uses up its fault on X.SH3, so the last save gets as far as its rename and ends with
// 5. The child exits with 0 only if all three codes are right.
TEST_F(ManagedFileDeathTest, SeverityZeroNeverShowsAWindow) {
  EXPECT_EXIT(
      {
        Start("");
        MakeFile("SWCUSTOM.PRF", "old");
        std::uint16_t missing = WriteFile(mmRead, "GONE.SH3", "", svSilent);
        Inject(DosCall::Write, 0, "", 1);
        std::uint16_t shortWrite = WriteFile(mmWriteInPlace, "X.SH3", "abc", svSilent);
        Inject(DosCall::Rename, 5, "SWCUSTOM.PRF.TMP");
        std::uint16_t rename = WriteFile(mmReplace, "SWCUSTOM.PRF", "new", svSilent);
        std::exit(missing == 2 && shortWrite == 101 && rename == 5 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(ManagedFileDeathTest, AFatalWriteErrorRemovesTheTmpBeforeTheProgramEnds) {
  MakeFile("SHWEEKS3.BIN", "old");
  EXPECT_EXIT(
      {
        Inject(DosCall::Write, 101, "SHWEEKS3.BIN.TMP");
        WriteFile(mmReplace, "SHWEEKS3.BIN", "new", svFatal);
        std::exit(0);
      },
      ::testing::ExitedWithCode(1), "");
  // The child works on the same folder, so its clean-up can be checked from here after it has
  // ended. The exit code alone would not show whether the .TMP was removed first.
  EXPECT_EQ(Names(), std::vector<std::string>{"SHWEEKS3.BIN"});
  EXPECT_EQ(Content("SHWEEKS3.BIN"), "old");
}

TEST_F(ManagedFileDeathTest, FatalSeverityEndsTheProgram) {
  // The exit with 0 is reached only if the open returns, so exit code 1 proves that the program
  // ended inside it.
  EXPECT_EXIT(
      {
        ManagedFile file;
        OpenManaged(mmRead, file, "GONE.SH3", svFatal);
        std::exit(0);
      },
      ::testing::ExitedWithCode(1), "");
}

}  // namespace

namespace {

// What a save cut short leaves, and what the start-up check makes of it.
TEST_F(ManagedFileTest, RecoveryPutsTheRightFileUnderTheName) {
  // The rules behind the rows: a file under its own name wins, the .TMP is dropped and a backup
  // stays. If the name is empty, a whole .TMP takes it and the backup is kept; failing that, the
  // backup is renamed back. With only a torn .TMP nothing is left under the name. A warning
  // appears whenever the name was empty and something had to be decided.
  struct Case {
    const char* Name;
    const char* File;  // nullptr: none
    const char* Tmp;
    const char* Bak;
    const char* Expected;  // under the name afterwards (nullptr: none)
    bool Told;             // a Warning window names the file
    const char* BakAfter;
  };
  const Case kCases[] = {
      {"renames not begun", "old", "new", nullptr, "old", false, nullptr},
      {"renames not begun, a kept backup", "old", "new", "older", "old", false, "older"},
      {"cut between the renames", nullptr, "whole", "old", "whole", true, "old"},
      {"only the backup", nullptr, nullptr, "old", "old", true, nullptr},
      {"a whole new file", nullptr, "whole", nullptr, "whole", true, nullptr},
      {"an unfinished new file", nullptr, "torn", nullptr, nullptr, true, nullptr},
      {"a torn .TMP beside the backup", nullptr, "torn", "old", "old", true, nullptr},
      {"nothing to do", "old", nullptr, nullptr, "old", false, nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Name);
    // Each row describes the complete starting state, so all three names are cleared first,
    // whether or not the row before left them.
    for (const char* name : {"SWCUSTOM.PRF", "SWCUSTOM.PRF.TMP", "SWCUSTOM.PRF.BAK"})
      fs::remove(fs::path(root_) / name);
    if (c.File) MakeFile("SWCUSTOM.PRF", c.File);
    if (c.Tmp) MakeFile("SWCUSTOM.PRF.TMP", c.Tmp);
    if (c.Bak) MakeFile("SWCUSTOM.PRF.BAK", c.Bak);
    Start("<Esc>");
    // The size check stands in for a real test of the content and decides only about the .TMP. The
    // backup "old" has 3 bytes and would fail it, yet it is restored, because it was in use before
    // the save began.
    RecoverReplacedFile("SWCUSTOM.PRF", [](const std::string& path) {
      return FileSizeOf(path) == 5;  // "whole" and "older" are whole, "torn" is not
    });
    if (c.Expected)
      EXPECT_EQ(Content("SWCUSTOM.PRF"), c.Expected);
    else
      EXPECT_FALSE(Exists("SWCUSTOM.PRF"));
    EXPECT_FALSE(Exists("SWCUSTOM.PRF.TMP"));
    if (c.BakAfter)
      EXPECT_EQ(Content("SWCUSTOM.PRF.BAK"), c.BakAfter);
    else
      EXPECT_FALSE(Exists("SWCUSTOM.PRF.BAK"));
    EXPECT_EQ(WindowShown(), c.Told);
    if (c.Told) {
      EXPECT_EQ(Heading(), "Warning recovering a save cut short");
      // Only the start of the path is compared, as it is common to the file, its .TMP and its
      // .BAK.
      EXPECT_NE(ScreenText(13).find("C:\\SWCUSTOM."), std::string::npos) << ScreenText(13);
    }
  }
}

}  // namespace

namespace {

// What an earlier version left under the name without its extension is put
// right only for the one file that can own it; otherwise it stays, told.
TEST_F(ManagedFileTest, LeftoversOfAnEarlierVersionGoToTheirOnlyOwner) {
  struct Case {
    const char* Name;
    std::vector<std::pair<const char*, const char*>> Files;  // name, content
    std::vector<std::string> MayOwn;
    std::vector<std::pair<const char*, const char*>> After;  // the whole folder
    const char* Told;  // the reason line's start, nullptr: no window
  };
  // Owners are counted from MayOwn and from the files in the folder that share the base name.
  // BP.DAT qualifies in the first row although it is absent, and BP.SH3 in the second although
  // MayOwn is empty. In the third row there are two, so even a whole .TMP is left alone; in the
  // fourth XY.SH3 has another base name and does not count.
  const Case kCases[] = {
      {"cut between the renames, one owner known",
       {{"BP.TMP", "whole"}, {"BP.BAK", "old"}},
       {"C:\\BP.DAT"},
       {{"BP.BAK", "old"}, {"BP.DAT", "whole"}},
       "Reason   : the last save taken; the one before is kept as BP.BAK"},
      {"renames not begun, the owner there",
       {{"BP.SH3", "old"}, {"BP.TMP", "whole"}},
       {},
       {{"BP.SH3", "old"}},
       nullptr},
      {"two files could own them",
       {{"BP.SH3", "sh3"}, {"BP.TMP", "whole"}, {"BP.BAK", "old"}},
       {"C:\\BP.DAT", "C:\\BP.SH3"},
       {{"BP.BAK", "old"}, {"BP.SH3", "sh3"}, {"BP.TMP", "whole"}},
       "Reason   : kept as it is: it may belong to BP.DAT or BP.SH3"},
      {"no file owns them",
       {{"BP.BAK", "old"}, {"XY.SH3", "xy"}},
       {"C:\\XY.SH3"},
       {{"BP.BAK", "old"}, {"XY.SH3", "xy"}},
       "Reason   : kept as it is: no file here it belongs to"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Name);
    for (const std::string& name : Names()) fs::remove(fs::path(root_) / name);
    for (const auto& [name, content] : c.Files) MakeFile(name, content);
    Start("<Esc>");
    // The result is true when leftovers were found, including the rows where they are only
    // reported and stay where they are.
    EXPECT_TRUE(
        RecoverEarlierLeftovers("BP", c.MayOwn, [](const std::string&, const std::string& path) {
          return FileSizeOf(path) == 5;  // "whole" is whole
        }));
    // The expected names are compared with the sorted output of Names(), so the After lists have
    // to be written in that order.
    std::vector<std::string> expected;
    for (const auto& [name, content] : c.After) {
      expected.push_back(name);
      EXPECT_EQ(Content(name), content) << name;
    }
    EXPECT_EQ(Names(), expected);
    EXPECT_EQ(WindowShown(), c.Told != nullptr);
    if (c.Told) {
      EXPECT_EQ(Reason(), c.Told);
    }
  }
  for (const std::string& name : Names()) fs::remove(fs::path(root_) / name);
  // The folder is empty here, so there is no .TMP to judge and the check can be null.
  EXPECT_FALSE(RecoverEarlierLeftovers("BP", {"C:\\BP.DAT"}, nullptr)) << "nothing to put right";
}

}  // namespace
