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

// Runs stockwright --headless with the script and extra arguments in a
// fresh start folder, or in a given one (to run again over its files).
ProgramRun RunProgram(const std::string& script, const std::vector<std::string>& args = {});
ProgramRun RunProgramIn(const std::string& folder, const std::string& script,
                        const std::vector<std::string>& args = {});
