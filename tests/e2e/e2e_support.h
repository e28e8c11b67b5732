// Runs the real program headless on a key script in a fresh start folder and
// reads back its snapshots.
#pragma once

#include <string>
#include <vector>

struct ProgramRun {
  int ExitCode = -1;
  std::string Folder;  // the start folder, also the snap folder
  std::string Stderr;

  bool HasSnap(const std::string& name) const;
  // Lines of NAME.txt (25 screen rows, then the cursor line) and NAME.attr.
  std::vector<std::string> Text(const std::string& name) const;
  std::vector<std::string> Attr(const std::string& name) const;
  // The attribute byte of a cell of a snapshot (1-based).
  int AttrAt(const std::string& name, int column, int row) const;
  // Columns from..to of a row of a snapshot's text (UTF-8, one code point a cell).
  std::string TextAt(const std::string& name, int row, int from, int to) const;
};

// A fresh start folder; with a cache, its data directory (SHARES/DATA)
// holds an empty weeks cache for the week of 22/12/2026, as after the first
// start of a new installation.
std::string NewStartFolder(bool withEmptyCache = true);

// Runs stockwright --headless (today 22/12/2026) with the script and extra
// arguments in a fresh start folder with an empty cache, or in a given one.
ProgramRun RunProgram(const std::string& script, const std::vector<std::string>& args = {});
ProgramRun RunProgramIn(const std::string& folder, const std::string& script,
                        const std::vector<std::string>& args = {});
