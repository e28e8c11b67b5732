// Short notices that stop the program until the user answers with a key:
// the way code that draws nothing itself (the data store) shows a line.
#pragma once

#include <cstdint>
#include <string>

// Writes the text centred on a row and waits for any key.
void CentredNoticeUntilKey(int row, const std::string& text, std::uint8_t attribute);
