/*
 * Turns raw keyboard codes into key classes and keeps the last key read in gKeyReader.
 * ReadKeyClass fills that state from the platform, or serves it again after UnreadKey, and
 * WaitForKey is the short form of it. ClassifyKey tries the table first and falls back on
 * character ranges. Callers read LastClick and LastFromWheel from the shared state after a read.
 */
#include "ui/key_reader.h"

#include "platform/keyboard.h"
#include "platform/pc_keys.h"

KeyReaderState gKeyReader;

void ResetKeyReader() { gKeyReader = KeyReaderState{}; }

namespace {

namespace pckey = platform::pckey;

// The class of each PC key that has one of its own, by its code (the
// platform's key table names the keys); the other characters are digits,
// characters or nothing.
struct KeyClassRow {
  std::uint8_t Code;  // the character code; 0 for an extended key
  std::uint8_t Scan;  // the extended code
  KeyClass Class;
};

constexpr KeyClassRow kKeyClasses[] = {
    {pckey::kEnter, 0, kcEnter},
    {pckey::kTab, 0, kcTab},
    {pckey::kBackspace, 0, kcBackspace},
    {pckey::CtrlLetter('G'), 0, kcDel},  // Ctrl-G reads as Del
    {pckey::kEsc, 0, kcEsc},
    {pckey::kSpace, 0, kcSpace},
    {0, pckey::kF1, kcF1},
    {0, pckey::kF1 + 1, kcF2},
    {0, pckey::kF1 + 2, kcF3},
    {0, pckey::kF1 + 3, kcF4},
    {0, pckey::kF1 + 4, kcF5},
    {0, pckey::kF1 + 5, kcF6},
    {0, pckey::kF1 + 6, kcF7},
    {0, pckey::kF1 + 7, kcF8},
    {0, pckey::kF1 + 8, kcF9},
    {0, pckey::kF10, kcF10},
    {0, pckey::kUp, kcUp},
    {0, pckey::kDown, kcDown},
    {0, pckey::kRight, kcRight},
    {0, pckey::kLeft, kcLeft},
    {0, pckey::kDel, kcDel},
    {0, pckey::kIns, kcIns},
    {0, pckey::kHome, kcHome},
    {0, pckey::kEnd, kcEnd},
    {0, pckey::kPgUp, kcPgUp},
    {0, pckey::kPgDn, kcPgDn},
    {0, pckey::kCtrlRight, kcCtrlRight},
    {0, pckey::kCtrlLeft, kcCtrlLeft},
    {0, pckey::kCtrlHome, kcCtrlHome},
    {0, pckey::kCtrlEnd, kcCtrlEnd},
    {0, pckey::kCtrlPgUp, kcCtrlPgUp},
    {0, pckey::kCtrlPgDn, kcCtrlPgDn},
};

}  // namespace

std::uint8_t ClassifyKey(std::uint8_t key, bool extended) {
  // Extended keys match only rows whose Code is 0, so a character equal to some extended code
  // cannot take that key's class.
  for (const KeyClassRow& row : kKeyClasses)
    if (extended ? row.Code == 0 && row.Scan == key : row.Code != 0 && row.Code == key)
      return row.Class;
  if (extended) return kcNone;
  if (key >= '0' && key <= '9') return kcDigit;
  // Control characters without a row, such as Ctrl-C (3), fall through to kcNone.
  if (key >= 33) return kcChar;
  return kcNone;
}

void ReadKeyClass(std::uint8_t& key, bool& extended, std::uint8_t& keyClass) {
  if (gKeyReader.KeyPushedBack) {
    // Only a flag is kept, so one key at most can be handed back; its click and wheel marks still
    // stand.
    gKeyReader.KeyPushedBack = false;
  } else {
    std::uint8_t code = platform::ReadKey();
    bool isExtended = code == 0;
    // The second byte must be taken now, or the next read would see it as a character.
    if (isExtended) code = platform::ReadKey();
    gKeyReader.LastKey = code;
    gKeyReader.LastExtended = isExtended;
    gKeyReader.LastClick = platform::LastReadClick();
    gKeyReader.LastClass =
        gKeyReader.LastClick ? std::uint8_t{kcClick} : ClassifyKey(code, isExtended);
    gKeyReader.LastFromWheel = platform::LastReadFromWheel();
  }
  key = gKeyReader.LastKey;
  extended = gKeyReader.LastExtended;
  keyClass = gKeyReader.LastClass;
}

void UnreadKey() { gKeyReader.KeyPushedBack = true; }

std::uint8_t WaitForKey() {
  std::uint8_t key = 0, keyClass = kcNone;
  bool extended = false;
  ReadKeyClass(key, extended, keyClass);
  return keyClass;
}
