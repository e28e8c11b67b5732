/*
 * Checks how key presses become key classes, on two levels. The first two tests call ClassifyKey
 * directly with a key number and the extended flag. The last one runs a key script through
 * ReadKeyClass, and so also covers UnreadKey, which makes the next read return the previous key.
 */
#include "ui/key_reader.h"

#include <gtest/gtest.h>

#include "platform/pc_keys.h"
#include "support/test_machine.h"

namespace {

// The extended flag is part of the lookup: 'a' is kcChar when plain and kcNone when extended. Two
// different keys may share a class, as 83 extended and 7 plain both give kcDel.
TEST(KeyClasses, EveryKeyOfTheTable) {
  struct Case {
    std::uint8_t key;
    bool extended;
    std::uint8_t keyClass;
  } cases[] = {
      {59, true, kcF1},        {68, true, kcF10},        {13, false, kcEnter},
      {9, false, kcTab},       {8, false, kcBackspace},  {72, true, kcUp},
      {80, true, kcDown},      {77, true, kcRight},      {75, true, kcLeft},
      {83, true, kcDel},       {7, false, kcDel},        {82, true, kcIns},
      {71, true, kcHome},      {79, true, kcEnd},        {'!', false, kcChar},
      {'/', false, kcChar},    {':', false, kcChar},     {'a', false, kcChar},
      {255, false, kcChar},    {'0', false, kcDigit},    {'9', false, kcDigit},
      {' ', false, kcSpace},   {73, true, kcPgUp},       {81, true, kcPgDn},
      {27, false, kcEsc},      {116, true, kcCtrlRight}, {115, true, kcCtrlLeft},
      {119, true, kcCtrlHome}, {117, true, kcCtrlEnd},   {132, true, kcCtrlPgUp},
      {118, true, kcCtrlPgDn}, {45, true, kcNone},       {1, false, kcNone},
      {10, false, kcNone},     {'a', true, kcNone},      {58, true, kcNone},
      {69, true, kcNone},      {0, false, kcNone},       {3, true, kcNone},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ClassifyKey(c.key, c.extended), c.keyClass)
        << "key " << int(c.key) << (c.extended ? " extended" : "");
}

// Every key a key script names has a class of its own.
TEST(KeyClasses, EveryNamedKeyOfTheKeyTableHasAClass) {
  for (const platform::pckey::KeyRow& row : platform::pckey::kKeys) {
    if (row.ScriptName.empty()) continue;
    // A row with Code 0 is an extended key, so its scan code is classified in place of the
    // character.
    const bool extended = row.Code == 0;
    EXPECT_NE(ClassifyKey(extended ? row.Scan : row.Code, extended), kcNone) << row.ScriptName;
  }
}

TEST(KeyReader, ReadsClassesAndHandsTheLastKeyBack) {
  StartProgramMachine("a<Alt-X><F3><Ctrl-G>");
  std::uint8_t key, keyClass;
  bool extended;
  ReadKeyClass(key, extended, keyClass);
  EXPECT_EQ(key, 'a');
  EXPECT_FALSE(extended);
  EXPECT_EQ(keyClass, kcChar);

  UnreadKey();
  ReadKeyClass(key, extended, keyClass);  // the same key again, without reading
  EXPECT_EQ(key, 'a');
  EXPECT_EQ(keyClass, kcChar);

  ReadKeyClass(key, extended, keyClass);  // then a new one
  // Alt-X has no class, yet its number and extended flag still reach the caller.
  EXPECT_EQ(key, 45);
  EXPECT_TRUE(extended);
  EXPECT_EQ(keyClass, kcNone);

  ReadKeyClass(key, extended, keyClass);
  EXPECT_EQ(keyClass, kcF3);
  UnreadKey();
  // The extended flag must come back with the key; without it F3's 61 would read as the character
  // '='.
  ReadKeyClass(key, extended, keyClass);
  EXPECT_TRUE(extended);
  EXPECT_EQ(keyClass, kcF3);

  ReadKeyClass(key, extended, keyClass);
  // Ctrl-G arrives as plain character 7, hence the class of Del.
  EXPECT_EQ(key, 7);
  EXPECT_FALSE(extended);
  EXPECT_EQ(keyClass, kcDel);
}

}  // namespace
