#include "ui/file_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/dos/files.h"
#include "platform/video.h"
#include "support/test_machine.h"
#include "ui/key_reader.h"
#include "ui/screen.h"
#include "ui/text_scheme.h"

namespace {

namespace fs = std::filesystem;

// The "Select File Menu" colours of the built-in scheme, by slot.
constexpr std::uint8_t kNormal = 0x70, kLetter = 0x74, kBar = 0x0F, kTitle = 0x70, kMarked = 0x71,
                       kMarkedBar = 0x1F;
// Colours that tell every slot apart.
constexpr FileListColourSet kDistinct{{0x07, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x08}};

constexpr std::uint8_t kVertical = 186;

// The hook calls whatever the running test put here, reached through the
// list's hook context.
std::function<void()> gOnFunctionKey;
void CallOnFunctionKey(FileList&, const CallbackContext& context) {
  auto& call = context.As<std::function<void()>>();
  if (call) call();
}

std::string Pad(std::string text, std::size_t width = 14) {
  text.resize(width, ' ');
  return text;
}

// Screen column and row of entry k with the default layout.
int ColumnOf(const FileList& list, int k) { return 3 + ((k - list.FirstVisible) / 20) * 15; }
int RowOf(const FileList& list, int k) { return 4 + (k - list.FirstVisible) % 20; }

class FileListTest : public ::testing::Test {
 protected:
  void Start(const std::string& script) {
    StartProgramMachine(script);
    ASSERT_TRUE(CreateFileList(gFileList, kFileListMaxCapacity));
    gOnFunctionKey = nullptr;
  }
  void TearDown() override {
    gOnFunctionKey = nullptr;
    ResetFileList();
  }
  FileList& List() { return *gFileList; }

  void Fill(const std::vector<std::string>& names, const std::vector<int>& marks = {}) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      List().Entry(static_cast<int>(i) + 1).Name = names[i];
      List().Entry(static_cast<int>(i) + 1).Mark =
          static_cast<std::uint8_t>(i < marks.size() ? marks[i] : 0);
    }
    List().Count = static_cast<std::uint16_t>(names.size());
  }
  // n names: 20 beginning with A, then 20 with B, and so on.
  void FillColumns(int n) {
    std::vector<std::string> names;
    for (int i = 1; i <= n; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "%c%03d.SH3", 'A' + (i - 1) / 20, i);
      names.push_back(name);
    }
    Fill(names);
  }
  std::uint8_t AttrAt(int k, int offset = 0) {
    return ScreenAttr(ColumnOf(List(), k) + offset, RowOf(List(), k));
  }
};

TEST_F(FileListTest, CreateSetsTheDefaultsAndClearsAListThatExists) {
  Start("");
  FileList& list = List();
  EXPECT_EQ(list.Current, 1);
  EXPECT_EQ(list.FirstVisible, 0);
  EXPECT_EQ(list.LeftColumn, 3);
  EXPECT_EQ(list.TopRow, 4);
  EXPECT_EQ(list.ColumnWidth, 15);
  EXPECT_EQ(list.Columns, 5);
  EXPECT_EQ(list.Rows, 20);
  EXPECT_EQ(list.PageSize, 100);
  EXPECT_EQ(list.KeyHook, nullptr);
  EXPECT_EQ(list.Colours[0], 0);
  EXPECT_EQ(list.Title.View(), " Use Cursor Keys (and ENTER) to select required File ");
  EXPECT_TRUE(list.StatusPrefix.Empty());
  EXPECT_EQ(list.Capacity(), 1000);
  EXPECT_EQ(list.Count, 0);
  EXPECT_EQ(list.Entry(1000).Name.Length, 0);

  // Made again, the list is the same one, cleared, with the new capacity.
  list.Entry(1).Name = "OLD.SH3";
  list.Entry(1).Mark = 2;
  list.Count = 1;
  list.Title = "Old title";
  FileList* same = gFileList;
  ASSERT_TRUE(CreateFileList(gFileList, 58));
  EXPECT_EQ(gFileList, same);
  EXPECT_EQ(gFileList->Capacity(), 58);
  EXPECT_EQ(gFileList->Count, 0);
  EXPECT_EQ(gFileList->Entry(1).Name.Length, 0);
  EXPECT_EQ(gFileList->Entry(1).Mark, 0);
  EXPECT_EQ(gFileList->Title.View(), kFileListDefaultTitle);

  // The capacity is at most 1000, and every entry up to it is usable.
  ASSERT_TRUE(CreateFileList(gFileList, 5000));
  EXPECT_EQ(gFileList->Capacity(), 1000);
  gFileList->Entry(1000).Mark = 2;
}

