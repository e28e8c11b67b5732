// The keyboard reader: every key is read as a key class, and the last key
// can be handed back to the next reader.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/backend.h"

enum KeyClass : std::uint8_t {
  kcNone = 0,
  kcF1,
  kcF2,
  kcF3,
  kcF4,
  kcF5,
  kcF6,
  kcF7,
  kcF8,
  kcF9,
  kcF10,
  kcEnter,      // 11
  kcTab,        // 12
  kcBackspace,  // 13
  kcUp,         // 14
  kcDown,       // 15
  kcRight,      // 16
  kcLeft,       // 17
  kcDel,        // 18
  kcIns,        // 19
  kcHome,       // 20
  kcEnd,        // 21
  kcChar,       // 22
  kcDigit,      // 23
  kcSpace,      // 24
  kcPgUp,       // 25
  kcPgDn,       // 26
  kcEsc,        // 27
  kcCtrlRight,  // 28
  kcCtrlLeft,   // 29
  kcCtrlHome,   // 30
  kcCtrlEnd,    // 31
  kcCtrlPgUp,   // 32
  kcCtrlPgDn,   // 33
  kcClick,      // 34: a mouse click, gKeyReader.LastClick
};

constexpr int kKeyClassCount = 35;

struct KeyReaderState {
  std::uint8_t LastKey = 0;
  bool LastExtended = false;
  std::uint8_t LastClass = kcNone;
  bool KeyPushedBack = false;
  // The mouse click the last key read was (its class is kcClick); none for a key.
  std::optional<platform::MouseClick> LastClick;
  bool LastFromWheel = false;  // the last key was Up or Down from the mouse wheel
  // The text fields' insert/overwrite state, held with the keyboard's like a
  // PC's Insert state: Ins in any text field toggles it, and it lasts from
  // one field to the next.
  bool InsertMode = true;
};

extern KeyReaderState gKeyReader;

void ResetKeyReader();

// The class of a key: for an extended key its second code decides.
std::uint8_t ClassifyKey(std::uint8_t key, bool extended);

void ReadKeyClass(std::uint8_t& key, bool& extended, std::uint8_t& keyClass);
void UnreadKey();
// Waits for one key and gives its class.
std::uint8_t WaitForKey();
