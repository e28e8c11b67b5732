// Byte images of the program's files written from their layouts, field by
// field, for the key-script scenarios and the unit tests alike (no program
// header is needed).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace file_bytes {

using Bytes = std::vector<std::uint8_t>;

// Appends little-endian fields to a byte image.
struct ByteWriter {
  Bytes Data;

  ByteWriter& U8(int v) {
    Data.push_back(static_cast<std::uint8_t>(v));
    return *this;
  }
  ByteWriter& U16(int v) {
    auto u = static_cast<std::uint16_t>(v);
    Data.push_back(static_cast<std::uint8_t>(u));
    Data.push_back(static_cast<std::uint8_t>(u >> 8));
    return *this;
  }
  // A length byte and the full capacity.
  ByteWriter& Str(const std::string& text, std::size_t capacity) {
    U8(static_cast<int>(text.size()));
    for (std::size_t i = 0; i < capacity; ++i) U8(i < text.size() ? text[i] : 0);
    return *this;
  }
  ByteWriter& Zeros(std::size_t n) {
    Data.insert(Data.end(), n, 0);
    return *this;
  }
  ByteWriter& Append(const Bytes& more) {
    Data.insert(Data.end(), more.begin(), more.end());
    return *this;
  }
  std::size_t Size() const { return Data.size(); }
};

// A whole file written (its folders made) and read back.
inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}
inline Bytes ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A length-prefixed string of the profile, set at its field's offset.
inline void PutProfileString(Bytes& profile, std::size_t offset, const std::string& text) {
  profile[offset] = static_cast<std::uint8_t>(text.size());
  std::memcpy(&profile[offset + 1], text.data(), text.size());
}

// Offsets of the profile's names.
constexpr std::size_t kProfileDataDirectory = 2;
constexpr std::size_t kProfileWeeksFileName = 53;
constexpr std::size_t kProfileMoodFileName = 66;
constexpr std::size_t kProfileRelativeFileName = 79;

// The default profile as the file layout defines it, written field by field
// from the layout's table.
inline Bytes DefaultProfileBytes() {
  Bytes b(1024, 0);
  auto put = [&](std::size_t at, std::initializer_list<int> values) {
    for (int v : values) b[at++] = static_cast<std::uint8_t>(v);
  };
  put(0, {2, 0});
  PutProfileString(b, kProfileDataDirectory, "\\SHARES\\DATA\\");
  PutProfileString(b, kProfileWeeksFileName, "SHWEEKS3.BIN");
  PutProfileString(b, kProfileRelativeFileName, "FTSE.SH3");
  PutProfileString(b, 92, "*.*");
  put(161, {16, 0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63});
  put(178, {9, 15, 0, 0, 10, 12});
  const int ega[8][5] = {{1, 1, 1, 15, 1}, {2, 5, 1, 13, 1}, {2, 20, 1, 12, 1}, {2, 50, 1, 11, 1},
                         {3, 3, 1, 13, 2}, {7, 5, 1, 14, 2}, {5, 20, 1, 0, 2},  {8, 3, 1, 14, 2}};
  const int cga[8][5] = {{1, 1, 1, 3, 1}, {2, 5, 1, 3, 3}, {2, 20, 1, 1, 1}, {2, 50, 1, 2, 1},
                         {3, 3, 1, 1, 2}, {7, 5, 1, 3, 2}, {5, 20, 1, 2, 2}, {8, 3, 1, 3, 2}};
  for (int i = 0; i < 8; ++i) {
    for (int k = 0; k < 5; ++k) {
      b[194 + i * 5 + k] = static_cast<std::uint8_t>(ega[i][k]);
      b[251 + i * 5 + k] = static_cast<std::uint8_t>(cga[i][k]);
    }
    // Long forms: type, period low and high byte, unit, colour, display.
    put(372 + i * 6, {ega[i][0], ega[i][1], 0, ega[i][2], ega[i][3], ega[i][4]});
    put(420 + i * 6, {cga[i][0], cga[i][1], 0, cga[i][2], cga[i][3], cga[i][4]});
  }
  put(234, {1});
  put(235, {7, 3, 3, 2, 1, 2});
  // Text colours: CAh everywhere but the elements each screen has.
  for (int i = 0; i < 79; ++i) b[291 + i] = 0xCA;
  auto scheme = [&](int screen, int element, int value) {
    b[291 + 13 * (screen - 1) + element] = static_cast<std::uint8_t>(value);
  };
  scheme(1, 5, 0x74), scheme(1, 11, 0x4F), scheme(1, 12, 0x70), scheme(1, 13, 0x9E);
  scheme(2, 1, 0x70), scheme(2, 6, 0x2E), scheme(2, 7, 0x30), scheme(2, 8, 0x70);
  scheme(2, 10, 0x4E), scheme(2, 12, 0x70);
  scheme(3, 2, 0x74), scheme(3, 4, 0x4F), scheme(3, 6, 0x4E), scheme(3, 7, 0x07);
  scheme(3, 8, 0x0E), scheme(3, 9, 0x30), scheme(3, 10, 0x07), scheme(3, 11, 0x70);
  scheme(3, 12, 0x07), scheme(3, 13, 0x9E);
  scheme(4, 1, 0x70), scheme(4, 3, 0x78), scheme(4, 5, 0x74), scheme(4, 8, 0x70);
  scheme(4, 11, 0x0F), scheme(4, 12, 0x70);
  scheme(5, 1, 0x70), scheme(5, 5, 0x74), scheme(5, 6, 0x71), scheme(5, 8, 0x70);
  scheme(5, 9, 0x74), scheme(5, 10, 0x1F), scheme(5, 11, 0x0F), scheme(5, 12, 0x70);
  scheme(5, 13, 0x9E);
  scheme(6, 1, 0x17), scheme(6, 4, 0x4F), scheme(6, 7, 0x30), scheme(6, 8, 0x1F);
  scheme(6, 10, 0x70);
  put(468, {0, 1, 1});
  return b;
}

}  // namespace file_bytes
