#include "ui/key_reader.h"

#include "platform/keyboard.h"

KeyReaderState gKeyReader;

void ResetKeyReader() { gKeyReader = KeyReaderState{}; }

std::uint8_t ClassifyKey(std::uint8_t key, bool extended) {
  if (extended) {
    if (key >= 59 && key <= 68) return static_cast<std::uint8_t>(kcF1 + (key - 59));
    switch (key) {
      case 72:
        return kcUp;
      case 80:
        return kcDown;
      case 77:
        return kcRight;
      case 75:
        return kcLeft;
      case 83:
        return kcDel;
      case 82:
        return kcIns;
      case 71:
        return kcHome;
      case 79:
        return kcEnd;
      case 73:
        return kcPgUp;
      case 81:
        return kcPgDn;
      case 116:
        return kcCtrlRight;
      case 115:
        return kcCtrlLeft;
      case 119:
        return kcCtrlHome;
      case 117:
        return kcCtrlEnd;
      case 132:
        return kcCtrlPgUp;
      case 118:
        return kcCtrlPgDn;
      default:
        return kcNone;
    }
  }
  switch (key) {
    case 13:
      return kcEnter;
    case 9:
      return kcTab;
    case 8:
      return kcBackspace;
    case 7:
      return kcDel;
    case 27:
      return kcEsc;
    case 32:
      return kcSpace;
    default:
      break;
  }
  if (key >= '0' && key <= '9') return kcDigit;
  if (key >= 33) return kcChar;
  return kcNone;
}

void ReadKeyClass(std::uint8_t& key, bool& extended, std::uint8_t& keyClass) {
  if (gKeyReader.KeyPushedBack) {
    gKeyReader.KeyPushedBack = false;
  } else {
    std::uint8_t code = platform::ReadKey();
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

void UnreadKey() { gKeyReader.KeyPushedBack = true; }
