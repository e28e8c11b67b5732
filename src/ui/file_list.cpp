/*
 * Lists file names in columns on the screen and lets the user pick one. CreateFileList must come
 * first: it makes the block of entries and the default layout. LoadFileList then fills the shared
 * list from a directory, using the entries' marks to filter by pattern, and sorts it, which
 * FindInFileList's binary search depends on. RunFileList copies the colours that the drawing code
 * reads, then moves the bar key by key through ShowFileListBar, which also scrolls. Entries are
 * numbered from 1, and RunFileList returns 0 for Esc.
 */
#include "ui/file_list.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "platform/dos/files.h"
#include "ui/key_help.h"
#include "ui/key_reader.h"
#include "ui/screen.h"
#include "ui/text_scheme.h"

// Null until InitSharedFileList succeeds and again after ResetFileList. LoadFileList does nothing
// and FindInFileList returns false while it is null.
FileList* gFileList = nullptr;

namespace {

constexpr std::uint8_t kDefaultAttributes = 0x27;  // read-only, hidden, system, archive
constexpr std::uint8_t kDoubleVertical = 186;
constexpr std::uint8_t kMoreBefore = 174;  // «
constexpr std::uint8_t kMoreAfter = 175;   // »
// Room for SortFileList's postponed parts. As those never exceed log2 of the count, 14 is enough
// for 16384 names.
constexpr int kSortStackPairs = 14;
// Eight characters of name, the point and three of extension.
constexpr std::size_t kPatternItemLength = 12;

// Entries the list holds names for; Count never reaches past the block.
int UsedCount(const FileList& list) { return std::min<int>(list.Count, list.Capacity()); }

// The first item of a comma-separated list, and the list without it.
std::string_view FirstItem(std::string_view list) { return list.substr(0, list.find(',')); }
// A list without a comma and one ending in a comma both leave nothing, so callers that must tell
// them apart look for the comma themselves.
std::string_view WithoutFirstItem(std::string_view list) {
  std::size_t comma = list.find(',');
  return comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
}

// Plain byte-wise comparison; a prefix sorts first.
int CompareNames(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  // An empty view may hold a null pointer, which memcmp must not be given even for zero bytes.
  int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
  if (c != 0) return c;
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

bool NameLess(const FileListEntry& a, const FileListEntry& b) {
  return CompareNames(a.Name.View(), b.Name.View()) < 0;
}

// ---------------------------------------------------------------------------
// Drawing

void PositionOf(const FileList& list, int k, int& column, int& row) {
  // Entries run down each column, then on to the next. With the default layout and entry 1 first,
  // entry 23 has offset 22, so it stands one column across and two rows down: column 18, row 6.
  int offset = k - list.FirstVisible;
  column = list.LeftColumn + (offset / list.Rows) * list.ColumnWidth;
  row = list.TopRow + offset % list.Rows;
}

// The listed entry shown under a click on the page; 0 for none.
int EntryAt(const FileList& list, const platform::MouseClick& click) {
  const int last = std::min(list.FirstVisible + list.PageSize - 1, UsedCount(list));
  for (int k = std::max<int>(list.FirstVisible, 1); k <= last; ++k) {
    int column, row;
    PositionOf(list, k, column, row);
    // The last cell of each column's width is the gap between names, and a click there hits
    // nothing.
    if (click.Row == row && click.Column >= column && click.Column < column + list.ColumnWidth - 1)
      return k;
  }
  return 0;
}

// Names are cut or padded to one cell less than the column width. The fixed length lets a short
// name wipe out a longer one drawn before it.
std::string PaddedName(const FileList& list, std::string_view name) {
  std::string text(name.substr(0, static_cast<std::size_t>(std::max(list.ColumnWidth - 1, 0))));
  text.resize(static_cast<std::size_t>(std::max(list.ColumnWidth - 1, 0)), ' ');
  return text;
}

// Draws entry k plain or as the bar. Slots outside 1 .. Count have no name
// and show as blanks, also under the bar (the empty list's first slot).
void DrawFileListEntry(const FileList& list, int k, bool bar) {
  int column, row;
  PositionOf(list, k, column, row);
  bool listed = k >= 1 && k <= UsedCount(list);
  std::string_view name = listed ? list.Entry(k).Name.View() : std::string_view();
  bool marked = listed && list.Entry(k).Mark == 2;
  std::string text = PaddedName(list, name);

  if (bar) {
    WriteAt(column, row, text, list.Colours[marked ? flsMarkedBar : flsBar]);
    // The status shares the frame's bottom row. The padded text keeps its length the same for
    // every entry, so each one covers the last.
    if (!list.StatusPrefix.Empty())
      WriteCentred(list.TopRow + list.Rows, list.StatusPrefix.Str() + text, list.Colours[flsTitle]);
    return;
  }
  WriteAt(column, row, text, list.Colours[marked ? flsMarked : flsNormal]);
  if (name.empty()) return;
  // Only the first entry of each first character shows it highlighted:
  // that is where the letter key jumps.
  for (int earlier = 1; earlier < k; ++earlier)
    if (list.Entry(earlier).Name.At(1) == static_cast<std::uint8_t>(name[0])) return;
  WriteAt(column, row, text.substr(0, 1), list.Colours[marked ? flsMarkedLetter : flsFirstLetter]);
}

void RedrawFileList(const FileList& list) {
  int left = list.LeftColumn - 2;
  int right = list.LeftColumn + list.Columns * list.ColumnWidth;
  std::uint8_t leftMark = list.FirstVisible == 1 ? kDoubleVertical : kMoreBefore;
  // The right mark changes only when entries follow the page: with a page of 100 starting at 1,
  // 100 entries keep the plain edge and 101 show the arrow.
  std::uint8_t rightMark =
      list.Count < list.FirstVisible + list.PageSize ? kDoubleVertical : kMoreAfter;
  VerticalRun(left, list.TopRow, list.Rows, list.Colours[flsNormal], leftMark);
  VerticalRun(right, list.TopRow, list.Rows, list.Colours[flsNormal], rightMark);

  std::string blanks(static_cast<std::size_t>(std::max(list.ColumnWidth - 1, 0)), ' ');
  // Every slot of the page is written, also those past the last entry, so nothing of the previous
  // page remains. The bar is not drawn here; ShowFileListBar adds it afterwards.
  for (int k = list.FirstVisible; k < list.FirstVisible + list.PageSize; ++k) {
    if (k > list.Count) {
      int column, row;
      PositionOf(list, k, column, row);
      WriteAt(column, row, blanks, list.Colours[flsNormal]);
    } else {
      DrawFileListEntry(list, k, false);
    }
  }
}

// Moves the bar to index, scrolling in whole columns so that each screen
// column always holds one whole column of the list.
void ShowFileListBar(FileList& list, int index) {
  int rows = list.Rows;
  int page = list.PageSize;
  // FirstVisible 0 means that no page has been drawn. Starting from 1 makes t differ from it,
  // which forces a full redraw below.
  int t = list.FirstVisible == 0 ? 1 : list.FirstVisible;
  // A jump of more than a column beyond the page first gets a rough start, then the loops correct
  // it by whole columns. With 20 rows, a page of 100 and 250 entries, going from 1 to 250 gives
  // 150 / 20 * 20 + 1 = 141. That page ends at 240, so one more step makes it 161.
  if (index < t - page || index >= t + page + rows)
    t = (std::min(index, static_cast<int>(list.Count) - page) / rows) * rows + 1;
  while (index < t) t -= rows;
  while (index >= t + page) t += rows;

  if (t != list.FirstVisible) {
    list.FirstVisible = static_cast<std::int16_t>(t);
    RedrawFileList(list);
    DrawFileListEntry(list, index, true);
  } else if (index != list.Current) {
    // On an unchanged page only two entries are repainted. This needs the old Current, which is
    // why it is updated last.
    DrawFileListEntry(list, list.Current, false);
    DrawFileListEntry(list, index, true);
  }
  list.Current = static_cast<std::int16_t>(index);
}

// Switches a marked entry between marks 1 and 2; plain entries stay plain.
void SetFileListMark(FileList& list, int index, std::uint8_t value) {
  if (index < 1 || index > UsedCount(list)) return;
  FileListEntry& entry = list.Entry(index);
  if (entry.Mark == 0 || entry.Mark == value) return;
  entry.Mark = value;
  // The entry is drawn as the bar, so index must be the entry the bar is on.
  DrawFileListEntry(list, index, true);
}

// The first entry whose name begins with the character, or current.
int FirstEntryWith(const FileList& list, std::uint8_t character, int current) {
  // The search starts at the top every time, so pressing the same letter again stays on the same
  // entry.
  for (int k = 1; k <= UsedCount(list); ++k)
    if (list.Entry(k).Name.At(1) == character) return k;
  return current;
}

// ---------------------------------------------------------------------------
// Patterns

// Whether a name meets every condition of a pattern (upper case, holding a
// "."): the name part's positions count from the name's first character, the
// extension part's from the character after the name's first ".". A
// condition beyond the name's end fails, and so does any extension
// condition on a name without ".".
bool MeetsPattern(std::string_view name, std::string_view pattern) {
  // Positions the pattern doesn't reach set no condition: "AB.T" accepts "ABCD.TXT", since A, B
  // and the T after the point agree. The pattern must hold a point, or the whole of it would be
  // read as the extension.
  std::size_t dot = pattern.find('.');
  std::string_view namePart = pattern.substr(0, dot).substr(0, 8);
  std::string_view extPart = pattern.substr(dot + 1).substr(0, 3);
  for (std::size_t i = 0; i < namePart.size(); ++i) {
    char p = namePart[i];
    if (p == '*') break;
    // A "?" accepts any character and also a position past the end of the name.
    if (p == '?') continue;
    if (i >= name.size() || name[i] != p) return false;
  }
  std::size_t nameDot = name.find('.');
  for (std::size_t i = 0; i < extPart.size(); ++i) {
    char p = extPart[i];
    if (p == '*') break;
    if (p == '?') continue;
    if (nameDot == std::string_view::npos) return false;
    std::size_t at = nameDot + 1 + i;
    if (at >= name.size() || name[at] != p) return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// The record

void ReleaseFileList(FileList*& list) {
  // Deleting null does nothing, so releasing twice has no further effect.
  delete list;
  list = nullptr;
}

void ResetFileList() { ReleaseFileList(gFileList); }

void InitSharedFileList() { CreateFileList(gFileList, kSharedFileListCapacity); }

// Makes a list or resets an existing one in place, so the pointer to an existing list stays the
// same. When memory runs out the list is released, even one that existed before, and the pointer
// is null.
bool CreateFileList(FileList*& list, int capacity) {
  capacity = std::clamp(capacity, 0, kFileListMaxCapacity);
  try {
    if (list == nullptr) list = new FileList{};
    // The names' room is kept: a list made again keeps its vector.
    std::vector<FileListEntry> entries = std::move(list->Entries);
    // Each entry is overwritten with an empty one, so no old name or mark survives.
    entries.assign(static_cast<std::size_t>(capacity), FileListEntry{});
    *list = FileList{};
    // The vector was moved out beforehand because resetting the record would have discarded its
    // storage.
    list->Entries = std::move(entries);
  } catch (const std::bad_alloc&) {
    ReleaseFileList(list);
    return false;
  }
  list->Current = 1;
  list->FirstVisible = 0;
  list->LeftColumn = 3;
  list->TopRow = 4;
  list->ColumnWidth = 15;
  list->Columns = 5;
  list->Rows = 20;
  // PageSize has to equal Columns times Rows, here 5 times 20, because PositionOf places a page's
  // entries by rows alone.
  list->PageSize = 100;
  list->Title = kFileListDefaultTitle;
  return true;
}

// ---------------------------------------------------------------------------
// Running the list

int RunFileList(FileList& list, const FileListColourSet& colours) {
  HideCursor();
  // The drawing functions take their colours from the list, so this copy comes before any drawing.
  std::memcpy(list.Colours, colours.Slot, sizeof(list.Colours));
  // The starting entry is saved before the reset. FirstVisible 0 then makes ShowFileListBar draw
  // the page even if the list was shown before.
  int start = list.Current;
  list.FirstVisible = 0;
  list.Current = 0;

  std::uint8_t normal = list.Colours[flsNormal];
  int right = list.LeftColumn + list.Columns * list.ColumnWidth;
  // The frame goes first, because the page marks and the status text are written over its edges.
  ClearArea(list.LeftColumn - 1, list.TopRow, right - 1, list.TopRow + list.Rows - 1, normal);
  DoubleBox(list.LeftColumn - 2, list.TopRow - 1, right, list.TopRow + list.Rows, normal);
  WriteCentred(list.TopRow - 1, list.Title.View(), list.Colours[flsTitle]);
  ShowFileListBar(list, start);

  std::uint8_t key = 0;
  bool extended = false;
  std::uint8_t keyClass = kcNone;
  int wanted = list.Current;  // where the last key sends the bar
  for (;;) {
    ShowFileListBar(list, wanted);
    ReadKeyClass(key, extended, keyClass);
    // A click on an entry moves the bar there and chooses it, as Enter does.
    if (gKeyReader.LastClick) {
      if (int k = EntryAt(list, *gKeyReader.LastClick); k != 0) {
        // Moving the bar also sets Current, so it agrees with the number returned.
        ShowFileListBar(list, k);
        NormalCursor();
        return k;
      }
    }
    int current = list.Current;
    int count = list.Count;
    int rows = list.Rows;
    switch (keyClass) {
      case kcEnter:
        NormalCursor();
        return list.Current;
      case kcEsc:
        NormalCursor();
        return 0;
      case kcUp:
        if (current >= 2) --current;
        break;
      case kcDown:
        if (current < count) ++current;
        break;
      case kcRight:
        // Right moves one screen column on, stopping at the last entry; Left does nothing in the
        // first column.
        current = std::min(current + rows, count);
        break;
      case kcLeft:
        if (current > rows) current -= rows;
        break;
      case kcHome:
        current = 1;
        break;
      case kcEnd:
        current = count;
        break;
      case kcPgUp:
        // The top of the current list column: from 47 with 20 rows, 46 / 20 * 20 + 1 = 41. At the
        // top already, the bar stays.
        current = ((current - 1) / rows) * rows + 1;
        break;
      case kcPgDn:
        // The bottom of the current column: from 47, 66 / 20 * 20 = 60, or the last entry when the
        // column is not full.
        current = std::min(((current + rows - 1) / rows) * rows, count);
        break;
      case kcDel:
      case kcBackspace:
        SetFileListMark(list, current, 1);
        break;
      case kcIns:
        SetFileListMark(list, current, 2);
        break;
      case kcDigit:
      case kcChar:
        // Letters are raised to upper case to match the names, which LoadFileList stores that way.
        current = FirstEntryWith(list, UpCase(key), current);
        break;
      default:
        // A hook takes all ten function keys, F1 included, so the built-in help appears only
        // without one. The range test relies on kcF1 to kcF10 being consecutive. A hook that sets
        // FirstVisible to 0 gets the page drawn afresh on the next turn.
        if (keyClass >= kcF1 && keyClass <= kcF10 && list.KeyHook != nullptr)
          list.KeyHook(list, list.HookContext);
        else if (keyClass == kcF1)
          ShowKeyHelp(KeyHelpPageOf(KeyHelpScreen::PickList), colours.Slot[0]);
        break;
    }
    // Right, End and PgDn on an empty list would take the bar to entry 0,
    // off the page's first slot; it stays on entry 1.
    if (current < 1 && list.Current >= 1) current = 1;
    wanted = current;
  }
}

// ---------------------------------------------------------------------------
// Filling from a directory

void MarkMatchingEntries(FileList& list, std::string_view pattern, std::uint8_t value) {
  // A pattern without a point gets one at its end, leaving the extension open: "README" also
  // matches "README.TXT". Entries that don't match keep their marks.
  std::string full(pattern);
  if (full.find('.') == std::string::npos) full += '.';
  for (int k = 1; k <= UsedCount(list); ++k)
    if (MeetsPattern(list.Entry(k).Name.View(), full)) list.Entry(k).Mark = value;
}

// Items act in order and a later one overrides an earlier one. "*.TXT,A*.TXT-" marks every TXT
// file 1, then sets those beginning with A back to 0. With allExclusions a trailing "-" is removed
// but changes nothing.
void ApplyFilePatterns(FileList& list, std::string_view patterns, bool allExclusions) {
  // Matching compares exact bytes against upper-case names. The items are views into this copy, so
  // it must last for the whole loop.
  std::string upper = UpperCopy(patterns);
  std::string_view rest = upper;
  for (;;) {
    std::string_view item = FirstItem(rest);
    bool exclusion = allExclusions;
    if (!item.empty() && item.back() == '-') {
      exclusion = true;
      item.remove_suffix(1);
    }
    MarkMatchingEntries(list, item.substr(0, kPatternItemLength), exclusion ? 0 : 1);
    if (rest.find(',') == std::string_view::npos) break;
    rest = WithoutFirstItem(rest);
  }
}

void LoadFileList(std::string_view directory, std::string_view includes, std::string_view excludes,
                  std::uint8_t attributes) {
  if (gFileList == nullptr) return;
  FileList& list = *gFileList;

  // An exclusion removes what earlier items took in; at the head of the list there is nothing yet
  // to remove, so it is dropped.
  while (!FirstItem(includes).empty() && FirstItem(includes).back() == '-')
    includes = WithoutFirstItem(includes);

  bool severalItems = includes.find(',') != std::string_view::npos;
  bool firstIsAll = FirstItem(includes) == "*.*";
  // A single pattern is left to the directory search. Several can't be, so everything is fetched
  // and the marks decide.
  std::string pattern = severalItems ? std::string("*.*") : std::string(includes);
  // Entries start as kept when the search or a leading "*.*" has already chosen them, otherwise as
  // rejected until a pattern matches. For "*.*,*.BAK-" all start at 1 and the BAK files are then
  // cleared.
  std::uint8_t startMark = (!severalItems || firstIsAll) ? 1 : 0;

  list.Count = 0;
  platform::SearchRec rec;
  // No separator is put between the two parts, so a directory that isn't empty must bring its own
  // ending.
  std::uint16_t rc = platform::FindFirst(std::string(directory) + pattern,
                                         attributes == 0 ? kDefaultAttributes : attributes, rec);
  while (rc == platform::kDosOk && list.Count < list.Capacity()) {
    std::string name = UpperCopy(rec.Name);
    // A name too long for the entry is passed over rather than cut, since a cut name would not
    // lead back to the file.
    if (name.size() <= PString<12>::Capacity) {
      FileListEntry& entry = list.Entry(list.Count + 1);
      entry.Name = name;
      entry.Mark = startMark;
      ++list.Count;
    }
    rc = platform::FindNext(rec);
  }
  platform::FindClose(rec);

  bool filtered = false;
  if (severalItems) {
    if (firstIsAll) includes = WithoutFirstItem(includes);
    ApplyFilePatterns(list, includes, false);
    filtered = true;
  }
  // The test matters: an empty pattern becomes ".", which sets no condition, so applying it would
  // exclude every name.
  if (!excludes.empty()) {
    ApplyFilePatterns(list, excludes, true);
    filtered = true;
  }
  if (filtered) {
    int kept = 0;
    // Kept entries move down within the same block. The target never passes k, so no entry is
    // overwritten before it is read.
    for (int k = 1; k <= list.Count; ++k)
      if (list.Entry(k).Mark == 1) list.Entry(++kept) = list.Entry(k);
    list.Count = static_cast<std::uint16_t>(kept);
  }
  // The marks were only working values for the filter. RunFileList treats 0 as a plain entry, so
  // all are cleared, including those past Count.
  for (int k = 1; k <= list.Capacity(); ++k) list.Entry(k).Mark = 0;
  SortFileList(list);
}

// ---------------------------------------------------------------------------
// Sorting and searching

int SortFileList(FileList& list) {
  // Sorts in place by name with a quicksort that keeps its postponed parts on this stack instead
  // of recursing. Whole entries are swapped, so marks travel with their names. The result is the
  // deepest the stack got, 0 for an empty list.
  struct Pair {
    int Low, High;
  };
  Pair stack[kSortStackPairs];
  int depth = 0;
  int deepest = 0;
  int count = UsedCount(list);
  if (count == 0) return 0;

  stack[depth++] = {1, count};
  deepest = depth;
  while (depth > 0) {
    Pair part = stack[--depth];
    int lo = part.Low;
    int hi = part.High;
    while (lo < hi) {
      // The pivot is a copy because the swaps below may move the entry it came from.
      FileListEntry pivot = list.Entry((lo + hi) / 2);
      int i = lo;
      int j = hi;
      do {
        while (NameLess(list.Entry(i), pivot)) ++i;
        while (NameLess(pivot, list.Entry(j))) --j;
        // Equal entries are swapped too, and the step past them is what ends the loop. Afterwards
        // lo to j holds nothing above the pivot and i to hi nothing below it.
        if (i <= j) {
          std::swap(list.Entry(i), list.Entry(j));
          ++i;
          --j;
        }
      } while (i <= j);
      // Push the larger part and go on with the smaller: the stack then
      // never holds more than log2(count) pairs.
      if (j - lo < hi - i) {
        // Parts of fewer than two entries are already in order and aren't stored.
        if (i < hi) stack[depth++] = {i, hi};
        hi = j;
      } else {
        if (lo < j) stack[depth++] = {lo, j};
        lo = i;
      }
      deepest = std::max(deepest, depth);
    }
  }
  return deepest;
}

bool FindInFileList(std::string_view name, int& index) {
  index = 1;
  if (gFileList == nullptr || gFileList->Count < 2) return false;
  const FileList& list = *gFileList;
  // The wanted name is cut to the length an entry can hold and raised to upper case, as the names
  // it is compared with are.
  std::string wanted = UpperCopy(name.substr(0, PString<12>::Capacity));
  int lo = 1;
  int hi = UsedCount(list);
  int mid = 1;
  int order = 0;
  do {
    mid = (lo + hi) / 2;
    order = CompareNames(wanted, UpperCopy(list.Entry(mid).Name.View()));
    // An exact match also lowers hi, but the loop then ends on order, with mid still on the match.
    if (order <= 0)
      hi = mid - 1;
    else
      lo = mid + 1;
  } while (order != 0 && lo <= hi);
  // Without a match this is the last entry compared, next to where the name would stand. Looking
  // for B among A, C, E tries 2, then 1, and gives index 1 with false.
  index = mid;
  return order == 0;
}
