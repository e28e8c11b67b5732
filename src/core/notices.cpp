/*
 * Notices draw straight over the current screen and block for a key; only ShowNotice wraps that in
 * a screen save and restore.
 */
#include "core/notices.h"

#include "ui/key_reader.h"
#include "ui/screen.h"

void CentredNoticeUntilKey(int row, const std::string& text, std::uint8_t attribute) {
  WriteCentred(row, text, attribute);
  WaitForKey();
}

void ShowNotice(const std::string& text, int row, std::uint8_t attribute) {
  ScreenImage saved;
  SaveScreen(saved);
  CentredNoticeUntilKey(row, text + ".  (Press any Key) ", attribute);
  ShowScreen(saved);
}
