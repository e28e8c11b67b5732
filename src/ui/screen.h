// Direct text-screen output: the adapter's buffer, whole-screen images, and
// the primitives that write text, runs, boxes and cleared areas at a column
// and row (columns 1 to 80, rows 1 to 25), and the three cursor shapes.
#pragma once

#include <cstdint>
#include <string_view>

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;
constexpr int kScreenCells = kScreenColumns * kScreenRows;

// The whole text screen in the adapter's layout: a character byte and an
// attribute byte per cell, row by row.
struct ScreenImage {
  std::uint8_t Bytes[kScreenCells * 2];
};
static_assert(sizeof(ScreenImage) == 4000);

// Byte offset of the cell at column, row (both 1-based).
constexpr int CellOffset(int column, int row) {
  return ((row - 1) * kScreenColumns + (column - 1)) * 2;
}

struct ScreenState {
  std::uint16_t VideoSegment = 0xB800;
  bool IsColourAdapter = true;
  bool UnderMultitasker = false;
};

extern ScreenState gScreen;

void ResetScreenState();

void InitScreen();
void FindShadowBuffer();

// Cell transfers between memory and the text buffer (2 bytes a cell); the
// offset is in bytes from the start of the buffer.
void CopyToVideo(const void* source, int targetOffset, int cellCount);
void CopyFromVideo(int videoOffset, void* target, int cellCount);

void SaveScreen(ScreenImage& image);
void ShowScreen(const ScreenImage& image);

void WriteAt(int column, int row, std::string_view text, std::uint8_t attribute);
void HorizontalRun(int column, int row, int count, std::uint8_t attribute, std::uint8_t character);
void VerticalRun(int column, int row, int count, std::uint8_t attribute, std::uint8_t character);
void DoubleBox(int x1, int y1, int x2, int y2, std::uint8_t attribute);
void WriteCentred(int row, std::string_view text, std::uint8_t attribute);
void CentredMessageBox(int row, std::string_view text, std::uint8_t attribute);
int CentredFieldBox(int row, std::string_view text, int width, std::uint8_t attribute);
void PutTextInImage(ScreenImage& image, std::string_view text, int column, int row,
                    std::uint8_t attribute);
void ClearArea(int x1, int y1, int x2, int y2, std::uint8_t attribute);

void HideCursor();
void NormalCursor();
void BlockCursor();