// The shared list is the toolkit's own: made with room for 1000 names, and
// cleared, not replaced, when made again.
TEST_F(FileListTest, TheSharedListIsMadeWithItsRoom) {
  Start("");
  ResetFileList();
  InitSharedFileList();
  ASSERT_NE(gFileList, nullptr);
  EXPECT_EQ(gFileList->Capacity(), kSharedFileListCapacity);
  FileList* first = gFileList;
  gFileList->Count = 3;
  InitSharedFileList();
  EXPECT_EQ(gFileList, first);
  EXPECT_EQ(gFileList->Count, 0);
}

TEST_F(FileListTest, OnePageDrawsFrameTitleColumnsAndFirstLetters) {
  Start("<Esc>");
  std::vector<std::string> names;
  for (int i = 1; i <= 58; ++i)
    names.push_back(std::string(1, "ABC"[(i - 1) / 20]) + std::to_string(i));
  Fill(names);
  HorizontalRun(1, 4, 80, 0x1E, 'X');  // left over on the screen
  EXPECT_EQ(RunFileList(List(), BuiltInColours().FileListColours), 0);

  // Frame from (1, 3) to (78, 24), double edges on one page.
  EXPECT_EQ(ScreenChar(1, 3), 201);
  EXPECT_EQ(ScreenChar(78, 3), 187);
  EXPECT_EQ(ScreenChar(1, 24), 200);
  EXPECT_EQ(ScreenChar(78, 24), 188);
  for (int row = 4; row <= 23; ++row) {
    EXPECT_EQ(ScreenChar(1, row), kVertical) << row;
    EXPECT_EQ(ScreenChar(78, row), kVertical) << row;
  }
  EXPECT_EQ(ScreenAttr(1, 10), kNormal);
  EXPECT_EQ(ScreenText(3, 14, 66), " Use Cursor Keys (and ENTER) to select required File ");
  EXPECT_EQ(ScreenAttr(14, 3), kTitle);
  EXPECT_EQ(ScreenChar(79, 4), 'X');  // outside the cleared area
  EXPECT_EQ(ScreenText(4, 2, 2), " ");

  // Names at columns 3, 18, 33 on rows 4 to 23; blanks after the last.
  EXPECT_EQ(ScreenText(4, 3, 16), Pad("A1"));
  EXPECT_EQ(ScreenText(4, 18, 31), Pad("B21"));
  EXPECT_EQ(ScreenText(21, 33, 46), Pad("C58"));
  EXPECT_EQ(ScreenText(22, 33, 46), Pad(""));
  EXPECT_EQ(ScreenText(4, 48, 61), Pad(""));
  EXPECT_EQ(ScreenAttr(48, 4), kNormal);
  // The bar stood on entry 1; only the first entry of each letter shows it highlighted.
  EXPECT_EQ(ScreenAttr(3, 4), kBar);
  EXPECT_EQ(ScreenAttr(3, 5), kNormal);
  EXPECT_EQ(ScreenAttr(18, 4), kLetter);
  EXPECT_EQ(ScreenAttr(19, 4), kNormal);
  EXPECT_EQ(ScreenAttr(18, 5), kNormal);
  EXPECT_EQ(platform::CurrentCursorShape(), platform::CursorShape::Normal);

  // Right from the last column moves the bar to the last entry.
  Start("<Right><Right><Right><Enter>");
  Fill(names);
  EXPECT_EQ(RunFileList(List(), BuiltInColours().FileListColours), 58);
  EXPECT_EQ(List().FirstVisible, 1);
  EXPECT_EQ(ScreenAttr(33, 21), kBar);
  EXPECT_EQ(ScreenAttr(3, 4), kLetter);  // entry 1 drawn plain again
  EXPECT_EQ(ScreenAttr(4, 4), kNormal);
}

