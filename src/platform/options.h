// The command line: the program's own parameters and the platform's --options.
#pragma once

#include <string>
#include <vector>

namespace platform {

enum class Adapter { Vga, Ega, Cga, Mono };

// How graphics screens reach the terminal: asked of the terminal (Auto), or
// forced to one of the image forms or to Unicode symbols.
enum class GraphicsChoice { Auto, Kitty, Sixel, Iterm, Symbols };

struct PlatformOptions {
  bool Headless = false;
  std::string KeysFile;  // "-" = standard input
  std::string SnapDir;   // empty = the start directory
  bool HasToday = false;
  int TodayYear = 0, TodayMonth = 0, TodayDay = 0;
  bool HasTime = false;
  int TimeHour = 0, TimeMinute = 0, TimeSecond = 0;
  Adapter DisplayAdapter = Adapter::Vga;
  GraphicsChoice Graphics = GraphicsChoice::Auto;
  std::string Root;                     // empty = the start directory
  std::string Lpt[3];                   // empty = LPTn.PRN in the start directory
  bool TimeSaver = false;               // scan the roster without a screen and print
  std::string Export;                   // the share to print as CSV, empty = none
  std::string ProgramPath;              // argv[0]
  std::vector<std::string> Parameters;  // what is left once the options are removed
};

enum class ParseOutcome { Run, PrintedAndExit, BadUsage };

// Parses argv. Run: options filled. PrintedAndExit: --help or --version text
// in message (exit 0). BadUsage: a one-line reason in message (exit 2).
ParseOutcome ParseCommandLine(int argc, const char* const* argv, PlatformOptions& options,
                              std::string& message);

std::string UsageLine();

}  // namespace platform
