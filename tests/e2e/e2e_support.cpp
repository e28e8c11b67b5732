#include "e2e/e2e_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/temp_folders.h"

namespace {

std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Splits a UTF-8 line into its code points, one string each.
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  for (std::size_t i = 0; i < line.size();) {
    auto c = static_cast<unsigned char>(line[i]);
    std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    cells.push_back(line.substr(i, n));
    i += n;
  }
  return cells;
}

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

bool ProgramRun::HasSnap(const std::string& name) const {
  return std::filesystem::exists(Folder + "/" + name + ".txt");
}

std::vector<std::string> ProgramRun::Text(const std::string& name) const {
  return ReadLines(Folder + "/" + name + ".txt");
}

std::vector<std::string> ProgramRun::Attr(const std::string& name) const {
  return ReadLines(Folder + "/" + name + ".attr");
}

int ProgramRun::AttrAt(const std::string& name, int column, int row) const {
  auto lines = Attr(name);
  if (row < 1 || row > static_cast<int>(lines.size())) return -1;
  const std::string& line = lines[row - 1];
  if (static_cast<int>(line.size()) < column * 2) return -1;
  return std::stoi(line.substr((column - 1) * 2, 2), nullptr, 16);
}

std::string ProgramRun::TextAt(const std::string& name, int row, int from, int to) const {
  auto lines = Text(name);
  if (row < 1 || row > static_cast<int>(lines.size())) return {};
  auto cells = Cells(lines[row - 1]);
  std::string out;
  for (int c = from; c <= to && c <= static_cast<int>(cells.size()); ++c) out += cells[c - 1];
  return out;
}

std::string NewStartFolder(bool withEmptyCache) {
  std::string folder = MakeTempFolder("stockwright-e2e");
  if (withEmptyCache) {
    // An empty version-3 cache: header, 7 zero roster records, a zero event
    // count and 90 zero event slots; week base Sunday 20/12/2026 (day 24461).
    std::string bytes(48 * 8 + 1 + 810, '\0');
    bytes[0] = 3;
    bytes[2] = static_cast<char>(24461 & 0xFF);
    bytes[3] = static_cast<char>(24461 >> 8);
    bytes[4] = 5;
    bytes[8] = 7;
    std::filesystem::create_directories(folder + "/SHARES/DATA");
    std::ofstream(folder + "/SHARES/DATA/SHWEEKS3.BIN", std::ios::binary) << bytes;
  }
  return folder;
}

ProgramRun RunProgram(const std::string& script, const std::vector<std::string>& args) {
  return RunProgramIn(NewStartFolder(), script, args);
}

ProgramRun RunProgramIn(const std::string& folder, const std::string& script,
                        const std::vector<std::string>& args) {
  ProgramRun run;
  run.Folder = folder;
  for (const char* old : {"/end.txt", "/end.attr"}) std::filesystem::remove(folder + old);
  {
    std::ofstream keys(run.Folder + "/script.keys");
    keys << script;
  }
  std::string command = "cd " + Quote(run.Folder) + " && " + Quote(STOCKWRIGHT_BINARY) +
                        " --headless --keys=script.keys --today=2026-12-22";
  for (const auto& a : args) command += " " + Quote(a);
  command += " 2>stderr.txt </dev/null";
  int status = std::system(command.c_str());
  run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream err(run.Folder + "/stderr.txt");
  std::stringstream s;
  s << err.rdbuf();
  run.Stderr = s.str();
  return run;
}
