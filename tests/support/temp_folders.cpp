#include "support/temp_folders.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// Every folder of a test program lies inside one root folder, which only the
// process that made it removes at exit. A death test's child makes its
// folders inside the same root: a forked child through the copied state, a
// child run afresh (the "threadsafe" style) through the environment. So a
// child's folders go with the root even when the child ends through _exit
// or a signal, where no exit handler of its own runs.
constexpr const char* kRootVariable = "STOCKWRIGHT_TEST_TEMP_ROOT";

std::string gRoot;
pid_t gRootOwner = 0;

void RemoveRoot() {
  if (getpid() != gRootOwner || std::getenv("STOCKWRIGHT_KEEP_TEMP") != nullptr) return;
  std::error_code ignored;
  std::filesystem::remove_all(gRoot, ignored);
}

const std::string& Root() {
  if (!gRoot.empty()) return gRoot;
  std::error_code error;
  const char* inherited = std::getenv(kRootVariable);
  if (inherited != nullptr && std::filesystem::is_directory(inherited, error)) {
    gRoot = inherited;
    return gRoot;
  }
  std::string pattern =
      (std::filesystem::temp_directory_path(error) / "stockwright-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return gRoot;
  gRoot = pattern;
  gRootOwner = getpid();
  setenv(kRootVariable, gRoot.c_str(), 1);
  std::atexit(RemoveRoot);
  return gRoot;
}

// Made at start-up, before any test runs: a death test's child that made
// the root itself would take it away with it, or leave it behind when it
// dies of a signal.
[[maybe_unused]] const bool gRootMadeAtStart = !Root().empty();

}  // namespace

std::string MakeTempFolder(const std::string& prefix) {
  const std::string& root = Root();
  if (root.empty()) return std::string();
  std::string pattern = root + "/" + prefix + "-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return std::string();
  return pattern;
}
