// Little-endian integers as the program's files hold them. Records built
// from these and from byte fields have no padding, so a record is its file
// layout byte for byte on any host.
#pragma once

#include <cstdint>

struct LeU16 {
  std::uint8_t Bytes[2];

  std::uint16_t Get() const { return static_cast<std::uint16_t>(Bytes[0] | (Bytes[1] << 8)); }
  void Set(std::uint16_t v) {
    Bytes[0] = static_cast<std::uint8_t>(v);
    Bytes[1] = static_cast<std::uint8_t>(v >> 8);
  }
};

struct LeI16 {
  std::uint8_t Bytes[2];

  std::int16_t Get() const {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(Bytes[0] | (Bytes[1] << 8)));
  }
  void Set(std::int16_t v) {
    auto u = static_cast<std::uint16_t>(v);
    Bytes[0] = static_cast<std::uint8_t>(u);
    Bytes[1] = static_cast<std::uint8_t>(u >> 8);
  }
};

struct LeU32 {
  std::uint8_t Bytes[4];

  std::uint32_t Get() const {
    return static_cast<std::uint32_t>(Bytes[0]) | (static_cast<std::uint32_t>(Bytes[1]) << 8) |
           (static_cast<std::uint32_t>(Bytes[2]) << 16) |
           (static_cast<std::uint32_t>(Bytes[3]) << 24);
  }
  void Set(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) Bytes[i] = static_cast<std::uint8_t>(v >> (8 * i));
  }
};

static_assert(sizeof(LeU16) == 2 && alignof(LeU16) == 1);
static_assert(sizeof(LeI16) == 2 && alignof(LeI16) == 1);
static_assert(sizeof(LeU32) == 4 && alignof(LeU32) == 1);
