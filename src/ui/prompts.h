// Small questions many screens share: a one-line prompt on row 25 that takes
// only given letters, its yes/no and abandon-changes forms, and the check of
// a typed file name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Writes the message and a blank centred on row 25 and reads keys until one,
// upper-cased, is among the allowed letters; the screen is then as before.
// Returns that letter. Extended keys (arrows, function keys) never answer.
char AskKey(std::string_view message, std::string_view allowedLetters, std::uint8_t attribute);
// True for Y, false for N; every other key is ignored.
bool AskYesNo(std::string_view message, std::uint8_t attribute);
// The answers to whether changed data is to be abandoned: Yes throws the
// changes away, No keeps (saves) them, Continue goes back to editing.
enum class AbandonAnswer { Yes, No, Continue };
// Asks whether changed data is to be abandoned, taking Y, N or C.
AbandonAnswer AskAbandon(std::uint8_t attribute);

// Upper-cases the name in place and returns how many of its leading
// characters make an acceptable DOS file name: at most 8 before a missing
// extension, an extension of at most 3, none of .TMP or .BAK (the name keeps
// its dot), nothing for a name that starts with a dot. Callers cut the name to
// that length and ask again when it became shorter.
int ValidNameLength(std::string& name);