TEST_F(FileListTest, ScrollsByWholeColumnsAndShowsTheEdgeMarkers) {
  struct Seen {
    int FirstVisible, Current;
    std::uint8_t Left, Right;
    std::string TopLeftName;
  };
  std::vector<Seen> seen;
  Start(
      "<Right><Right><Right><Right><F1><Right><F1><Left><Left><Left><Left><F1><Up><F1>"
      "<End><F1><Left><Left><Left><Left><Left><F1><Home><F1><Enter>");
  FillColumns(150);
  List().KeyHook = CallOnFunctionKey;
  List().HookContext = &gOnFunctionKey;
  gOnFunctionKey = [&] {
    seen.push_back({List().FirstVisible, List().Current, ScreenChar(1, 12), ScreenChar(78, 12),
                    ScreenText(4, 3, 16)});
    EXPECT_EQ(AttrAt(List().Current), kBar);
  };
  EXPECT_EQ(RunFileList(List(), BuiltInColours().FileListColours), 1);
  ASSERT_EQ(seen.size(), 7u);
  auto check = [&](int i, int first, int current, std::uint8_t left, std::uint8_t right) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].FirstVisible, first);
    EXPECT_EQ(seen[i].Current, current);
    EXPECT_EQ(seen[i].Left, left);
    EXPECT_EQ(seen[i].Right, right);
    EXPECT_EQ(seen[i].TopLeftName, Pad(List().Entry(first).Name.Str()));
  };
  check(0, 1, 81, kVertical, 175);    // the last visible column
  check(1, 21, 101, 174, 175);        // one column on: « on the left
  check(2, 21, 21, 174, 175);         // Left back to the page's first column
  check(3, 1, 20, kVertical, 175);    // Up from the page's top scrolls back one column
  check(4, 61, 150, 174, kVertical);  // End: the page that holds the last entry
  check(5, 41, 50, 174, 175);
  check(6, 1, 1, kVertical, 175);
}

TEST_F(FileListTest, KeysMoveTheBar) {
  struct Case {
    int start;
    const char* script;
    int result;
  } cases[] = {
      {1, "<Up><Enter>", 1},
      {1, "<Down><Enter>", 2},
      {150, "<Down><Enter>", 150},
      {140, "<Right><Enter>", 150},
      {20, "<Left><Enter>", 20},
      {21, "<Left><Enter>", 1},
      {45, "<PgUp><Enter>", 41},
      {45, "<PgDn><Enter>", 60},
      {40, "<PgUp><Enter>", 21},
      {40, "<PgDn><Enter>", 40},
      {145, "<PgDn><Enter>", 150},
      {77, "<Home><Enter>", 1},
      {77, "<End><Enter>", 150},
      {5, "<Space><Tab><Ctrl-Right><F3><Enter>", 5},
      {5, "<Esc>", 0},
      // First letters: from entry 1 up, upper-cased; a letter no name
      // begins with leaves the bar; the same letter again stays put.
      {1, "c<Enter>", 41},
      {90, "C<Enter>", 41},
      {1, "cc<Enter>", 41},
      {33, "z<Enter>", 33},
      {33, "9<Enter>", 150},
      {33, "<<<Enter>", 33},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Start(c.script);
    FillColumns(150);
    List().Entry(150).Name = "9END.SH3";
    List().Current = static_cast<std::int16_t>(c.start);
    EXPECT_EQ(RunFileList(List(), BuiltInColours().FileListColours), c.result);
    EXPECT_EQ(List().Current, c.result == 0 ? c.start : c.result);
  }
}

