/*
 * Turns raw key codes into key classes and remembers the last key in one shared state.
 * ReadKeyClass either hands out the remembered key again, if UnreadKey was called, or reads a new
 * one and stores it first, so the values it returns come from that state in both cases.
 */
#include "ui/key_reader.h"

#include "platform/keyboard.h"
#include "platform/pc_keys.h"

KeyReaderState gKeyReader;

void ResetKeyReader() { gKeyReader = KeyReaderState{}; }

std::uint8_t ClassifyKey(std::uint8_t key, bool extended) {
  namespace pckey = platform::pckey;
  if (extended) {
    // Relies on the codes and the classes of F1 to F10 both running in unbroken order: the code
    // two above F1 gives kcF1 + 2, which is kcF3.
    if (key >= pckey::kF1 && key <= pckey::kF10)
      return static_cast<std::uint8_t>(kcF1 + (key - pckey::kF1));
    switch (key) {
      case pckey::kUp:
        return kcUp;
      case pckey::kDown:
        return kcDown;
      case pckey::kRight:
        return kcRight;
      case pckey::kLeft:
        return kcLeft;
      case pckey::kDel:
        return kcDel;
      case pckey::kIns:
        return kcIns;
      case pckey::kHome:
        return kcHome;
      case pckey::kEnd:
        return kcEnd;
      case pckey::kPgUp:
        return kcPgUp;
      case pckey::kPgDn:
        return kcPgDn;
      case pckey::kCtrlRight:
        return kcCtrlRight;
      case pckey::kCtrlLeft:
        return kcCtrlLeft;
      case pckey::kCtrlHome:
        return kcCtrlHome;
      case pckey::kCtrlEnd:
        return kcCtrlEnd;
      case pckey::kCtrlPgUp:
        return kcCtrlPgUp;
      case pckey::kCtrlPgDn:
        return kcCtrlPgDn;
      default:
        return kcNone;
    }
  }
  switch (key) {
    case pckey::kEnter:
      return kcEnter;
    case pckey::kTab:
      return kcTab;
    case pckey::kBackspace:
      return kcBackspace;
    case pckey::CtrlLetter('G'):  // Ctrl-G reads as Del
      return kcDel;
    case pckey::kEsc:
      return kcEsc;
    case pckey::kSpace:
      return kcSpace;
    default:
      break;
  }
  if (key >= '0' && key <= '9') return kcDigit;
  // Codes above 127 count as characters too, while control codes not named above get no class.
  if (key >= 33) return kcChar;
  return kcNone;
}

void ReadKeyClass(std::uint8_t& key, bool& extended, std::uint8_t& keyClass) {
  if (gKeyReader.KeyPushedBack) {
    gKeyReader.KeyPushedBack = false;
  } else {
    std::uint8_t code = platform::ReadKey();
    // A first code of 0 announces an extended key, whose own code comes with a second read.
    bool isExtended = code == 0;
    if (isExtended) code = platform::ReadKey();
    gKeyReader.LastKey = code;
    gKeyReader.LastExtended = isExtended;
    gKeyReader.LastClass = ClassifyKey(code, isExtended);
  }
  key = gKeyReader.LastKey;
  extended = gKeyReader.LastExtended;
  keyClass = gKeyReader.LastClass;
}

// Only a flag is set, so calling this twice still gives the key back once.
void UnreadKey() { gKeyReader.KeyPushedBack = true; }

std::uint8_t WaitForKey() {
  std::uint8_t key = 0, keyClass = kcNone;
  bool extended = false;
  ReadKeyClass(key, extended, keyClass);
  return keyClass;
}
