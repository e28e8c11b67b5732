// Field editors: every typed value is edited in place on one screen line and
// the edit ends on a key of a caller-given set of key classes.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "ui/key_reader.h"

// A set of key classes 0 to 39, one bit per class, bit n of byte n div 8.
struct KeyClassSet {
  std::uint8_t Bits[5];

  static KeyClassSet Of(std::initializer_list<int> classes);
  bool Has(int keyClass) const;
};
static_assert(sizeof(KeyClassSet) == 5);

// The character shown in the empty cells of a field (a mask's '_' slots).
constexpr char kShadedPlaceholder = static_cast<char>(176);

// Each editor returns the class of the key the edit ended on, one of exitKeys;
// placeholder fills the field's empty cells.
KeyClass EditText(std::string& text, int column, int row, int width, std::uint8_t attribute,
                  char placeholder, const KeyClassSet& exitKeys);
KeyClass EditNumber(std::string& text, int column, int row, const std::string& mask,
                    std::uint8_t attribute, char placeholder, const KeyClassSet& exitKeys);
KeyClass EditMasked(std::string& text, int column, int row, const std::string& mask,
                    std::uint8_t attribute, char placeholder, const KeyClassSet& exitKeys);
// Reads a decimal number with an optional sign and fraction after leading
// blanks; false when anything else is in the text.
bool ReadDecimal(std::string_view text, double& value);
// A price held as a count of tenths of a penny, edited in pence with one
// decimal. Esc leaves the price as it was. A click for which takesClick is
// true ends the edit as an arrow key does (kcClick, gKeyReader.LastClick);
// other clicks leave what is typed as it is.
KeyClass EditPrice(std::uint16_t& price, int column, int row, std::uint8_t attribute,
                   const std::function<bool(const platform::MouseClick&)>& takesClick = {});