TEST_F(FileListTest, MarksSwitchBetweenOneAndTwoWithTheirColours) {
  std::vector<std::vector<std::uint8_t>> seen;
  Start("<F1><Ins><Del><Down><Ins><F1><Down><Backspace><F1><Down><Ctrl-G><Up><Up><Enter>");
  Fill({"ALPHA", "BETA", "CAROL", "DELTA"}, {0, 1, 2, 2});
  List().KeyHook = CallOnFunctionKey;
  List().HookContext = &gOnFunctionKey;
  gOnFunctionKey = [&] {
    seen.push_back(
        {AttrAt(1), AttrAt(2), AttrAt(2, 1), AttrAt(3), AttrAt(3, 1), AttrAt(4), AttrAt(4, 1)});
  };
  EXPECT_EQ(RunFileList(List(), kDistinct), 2);
  ASSERT_EQ(seen.size(), 3u);
  // At the start: A on the bar, C and D in the mark-2 colours (first letter, name).
  EXPECT_EQ(seen[0], (std::vector<std::uint8_t>{2, 1, 0x07, 6, 5, 6, 5}));
  // Ins and Del left the plain A alone; Ins on B (mark 1) shows it in the mark-2 bar.
  EXPECT_EQ(seen[1], (std::vector<std::uint8_t>{1, 8, 8, 6, 5, 6, 5}));
  // Backspace on C (mark 2) gives mark 1, in the ordinary bar; B is plain mark 2.
  EXPECT_EQ(seen[2], (std::vector<std::uint8_t>{1, 6, 5, 2, 2, 6, 5}));
  EXPECT_EQ(List().Entry(1).Mark, 0);
  EXPECT_EQ(List().Entry(2).Mark, 2);
  EXPECT_EQ(List().Entry(3).Mark, 1);
  EXPECT_EQ(List().Entry(4).Mark, 1);  // Ctrl-G
  EXPECT_EQ(AttrAt(4), 1);
  EXPECT_EQ(AttrAt(4, 1), 0x07);
  EXPECT_EQ(AttrAt(2), 8);
}

TEST_F(FileListTest, TheBuiltInSchemeColoursMarkTwoAndEachRunTakesTheColoursItIsGiven) {
  Start("<Down><Enter><Esc><Esc>");
  Fill({"ALPHA", "BETA"}, {2, 2});
  EXPECT_EQ(RunFileList(List(), BuiltInColours().FileListColours), 2);
  EXPECT_EQ(AttrAt(1), 0x74);  // first letter of a mark-2 entry: Prompts
  EXPECT_EQ(AttrAt(1, 1), kMarked);
  EXPECT_EQ(AttrAt(2), kMarkedBar);

  // Another scheme's colours draw the next run, and the built-in ones again
  // the one after it: nothing of an earlier run's colours stays.
  TextScheme scheme = kBuiltInTextScheme;
  scheme[SchemeIndex(ssSelectFile, seNormalText)] = 0x1E;
  RunFileList(List(), ApplyTextScheme(scheme).FileListColours);
  EXPECT_EQ(ScreenAttr(1, 3), 0x1E);
  RunFileList(List(), BuiltInColours().FileListColours);
  EXPECT_EQ(ScreenAttr(1, 3), kNormal);
}

TEST_F(FileListTest, StatusTextShowsTheHighlightedName) {
  std::string atStart;
  Start("<F1><Down><Enter>");
  Fill({"ALPHA.SH3", "BP.SH3"});
  List().StatusPrefix = "Share: ";
  List().KeyHook = CallOnFunctionKey;
  List().HookContext = &gOnFunctionKey;
  gOnFunctionKey = [&] { atStart = ScreenText(24, 30, 50); };
  EXPECT_EQ(RunFileList(List(), BuiltInColours().FileListColours), 2);
  // "Share: " and 14 characters, centred on the frame's bottom edge.
  EXPECT_EQ(atStart, "Share: ALPHA.SH3     ");
  EXPECT_EQ(ScreenText(24, 30, 50), "Share: BP.SH3        ");
  EXPECT_EQ(ScreenAttr(30, 24), kTitle);
  EXPECT_EQ(ScreenChar(29, 24), 205);
}

TEST_F(FileListTest, FunctionKeysCallTheHookWithTheirClass) {
  std::vector<int> classes;
  Start("<F1><F5><F10><Down><Enter>");
  Fill({"A", "B"});
  List().KeyHook = CallOnFunctionKey;
  List().HookContext = &gOnFunctionKey;
  gOnFunctionKey = [&] { classes.push_back(gKeyReader.LastClass); };
  EXPECT_EQ(RunFileList(List(), BuiltInColours().FileListColours), 2);
  EXPECT_EQ(classes, (std::vector<int>{kcF1, kcF5, kcF10}));
}

