/*
 * Turns three hand-drawn text screens into compact images of character and scheme entry pairs.
 * Each drawing is held as rows of readable characters with a row of letters beneath, and a table
 * for each image says which screen and element a letter means. MakeImage walks a drawing cell by
 * cell, decoding the UTF-8, converting it to code page 437 and looking up the letter.
 * GetSampleImage does this for all three images on its first call and afterwards hands out
 * references to the stored results.
 */
#include "custom/sample_screens.h"

#include <string_view>

#include "platform/cp437.h"
#include "ui/text_scheme.h"

namespace {

// A row as it reads: the characters, and under each a letter naming the
// element that colours it.
struct SampleRow {
  // MakeImage decodes 50 characters from each row without checking for the end, so a shorter
  // string would be read past its end. A box character takes three bytes, so the byte length of a
  // row does not tell its width.
  const char* Characters;  // UTF-8, 50 characters
  // Plain ASCII, because MakeImage indexes this string by column while it walks Characters by code
  // point. Spaces need a letter too, since a blank cell still shows its background colour.
  const char* Elements;    // 50 letters
};
using SampleRows = SampleRow[kSampleRows];

// What each letter of an image's rows stands for.
struct ElementCode {
  // Compared exactly, so 'b' and 'B' are different codes. A letter has a meaning only with its own
  // image's table: 'B' is the TimeSaver border in image 1 and the pop-up menu border in image 2.
  char Letter;
  // The pair that SchemeIndex turns into the entry number stored in the image.
  int Screen, Element;
};

// The main menu takes the top rows and the TimeSaver box lies below it. The selected item,
// TimeSaver, is 's' over its whole length, so its first letter has no 'f' as the other three items
// have. The '.' cells round the box belong to the main menu's unused areas, as the TimeSaver
// screen has no such letter of its own.
const SampleRows kSample1 = {
    {"  Stockwright Version 2.01s                       ",
     "tttttttttttttttttttttttttttttttttttttttttttttttttt"},
    {"══════════════════════════════════════════════════",
     "tttttttttttttttttttttttttttttttttttttttttttttttttt"},
    {"  Analyse  Update Prices  TimeSaver  Exit         ",
     "ttfttttttttfttttttttttttttsssssssssttftttttttttttt"},
    {"                                                  ",
     ".................................................."},
    {"                                                  ",
     ".................................................."},
    {"   ╔═════════════ TimeSaver Scan ════════════╗    ",
     "...BBBBBBBBBBBBBBTTTTTTTTTTTTTTTTBBBBBBBBBBBBB...."},
    {"   ║ Share          Signal    Date           ║    ",
     "...BNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNB...."},
    {"   ║                                         ║    ",
     "...BNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNB...."},
    {"   ║ ALPHA.SH3      Buy       14/12/26       ║    ",
     "...BNNNNNNNNNNNNNNNNHHHHNNNNNNNNNNNNNNNNNNNNNB...."},
    {"   ║ BRAVO.SH3                               ║    ",
     "...BNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNB...."},
    {"   ║ CHARLIE.SH3    Sell      18/12/26       ║    ",
     "...BNNNNNNNNNNNNNNNNHHHHNNNNNNNNNNNNNNNNNNNNNB...."},
    {"   ║ DELTA.SH3                               ║    ",
     "...BNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNB...."},
    {"   ║ ECHO.SH3       Look      21/12/26       ║    ",
     "...BNNNNNNNNNNNNNNNNHHHHNNNNNNNNNNNNNNNNNNNNNB...."},
    {"   ║                                         ║    ",
     "...BNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNB...."},
    {"   ║                                         ║    ",
     "...BNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNB...."},
    {"   ║  3 new signals found                    ║    ",
     "...BNRRRRRRRRRRRRRRRRRRRRRNNNNNNNNNNNNNNNNNNNB...."},
    {"   ║                                         ║    ",
     "...BNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNB...."},
    {"   ╚═════════════════════════════════════════╝    ",
     "...BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB...."},
    {"                                                  ",
     ".................................................."},
    {"          Press any key to continue               ",
     ".........IIIIIIIIIIIIIIIIIIIIIIIIIII.............."},
    {"                                                  ",
     ".................................................."},
    {"                                                  ",
     ".................................................."},
    {"                                                  ",
     ".................................................."},
    {"                                                  ",
     ".................................................."},
    {"                                                  ",
     ".................................................."},
};
// A data entry screen with a pop-up menu, an input line and an error box laid over it. The menu
// shows one selected and one disabled line, each in a single letter from border to border, so
// neither has a first letter picked out. The error box uses 'e' for its frame as well as its text,
// while the menu's frame and title have the letters 'B' and 'T'. In the input line the shaded
// filler after the name is highlighted along with the name.
const SampleRows kSample2 = {
    {"╔════════════════════════════════════════════════╗",
     "tttttttttttttttttttttttttttttttttttttttttttttttttt"},
    {"║ Share Price Entry    Week ending 25/12/26      ║",
     "tttttttttttttttttttttttttttttttttttttttttttttttttt"},
    {"╚════════════════════════════════════════════════╝",
     "tttttttttttttttttttttttttttttttttttttttttttttttttt"},
    {"                                                  ",
     ".................................................."},
    {" Share       Mon    Tue    Wed    Thu    Fri      ",
     "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn.."},
    {" ALPHA       123.5  124.0 Closed  125.5  126.0    ",
     "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"},
    {" BRAVO        87.0   86.5   88.0                  ",
     "nssssssssssnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"},
    {" CHARLIE     410.0  412.5                         ",
     "nnnnnnnnnnnnnnnnnnnhhhhhhnnnnnnnnnnnnnnnnnnnnnnnnn"},
    {" DELTA        55.5   56.0   56.5   57.0           ",
     "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"},
    {"                     ┌───── Options ─────────┐    ",
     ".....................BBBBBBTTTTTTTTTBBBBBBBBBB...."},
    {"                     │ Save prices           │    ",
     ".....................BNFNNNNNNNNNNNNNNNNNNNNNB...."},
    {"                     │ Import ASCII          │    ",
     ".....................BSSSSSSSSSSSSSSSSSSSSSSSB...."},
    {"                     │ Delete share          │    ",
     ".....................BDDDDDDDDDDDDDDDDDDDDDDDB...."},
    {"                     │ ····················· │    ",
     ".....................BNNNNNNNNNNNNNNNNNNNNNNNB...."},
    {"                     │ Exit                  │    ",
     ".....................BNFNNNNNNNNNNNNNNNNNNNNNB...."},
    {"                     └───────────────────────┘    ",
     ".....................BBBBBBBBBBBBBBBBBBBBBBBBB...."},
    {"                                                  ",
     ".................................................."},
    {"   New share name: GOLF░░░░                       ",
     "..ppppppppppppppppphhhhhhhh......................."},
    {"                                                  ",
     ".................................................."},
    {"       ╔══════════════════════════════════╗       ",
     ".......eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee......."},
    {"       ║ Price must be below 6553.5       ║       ",
     ".......eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee......."},
    {"       ╚══════════════════════════════════╝       ",
     ".......eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee......."},
    {"                                                  ",
     ".................................................."},
    {" Save the prices typed ?  [Yes,No]                ",
     "cccccccccccccccccccccccccccccccccccccccccccccccccc"},
    {" ↑↓→← move  ENTER next  ESC menu  C closed        ",
     "iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii"},
};
// The file list fills the upper rows and the date range dialog the lower ones. One file is
// highlighted and another carries the selection bar, so both colours can be judged at once. The
// dialog's title is marked 'N', because the table for this image gives the date range screen no
// title element.
const SampleRows kSample3 = {
    {"╔═══════════════ Select Share File ══════════════╗",
     "bbbbbbbbbbbbbbbbtttttttttttttttttttbbbbbbbbbbbbbbb"},
    {"║                                                ║",
     "bnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnb"},
    {"║  ALPHA.SH3      BRAVO.SH3      CHARLIE.SH3     ║",
     "bnnfnnnnnnnnnnnnnnhhhhhhhhhnnnnnnfnnnnnnnnnnnnnnnb"},
    {"║  DELTA.SH3      ECHO.SH3       FOXTROT.SH3     ║",
     "bnnfnnnnnnnnnnnnnnfnnnnnnnnnnnnnnsssssssssssnnnnnb"},
    {"║  GOLF.SH3       HOTEL.SH3      *** Exit ***    ║",
     "bnnfnnnnnnnnnnnnnnfnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnb"},
    {"║                                                ║",
     "bnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnb"},
    {"║  FTSE.SH3                                      ║",
     "bnnfnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnb"},
    {"║                                                ║",
     "bnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnb"},
    {"║                                                ║",
     "bnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnb"},
    {"║   10 files                                     ║",
     "bnnrrrrrrrrrrnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnb"},
    {"║                                                ║",
     "bnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnb"},
    {"╚════════════════════════════════════════════════╝",
     "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"},
    {"                                                  ",
     ".................................................."},
    {"  Type a first letter to move to its file         ",
     ".ppppppppppppppppppppppppppppppppppppppppp........"},
    {"     ╔═════════ Choose Date Range ══════════╗     ",
     ".....BBBBBBBBBBNNNNNNNNNNNNNNNNNNNBBBBBBBBBBB....."},
    {"     ║                                      ║     ",
     ".....BNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNB....."},
    {"     ║ Start date  : 01/01/26               ║     ",
     ".....BNNNNNNNNNNNNNNNRRRRRRRRNNNNNNNNNNNNNNNB....."},
    {"     ║ Finish date : 22/12/26               ║     ",
     ".....BNNNNNNNNNNNNNNNRRRRRRRRNNNNNNNNNNNNNNNB....."},
    {"     ║                                      ║     ",
     ".....BNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNB....."},
    {"     ║ Finish is before start               ║     ",
     ".....BNEEEEEEEEEEEEEEEEEEEEEENNNNNNNNNNNNNNNB....."},
    {"     ║                                      ║     ",
     ".....BNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNB....."},
    {"     ║  Valid keys: 0-9 / ENTER ESC         ║     ",
     ".....BNIIIIIIIIIIIIIIIIIIIIIIIIIIIIINNNNNNNNB....."},
    {"     ╚══════════════════════════════════════╝     ",
     ".....BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB....."},
    {"                                                  ",
     ".................................................."},
    {"                                                  ",
     ".................................................."},
};

// Lower case letters and '.' for the first screen of an image, capitals for
// the second.
const ElementCode kSample1Codes[] = {
    {'f', ssMainMenu, seFirstLetter},   {'s', ssMainMenu, seSelectionBar},
    {'t', ssMainMenu, seTitleText},     {'.', ssMainMenu, seUnusedAreas},
    {'B', ssTimeSaver, seBorder},       {'H', ssTimeSaver, seHighlightedText},
    {'I', ssTimeSaver, seInstructions}, {'N', ssTimeSaver, seNormalText},
    {'R', ssTimeSaver, seReverseVideo}, {'T', ssTimeSaver, seTitleText},
};
// An element listed here but drawn in no row of the image has no effect: the text colours editor
// finds the elements it offers by scanning the finished image, not this table. A new element
// therefore needs both a line here and cells that use its letter.
const ElementCode kSample2Codes[] = {
    {'c', ssDataEntry, seConfirmation},    {'e', ssDataEntry, seErrorText},
    {'h', ssDataEntry, seHighlightedText}, {'i', ssDataEntry, seInstructions},
    {'n', ssDataEntry, seNormalText},      {'p', ssDataEntry, sePrompts},
    {'s', ssDataEntry, seSelectionBar},    {'t', ssDataEntry, seTitleText},
    {'.', ssDataEntry, seUnusedAreas},     {'B', ssPopUpMenus, seBorder},
    {'D', ssPopUpMenus, seDisabledEntry},  {'F', ssPopUpMenus, seFirstLetter},
    {'N', ssPopUpMenus, seNormalText},     {'S', ssPopUpMenus, seSelectionBar},
    {'T', ssPopUpMenus, seTitleText},
};
// The '.' cells belong to the file list's screen even where they surround the date range dialog.
const ElementCode kSample3Codes[] = {
    {'b', ssSelectFile, seBorder},          {'f', ssSelectFile, seFirstLetter},
    {'h', ssSelectFile, seHighlightedText}, {'n', ssSelectFile, seNormalText},
    {'p', ssSelectFile, sePrompts},         {'r', ssSelectFile, seReverseVideo},
    {'s', ssSelectFile, seSelectionBar},    {'t', ssSelectFile, seTitleText},
    {'.', ssSelectFile, seUnusedAreas},     {'B', ssDateRange, seBorder},
    {'E', ssDateRange, seErrorText},        {'I', ssDateRange, seInstructions},
    {'N', ssDateRange, seNormalText},       {'R', ssDateRange, seReverseVideo},
};

// The next code point of UTF-8 text.
char32_t NextCodePoint(std::string_view& text) {
  // The text must not be empty, as its first byte is read at once. The lead byte alone decides how
  // many bytes follow, and malformed UTF-8 is not detected.
  const auto lead = static_cast<unsigned char>(text[0]);
  // Lead bytes below 0x80 stand alone, those below 0xE0 start two bytes, those below 0xF0 three
  // and the rest four.
  std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  // The mask drops the length bits of the lead byte. For the double vertical line, bytes E2 95 91,
  // the length is 3, the mask 0x0F and the value so far 2.
  char32_t point = length == 1 ? lead : lead & (0x3F >> (length - 1));
  // Each further byte adds six bits: in the same example 2 becomes 0x95 and then 0x2551, the code
  // point of the double vertical line.
  for (std::size_t i = 1; i < length; ++i)
    point = (point << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
  // The caller's view is moved on, so repeated calls step through a row one character at a time.
  text.remove_prefix(length);
  return point;
}

// N is deduced from the table passed in, which lets the three code tables differ in length without
// a separate count.
template <std::size_t N>
SampleImage MakeImage(const SampleRows& rows, const ElementCode (&codes)[N]) {
  // Starts as zeros, so a letter missing from the table would leave entry number 0, outside the 1
  // to 78 that an image is meant to hold.
  SampleImage image{};
  for (int r = 0; r < kSampleRows; ++r) {
    // A fresh view for each row, so the decoding position starts again at column 0 together with
    // c.
    std::string_view characters(rows[r].Characters);
    for (int c = 0; c < kSampleColumns; ++c) {
      // Two bytes a cell, row after row. The first letter of "Analyse" in image 1 is at r = 2, c =
      // 2, which gives (100 + 2) * 2 = 204: its character goes to byte 204 and its entry number to
      // byte 205.
      const std::size_t cell = static_cast<std::size_t>((r * kSampleColumns + c) * 2);
      // Must run once for every column, even for a blank, or the characters would slip out of step
      // with the letters below them.
      image[cell] = platform::UnicodeToCp437(NextCodePoint(characters));
      // The search does not stop at a match, so if a table listed a letter twice the later line
      // would win.
      for (const ElementCode& code : codes)
        if (code.Letter == rows[r].Elements[c])
          image[cell + 1] = static_cast<std::uint8_t>(SchemeIndex(code.Screen, code.Element));
    }
  }
  return image;
}

}  // namespace

const SampleImage& GetSampleImage(int image) {
  // Built once, on the first call, and kept until the program ends, so callers may hold on to the
  // reference. The order here fixes the image numbers 1 to 3.
  static const SampleImage kImages[kSampleImages] = {MakeImage(kSample1, kSample1Codes),
                                                     MakeImage(kSample2, kSample2Codes),
                                                     MakeImage(kSample3, kSample3Codes)};
  // A number outside 1 to 3 gives the first image instead of reading beyond the array: 0 and 4
  // both lead to index 0, while 3 leads to index 2.
  return kImages[image < 1 || image > kSampleImages ? 0 : image - 1];
}
