#include "platform/options.h"

#include <cstdlib>
#include <string_view>

#include "platform/month_lengths.h"
#include "platform/program_version.h"

namespace platform {
namespace {

bool ReadNumber(std::string_view text, int digits, int& value) {
  if (static_cast<int>(text.size()) != digits) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

bool ParseDateValue(std::string_view v, int& y, int& m, int& d) {
  if (v.size() != 10 || v[4] != '-' || v[7] != '-') return false;
  if (!ReadNumber(v.substr(0, 4), 4, y) || !ReadNumber(v.substr(5, 2), 2, m) ||
      !ReadNumber(v.substr(8, 2), 2, d))
    return false;
  if (y < 1980 || y > 2099 || m < 1 || m > 12 || d < 1) return false;
  return d <= MonthLength(y, m);
}

bool ParseTimeValue(std::string_view v, int& h, int& m, int& s) {
  if (v.size() != 8 || v[2] != ':' || v[5] != ':') return false;
  if (!ReadNumber(v.substr(0, 2), 2, h) || !ReadNumber(v.substr(3, 2), 2, m) ||
      !ReadNumber(v.substr(6, 2), 2, s))
    return false;
  return h < 24 && m < 60 && s < 60;
}

}  // namespace

std::string UsageLine() {
  return "usage: stockwright [PARAMETERS] [--headless --keys=FILE [--snap-dir=DIR]] "
         "[--today=YYYY-MM-DD] [--time=HH:MM:SS] [--adapter=vga|ega|cga|mono] "
         "[--graphics=auto|kitty|sixel|iterm|symbols] [--root=DIR] "
         "[--lpt1=PATH] [--lpt2=PATH] [--lpt3=PATH] [--timesaver] [--export=NAME] [-h|--help] "
         "[-V|--version]";
}

ParseOutcome ParseCommandLine(int argc, const char* const* argv, PlatformOptions& options,
                              std::string& message) {
  options = PlatformOptions{};
  options.ProgramPath = argc > 0 ? argv[0] : "stockwright";
  bool keysGiven = false, snapGiven = false;
  auto bad = [&](const std::string& reason) {
    message = "stockwright: " + reason + "\n" + UsageLine();
    return ParseOutcome::BadUsage;
  };

  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // The two short forms every command-line user tries first.
    if (arg == "-h") arg = "--help";
    if (arg == "-V") arg = "--version";
    if (arg.substr(0, 2) != "--") {
      options.Parameters.emplace_back(arg);
      continue;
    }
    std::string_view name = arg, value;
    bool hasValue = false;
    if (auto eq = arg.find('='); eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      hasValue = true;
    }
    auto needValue = [&]() { return hasValue && !value.empty(); };

    if (name == "--help" && !hasValue) {
      message = UsageLine() +
                "\n"
                "  PARAMETERS         the program's own: a first one starting with C runs the\n"
                "                     emergency customisation, a second one is a data directory\n"
                "  --headless         run from a key script instead of the terminal\n"
                "  --keys=FILE        headless: the key script (- = standard input)\n"
                "  --snap-dir=DIR     headless: where <snap NAME> writes (default: here)\n"
                "  --today=YYYY-MM-DD the system date the program sees\n"
                "  --time=HH:MM:SS    the time of day at start (headless default 09:00:00)\n"
                "  --adapter=KIND     vga (default), ega, cga or mono\n"
                "  --graphics=FORM    how graphics reach the terminal: auto (ask it, the\n"
                "                     default), kitty, sixel, iterm or symbols\n"
                "  --root=DIR         the folder DOS absolute paths lie under (default: here)\n"
                "  --lpt1=PATH        where printer port output goes (also --lpt2, --lpt3): a\n"
                "                     file (appended), a device, or |COMMAND to pipe each dump\n"
                "                     to a command, for example '|lp -d laser -o raw'\n"
                "  --timesaver        scan the roster for new signals without a screen, print\n"
                "                     them and the count on standard output, and exit\n"
                "  --export=NAME      print a share's history as CSV on standard output\n"
                "  -h, --help         print this and exit\n"
                "  -V, --version      print the version and exit\n";
      return ParseOutcome::PrintedAndExit;
    }
    if (name == "--version" && !hasValue) {
      message = std::string(kProgramTitle) + " " + std::string(kProgramVersion) + "\n";
      return ParseOutcome::PrintedAndExit;
    }
    if (name == "--headless" && !hasValue) {
      options.Headless = true;
    } else if (name == "--timesaver" && !hasValue) {
      options.TimeSaver = true;
    } else if (name == "--export") {
      if (!needValue()) return bad("--export needs a share name");
      options.Export = std::string(value);
    } else if (name == "--keys") {
      if (!needValue()) return bad("--keys needs a file name");
      options.KeysFile = std::string(value);
      keysGiven = true;
    } else if (name == "--snap-dir") {
      if (!needValue()) return bad("--snap-dir needs a folder");
      options.SnapDir = std::string(value);
      snapGiven = true;
    } else if (name == "--today") {
      if (!hasValue ||
          !ParseDateValue(value, options.TodayYear, options.TodayMonth, options.TodayDay))
        return bad("--today needs a date YYYY-MM-DD between 1980 and 2099, not '" +
                   std::string(value) + "'");
      options.HasToday = true;
    } else if (name == "--time") {
      if (!hasValue ||
          !ParseTimeValue(value, options.TimeHour, options.TimeMinute, options.TimeSecond))
        return bad("--time needs a time HH:MM:SS, not '" + std::string(value) + "'");
      options.HasTime = true;
    } else if (name == "--adapter") {
      if (value == "vga")
        options.DisplayAdapter = Adapter::Vga;
      else if (value == "ega")
        options.DisplayAdapter = Adapter::Ega;
      else if (value == "cga")
        options.DisplayAdapter = Adapter::Cga;
      else if (value == "mono")
        options.DisplayAdapter = Adapter::Mono;
      else
        return bad("--adapter must be vga, ega, cga or mono, not '" + std::string(value) + "'");
    } else if (name == "--graphics") {
      if (value == "auto")
        options.Graphics = GraphicsChoice::Auto;
      else if (value == "kitty")
        options.Graphics = GraphicsChoice::Kitty;
      else if (value == "sixel")
        options.Graphics = GraphicsChoice::Sixel;
      else if (value == "iterm")
        options.Graphics = GraphicsChoice::Iterm;
      else if (value == "symbols")
        options.Graphics = GraphicsChoice::Symbols;
      else
        return bad("--graphics must be auto, kitty, sixel, iterm or symbols, not '" +
                   std::string(value) + "'");
    } else if (name == "--root") {
      if (!needValue()) return bad("--root needs a folder");
      options.Root = std::string(value);
    } else if (name == "--lpt1" || name == "--lpt2" || name == "--lpt3") {
      if (!needValue()) return bad(std::string(name) + " needs a path");
      options.Lpt[name[5] - '1'] = std::string(value);
    } else {
      return bad("unknown option " + std::string(arg));
    }
  }
  if (options.Headless && !keysGiven) return bad("--headless needs --keys=FILE");
  if (options.TimeSaver && options.Headless)
    return bad("--timesaver runs without a screen: leave out --headless");
  if (!options.Export.empty() && (options.Headless || options.TimeSaver))
    return bad("--export runs on its own: leave out --headless and --timesaver");
  if (!options.Headless && keysGiven) return bad("--keys is for --headless only");
  if (!options.Headless && snapGiven) return bad("--snap-dir is for --headless only");
  return ParseOutcome::Run;
}

}  // namespace platform