TEST_F(FileListTest, EmptyListShowsBlankSlotsWithTheBarOnTheFirst) {
  Start("<End><Right><PgDn><Down>x<Ins><Enter>");
  List().StatusPrefix = "File: ";
  List().Entry(1).Name = "STALE.SH3";  // left from an earlier filling
  EXPECT_EQ(RunFileList(List(), BuiltInColours().FileListColours), 1);
  EXPECT_EQ(ScreenChar(1, 3), 201);
  EXPECT_EQ(ScreenText(3, 14, 66), " Use Cursor Keys (and ENTER) to select required File ");
  EXPECT_EQ(ScreenText(4, 3, 16), Pad(""));
  EXPECT_EQ(ScreenAttr(3, 4), kBar);
  EXPECT_EQ(ScreenText(4, 18, 31), Pad(""));
  EXPECT_EQ(ScreenAttr(18, 4), kNormal);
  EXPECT_EQ(ScreenChar(1, 12), kVertical);
  EXPECT_EQ(ScreenChar(78, 12), kVertical);
  EXPECT_EQ(ScreenText(24, 31, 50), "File: " + Pad(""));
  EXPECT_EQ(List().Entry(1).Mark, 0);
}

// ---------------------------------------------------------------------------
// Filling from a directory

class LoadFileListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetDosState();
    folder_ = MakeTempFolder();
    ASSERT_FALSE(folder_.empty());
    for (const char* name :
         {"FTSE.SH3", "FTSEXY.SH3", "BP.SH3", "barclays.sh3", "FOO.SH3", "GLAXO.SH3",
          "SHWEEKS3.BIN", "README.TXT", "B.SH", "BSH3", "averyverylongname.sh3"})
      std::ofstream(fs::path(folder_) / name) << "x";
    fs::create_directory(fs::path(folder_) / "SUBDIR.SH3");
    ASSERT_TRUE(CreateFileList(gFileList, kFileListMaxCapacity));
  }
  void TearDown() override {
    ResetFileList();
    platform::ResetDosState();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  std::vector<std::string> Load(const std::string& includes, const std::string& excludes,
                                std::uint8_t attributes = 0) {
    LoadFileList(folder_ + "/", includes, excludes, attributes);
    std::vector<std::string> names;
    for (int k = 1; k <= gFileList->Count; ++k) names.push_back(gFileList->Entry(k).Name.Str());
    return names;
  }
  std::string folder_;
};

using Names = std::vector<std::string>;

TEST_F(LoadFileListTest, IncludeAndExcludePatterns) {
  const Names allSh3 = {"BARCLAYS.SH3", "BP.SH3", "FOO.SH3", "FTSE.SH3", "FTSEXY.SH3", "GLAXO.SH3"};
  struct Case {
    const char* includes;
    const char* excludes;
    Names expected;
  } cases[] = {
      // One item: the operating system's own match, names upper-cased, the
      // long name and the directory left out.
      {"*.SH3", "", allSh3},
      {"*.*",
       "",
       {"B.SH", "BARCLAYS.SH3", "BP.SH3", "BSH3", "FOO.SH3", "FTSE.SH3", "FTSEXY.SH3", "GLAXO.SH3",
        "README.TXT", "SHWEEKS3.BIN"}},
      {"*.*",
       "SHWEEKS3.BIN",
       {"B.SH", "BARCLAYS.SH3", "BP.SH3", "BSH3", "FOO.SH3", "FTSE.SH3", "FTSEXY.SH3", "GLAXO.SH3",
        "README.TXT"}},
      {"*.SH3", "shweeks3.bin", allSh3},
      {"???.SH3", "", {"BP.SH3", "FOO.SH3"}},
      {"FTSE.SH3", "", {"FTSE.SH3"}},
      // Several items: "*.*" searched, then matched by positions. B.SH has a
      // too short extension and BSH3 none, so neither meets "SH3".
      {"F*.SH3,B*.SH3", "", {"BARCLAYS.SH3", "BP.SH3", "FOO.SH3", "FTSE.SH3", "FTSEXY.SH3"}},
      {"f*.sh3,b*.sh3", "", {"BARCLAYS.SH3", "BP.SH3", "FOO.SH3", "FTSE.SH3", "FTSEXY.SH3"}},
      {"???.SH3,Z", "", allSh3},  // "?" sets no condition, names go on beyond the pattern
      {"FTSE.SH3,X", "", {"FTSE.SH3", "FTSEXY.SH3"}},
      {"*.*,F*-",
       "",
       {"B.SH", "BARCLAYS.SH3", "BP.SH3", "BSH3", "GLAXO.SH3", "README.TXT", "SHWEEKS3.BIN"}},
      {"B*.SH3,FOO.SH3-", "", {"BARCLAYS.SH3", "BP.SH3"}},
      {"B*.SH3,FOO.SH3-,F*.SH3",
       "",
       {"BARCLAYS.SH3", "BP.SH3", "FOO.SH3", "FTSE.SH3", "FTSEXY.SH3"}},  // a later item overrides
      // Leading exclusions are dropped first; one item left uses the OS match.
      {"OLD*-,FTSE.SH3", "", {"FTSE.SH3"}},
      {"A-,B-,*.SH3", "F*,G", {"BARCLAYS.SH3", "BP.SH3"}},
      {"X-", "", {}},
      {"*.SH3", "*", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.includes) + " / " + c.excludes);
    EXPECT_EQ(Load(c.includes, c.excludes), c.expected);
    for (int k = 1; k <= gFileList->Capacity(); ++k) ASSERT_EQ(gFileList->Entry(k).Mark, 0) << k;
  }
}

