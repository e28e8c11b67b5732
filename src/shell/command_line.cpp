#include "shell/command_line.h"

#include <string>

#include "custom/customise.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "platform/pstring.h"

void CheckCommandLine() {
  std::string first = platform::ParamStr(1).substr(0, 6);
  if (first.empty() || UpCase(static_cast<std::uint8_t>(first[0])) != 'C') return;
  Customise('C');
  platform::Halt(0);
}
