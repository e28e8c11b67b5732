// The three stored sample screens of the text colours editor.
#pragma once

#include <array>
#include <cstdint>

constexpr int kSampleRows = 25;
constexpr int kSampleColumns = 50;
constexpr int kSampleImages = 3;

// A sample image: for each cell its character (code page 437) and the
// number, 1 to 78, of the scheme entry whose attribute colours it.
using SampleImage = std::array<std::uint8_t, kSampleRows * kSampleColumns * 2>;
static_assert(sizeof(SampleImage) == 2500);

// Image 1 shows the main menu and TimeSaver screens, 2 the data entry
// screen and pop-up menus, 3 the file list and the date range dialog.
const SampleImage& GetSampleImage(int image);