TEST_F(LoadFileListTest, AttributesCapacityAndMissingDirectory) {
  Names withDir = {"BARCLAYS.SH3", "BP.SH3",    "FOO.SH3",   "FTSE.SH3",
                   "FTSEXY.SH3",   "GLAXO.SH3", "SUBDIR.SH3"};
  EXPECT_EQ(Load("*.SH3", "", platform::kAttrDirectory | 0x27), withDir);

  // The first names in directory order up to the capacity; the long name takes no place.
  ASSERT_TRUE(CreateFileList(gFileList, 3));
  std::ofstream(fs::path(folder_) / "aaaaaaaaaaaaaaaaaaaa.sh3") << "x";
  EXPECT_EQ(Load("*.SH3", ""), (Names{"BARCLAYS.SH3", "BP.SH3", "FOO.SH3"}));

  gFileList->Count = 2;
  LoadFileList(folder_ + "/missing/", "*.*", "", 0);
  EXPECT_EQ(gFileList->Count, 0);
}

TEST(MarkMatchingEntries, MatchesByPositions) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"FT.SH3", "FTSE.SH3", true},  // the name goes on beyond the pattern
      {"FTSE", "FTSE.ASC", true},    // no extension part: every extension
      {"FTSE", "FTSE", true},
      {"FTSEX.SH3", "FTSE.SH3", false},  // position 5 holds the "."
      {"ABCD", "ABC", false},            // a condition beyond the name's end fails
      {"ABC?????", "ABC", true},         // "?" sets no condition
      {"*.SH3", "FTSE", false},          // a name without "." fails an extension condition
      {"*.*", "FTSE", true},
      {"*.S*", "A.S", true},
      {"*.SH3", "A.SH", false},
      {"*.SH3", "A.B.SH3", false},  // the extension starts after the first "."
      {"*.B.S", "A.B.SH3", true},
      {"ABCDEFGHZ.SH3", "ABCDEFGH.SH3", true},  // only 8 name positions
      {"*.SH3X", "A.SH3", true},                // only 3 extension positions
      {"?P.SH3", "BP.SH3", true},
      {"F*X.SH3", "FOO.SH3", true},  // "*" ends the part's conditions
      {"", "ANY.TXT", true},
  };
  FileList* list = nullptr;
  ASSERT_TRUE(CreateFileList(list, 4));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.name);
    list->Entry(1).Name = c.name;
    list->Entry(1).Mark = 7;
    list->Count = 1;
    MarkMatchingEntries(*list, c.pattern, 1);
    EXPECT_EQ(list->Entry(1).Mark, c.matches ? 1 : 7);
  }
  ReleaseFileList(list);
  EXPECT_EQ(list, nullptr);
}

// ---------------------------------------------------------------------------
// Sorting and searching

