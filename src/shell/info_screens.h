// The Info screens: packed text-screen images stored in the program, the key
// prompt they wait with, and the start-up and closing sequences.
#pragma once

#include <cstdint>
#include <span>

#include "ui/screen.h"

// A PackedScreen is one packed rectangle of the text screen, as bytes
// (16-bit values little-endian):
//   0  N, the number of bytes after this word
//   2  width in columns      3  top row - 1      4  height in rows
//   5  kFullScreenForm for the whole 80 x 25 screen, otherwise left column - 1
//   6  unused; the full-screen form's stream starts at 8, the window form's at 10.
// The run-length stream ends at offset N + 1. A byte 1..255 stands for
// itself; 0, 0 for one 0 byte; 0, c, b (c > 0) for c bytes b. Expanded it
// gives the rectangle's characters row by row, then its attributes.
// The scrambled form has every word from offset 2 on exclusive-or'ed with
// kInfoScrambleKey; the length word stays plain.
using PackedScreen = std::span<const std::uint8_t>;

constexpr std::uint8_t kFullScreenForm = 156;
constexpr std::uint16_t kInfoScrambleKey = 0x5A3C;

// The stored Info screens, packed and scrambled at build time from
// resources/info/*.txt (a generated source).
extern const PackedScreen kStartInfoScreens[3];
extern const PackedScreen kClosingInfoScreens[2];

// Decodes the item into the image at its rectangle; every other cell keeps
// what it held. The item itself is never changed.
void UnpackScreen(bool scrambled, PackedScreen item, ScreenImage& image);

// Waits delayMs (when not 0), throws away every key typed so far, writes
// " Press any Key " centred on row 25 and waits for a key.
void PressAnyKey(unsigned delayMs);

// The three start-up screens, and the two closing screens.
void ShowStartInfo();
void ShowClosingInfo();
