// Length-prefixed strings of fixed capacity, the run-time library's string type.
// A PString<N> is a length byte followed by N character bytes, exactly as the
// program's records and files hold them, so records stay plain and can be
// zeroed, copied and written byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

template <std::size_t N>
struct PString {
  static_assert(N >= 1 && N <= 255, "a string holds at most 255 characters");
  std::uint8_t Length;
  char Chars[N];

  static constexpr std::size_t Capacity = N;

  // Assigning cuts the text to the capacity, as the language does.
  void Assign(std::string_view text) {
    std::size_t n = text.size() < N ? text.size() : N;
    std::memcpy(Chars, text.data(), n);
    Length = static_cast<std::uint8_t>(n);
  }
  PString& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }
  // A length byte read from a file may claim more than the capacity; only
  // the capacity is ever read.
  std::size_t Size() const { return Length < N ? Length : N; }
  std::string_view View() const { return std::string_view(Chars, Size()); }
  std::string Str() const { return std::string(Chars, Size()); }
  bool Empty() const { return Length == 0; }
  // Character i, counted from 1; 0 past the end.
  std::uint8_t At(std::size_t i) const {
    return (i >= 1 && i <= Size()) ? static_cast<std::uint8_t>(Chars[i - 1]) : 0;
  }
};

// Upper-cases a-z only, as the language's UpCase does.
inline std::uint8_t UpCase(std::uint8_t c) {
  return (c >= 'a' && c <= 'z') ? static_cast<std::uint8_t>(c - 'a' + 'A') : c;
}

// The text with a-z upper-cased.
inline std::string UpperCopy(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(UpCase(static_cast<std::uint8_t>(c)));
  return upper;
}

// Equal when both sides upper-cased (a-z) are equal.
inline bool SameTextNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (UpCase(static_cast<std::uint8_t>(a[i])) != UpCase(static_cast<std::uint8_t>(b[i])))
      return false;
  return true;
}