std::vector<std::string> RandomNames(int n, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) {
    std::string name(1 + random() % 12, ' ');
    for (char& c : name) c = "ABab.9"[random() % 6];
    names.push_back(name);
  }
  return names;
}

TEST(SortFileList, SortsAThousandEntriesWithinItsStack) {
  std::vector<std::string> random = RandomNames(1000, 7);
  std::vector<std::string> sorted = random;
  std::sort(sorted.begin(), sorted.end());
  std::vector<std::string> reversed(sorted.rbegin(), sorted.rend());
  std::vector<std::string> equal(1000, "SAME.SH3");
  std::vector<std::string> prefixes = {"ABC", "AB", "A", "ABD", "", "B", "a"};

  FileList* list = nullptr;
  ASSERT_TRUE(CreateFileList(list, 1000));
  for (const auto* input : {&random, &sorted, &reversed, &equal, &prefixes}) {
    list->Count = static_cast<std::uint16_t>(input->size());
    for (int k = 1; k <= list->Count; ++k) {
      list->Entry(k).Name = (*input)[k - 1];
      list->Entry(k).Mark = static_cast<std::uint8_t>((*input)[k - 1].size());
    }
    int depth = SortFileList(*list);
    EXPECT_GE(depth, 1);
    EXPECT_LE(depth, 14);
    std::vector<std::string> got;
    for (int k = 1; k <= list->Count; ++k) {
      got.push_back(list->Entry(k).Name.Str());
      EXPECT_EQ(list->Entry(k).Mark, list->Entry(k).Name.Length);  // whole entries move
    }
    std::vector<std::string> expected = *input;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);
  }
  EXPECT_EQ((std::vector<std::string>{list->Entry(1).Name.Str(), list->Entry(2).Name.Str(),
                                      list->Entry(7).Name.Str()}),
            (std::vector<std::string>{"", "A", "a"}));
  list->Count = 0;
  EXPECT_EQ(SortFileList(*list), 0);
  ReleaseFileList(list);
}

class FindInFileListTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(CreateFileList(gFileList, 1000)); }
  void TearDown() override { ResetFileList(); }
  void Fill(const std::vector<std::string>& names) {
    for (std::size_t i = 0; i < names.size(); ++i)
      gFileList->Entry(static_cast<int>(i) + 1).Name = names[i];
    gFileList->Count = static_cast<std::uint16_t>(names.size());
  }
};

TEST_F(FindInFileListTest, OneEntryIsNotSearched) {
  Fill({"FTSE.SH3"});
  int index = 9;
  EXPECT_FALSE(FindInFileList("FTSE.SH3", index));
  EXPECT_EQ(index, 1);
  ResetFileList();
  EXPECT_FALSE(FindInFileList("FTSE.SH3", index));
  EXPECT_EQ(index, 1);
}

TEST_F(FindInFileListTest, FindsEveryNameAlsoWithTheExitEntryLast) {
  for (int n = 2; n <= 40; ++n) {
    SCOPED_TRACE(n);
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.push_back("S" + std::to_string(100 + 3 * i) + ".SH3");
    for (bool withExit : {false, true}) {
      Fill(names);
      if (withExit) {
        gFileList->Entry(n + 1).Name = "*** Exit ***";
        gFileList->Count = static_cast<std::uint16_t>(n + 1);
      }
      for (int i = 0; i < n; ++i) {
        int index = 0;
        EXPECT_TRUE(FindInFileList(names[i], index)) << names[i];
        EXPECT_EQ(index, i + 1);
      }
      int index = 0;
      EXPECT_FALSE(FindInFileList("S101.SH3", index));  // between two names
      EXPECT_FALSE(FindInFileList("ZZZ.SH3", index));
    }
  }
  // Upper-cased on both sides, the name cut to 12 characters.
  Fill({"ABCDEFGH.SH3", "bp.sh3", "ftse.sh3"});
  int index = 0;
  EXPECT_TRUE(FindInFileList("Ftse.sh3", index));
  EXPECT_EQ(index, 3);
  EXPECT_TRUE(FindInFileList("abcdefgh.sh3xyz", index));
  EXPECT_EQ(index, 1);
}

}  // namespace
