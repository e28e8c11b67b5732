// Short notices that stop the program until the user answers with a key:
// the way code that draws nothing itself (the data store) shows a line, and
// the screens' one-line reports.
#pragma once

#include <cstdint>
#include <string>

// Writes the text centred on a row and waits for any key.
void CentredNoticeUntilKey(int row, const std::string& text, std::uint8_t attribute);
// Writes the text and ".  (Press any Key) " centred on a row, waits for any
// key and puts back the screen as it was.
void ShowNotice(const std::string& text, int row, std::uint8_t attribute);
