/*
 * Prepares start folders, runs the real program in them through the shell and collects what it
 * leaves behind. A folder may get a hand-built weeks cache or be filled by the demo tool. A
 * headless run writes its key script there, waits for the program and returns its exit code and
 * stderr; snapshots stay on disk and are read by name afterwards, so the folder must outlive the
 * run.
 */
#include "e2e/e2e_support.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <system_error>

#include "support/temp_folders.h"

namespace {

// An apostrophe ends the quoted part, adds an escaped one and starts quoting again, so a'b becomes
// 'a'\''b' and the shell still reads one word.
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

std::string NewStartFolder(bool withEmptyCache) {
  std::string folder = MakeTempFolder("stockwright-e2e");
  if (withEmptyCache) {
    // An empty version-3 cache: header, 7 zero roster records, a zero event
    // count and 90 zero event slots; week base Sunday 20/12/2026 (day 24461).
    std::string bytes(48 * 8 + 1 + 810, '\0');
    bytes[0] = 3;
    // The day is stored low byte first: 24461 is 5F8D hex, so byte 2 holds 8D and byte 3 holds 5F.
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
  // A folder used again keeps no snapshot of an earlier run that this one
  // would write: the script's and the end snapshot.
  static const std::regex kSnap("<snap +([^>]+)>", std::regex::icase);
  // A script that snaps menu clears both end and menu, each in three extensions; a file that does
  // not exist is no error.
  std::vector<std::string> snaps = {"end"};
  for (std::sregex_iterator m(script.begin(), script.end(), kSnap), none; m != none; ++m)
    snaps.push_back((*m)[1]);
  std::error_code ignored;
  for (const auto& snap : snaps)
    for (const char* extension : {".txt", ".attr", ".png"})
      std::filesystem::remove(folder + "/" + snap + extension, ignored);
  {
    // The inner block closes the stream, so the whole script is on disk before the program starts.
    std::ofstream keys(run.Folder + "/script.keys");
    keys << script;
  }
  std::string command = "cd " + Quote(run.Folder) + " && " + Quote(STOCKWRIGHT_BINARY) +
                        " --headless --keys=script.keys --today=2026-12-22 --time=09:00:00";
  for (const auto& a : args) command += " " + Quote(a);
  command += " 2>stderr.txt </dev/null";
  int status = std::system(command.c_str());
  // -1 means that the shell could not be started or did not exit normally.
  run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream err(run.Folder + "/stderr.txt");
  std::stringstream s;
  s << err.rdbuf();
  run.Stderr = s.str();
  return run;
}

std::string DemoStartFolder() {
  const std::string folder = NewStartFolder(false);
  const std::string command =
      "cd '" + folder + "' && '" STOCKWRIGHT_MAKE_DEMO "' --today=2026-12-22 >/dev/null";
  const int status = std::system(command.c_str());
  // A failed expectation does not stop the function: the folder is returned all the same, so a
  // caller that needs the demo checks for failures first.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "make_demo failed";
  return folder;
}

std::string DemoWithPrinter(int kind) {
  const std::string folder = DemoStartFolder();
  // Opening for input as well as output keeps the existing profile, where output alone would empty
  // it; just bytes 468 to 470 change.
  std::fstream profile(folder + "/SWCUSTOM.PRF", std::ios::in | std::ios::out | std::ios::binary);
  profile.seekp(468);
  const char printer[3] = {static_cast<char>(kind), 1, 1};  // kind, LPT1, black only
  profile.write(printer, 3);
  return folder;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

ShellRun RunInShell(const std::string& folder, const std::string& arguments,
                    const std::string& stdoutFile) {
  // The arguments go in unquoted so that the shell splits them into words.
  std::string command = "cd '" + folder + "' && '" STOCKWRIGHT_BINARY "' " + arguments + " >'" +
                        stdoutFile + "' 2>stderr.txt </dev/null";
  int status = std::system(command.c_str());
  ShellRun run;
  run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // A device such as /dev/full is not read back.
  if (stdoutFile.front() != '/') run.Stdout = ReadFile(folder + "/" + stdoutFile);
  run.Stderr = ReadFile(folder + "/stderr.txt");
  return run;
}
