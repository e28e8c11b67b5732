#include "support/temp_folders.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

std::vector<std::string>& TempFolders() {
  static std::vector<std::string> folders;
  return folders;
}

pid_t gTempFolderOwner = 0;

// Only the process that made the folders removes them: a death test's child
// ends through the same exit handlers.
void RemoveTempFolders() {
  if (getpid() != gTempFolderOwner || std::getenv("STOCKWRIGHT_KEEP_TEMP") != nullptr) return;
  std::error_code ignored;
  for (const auto& f : TempFolders()) std::filesystem::remove_all(f, ignored);
}

}  // namespace

std::string MakeTempFolder(const std::string& prefix) {
  if (TempFolders().empty()) {
    gTempFolderOwner = getpid();
    std::atexit(RemoveTempFolders);
  }
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) return std::string();
  TempFolders().push_back(pattern);
  return pattern;
}
