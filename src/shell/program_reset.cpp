/*
 * Calls each module's own reset in turn; InitScreen sets the screen up again right after its state
 * is cleared.
 */
#include "shell/program_reset.h"

#include "core/error_window.h"
#include "core/profile.h"
#include "store/weeks_cache.h"
#include "ui/file_list.h"
#include "ui/key_reader.h"
#include "ui/screen.h"
#include "values/calendar.h"

void ResetProgramState() {
  ResetScreenState();
  InitScreen();
  ResetKeyReader();
  ResetCalendar();
  ResetErrorWindow();
  ResetProfile();
  ResetWeeksCache();
  ResetFileList();
}
