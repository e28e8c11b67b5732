// The layers of the program, bottom to top: a file includes only headers of
// its own folder and of the folders below it. The order is the build's own
// layer list; a folder the list does not know fails the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_folders.h"

namespace {

namespace fs = std::filesystem;

// The program's folders in layer order, from the build's list "platform,values,...";
// main.cpp sits above them all.
std::vector<std::string> SplitLayers(std::string_view list) {
  std::vector<std::string> layers;
  while (!list.empty()) {
    const std::size_t comma = std::min(list.find(','), list.size());
    layers.emplace_back(list.substr(0, comma));
    list.remove_prefix(std::min(comma + 1, list.size()));
  }
  return layers;
}
const std::vector<std::string> kLayers = SplitLayers(STOCKWRIGHT_LAYER_LIST);
constexpr int kTopLayer = 100;

// The layer of a folder; -1 for one the table does not know.
int LayerOf(const std::string& folder) {
  auto it = std::find(kLayers.begin(), kLayers.end(), folder);
  return it == kLayers.end() ? -1 : static_cast<int>(it - kLayers.begin());
}

// Every include of the tree under root that goes against the order, and
// every file in a folder the table does not know, as "file: what".
std::vector<std::string> LayerViolations(const fs::path& root) {
  std::vector<std::string> found;
  const std::regex include(R"(^\s*#\s*include\s*"([^"/]+)/[^"]+")");
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const fs::path relative = fs::relative(entry.path(), root);
    const std::string ext = relative.extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    const bool inFolder = relative.has_parent_path();
    const std::string folder = inFolder ? relative.begin()->string() : "";
    const int own = inFolder ? LayerOf(folder) : kTopLayer;
    if (own < 0) {
      found.push_back(relative.string() + ": folder '" + folder + "' has no layer");
      continue;
    }
    std::ifstream in(entry.path());
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
      ++number;
      std::smatch m;
      if (!std::regex_search(line, m, include)) continue;
      const int target = LayerOf(m[1].str());
      if (target < 0 || target > own)
        found.push_back(relative.string() + ":" + std::to_string(number) + ": " + line);
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

TEST(IncludeOrderTest, TheProgramIncludesOnlyDownwards) {
  const std::vector<std::string> violations = LayerViolations(STOCKWRIGHT_SOURCE_DIR "/src");
  std::string report;
  for (const std::string& v : violations) report += "  " + v + "\n";
  EXPECT_TRUE(violations.empty()) << "includes against the layer order:\n" << report;
}

// The list the build passes starts at the platform and knows every folder of
// the sources once: a folder added without its place in the list is caught
// here by name rather than as "has no layer" lines.
TEST(IncludeOrderTest, TheLayerListNamesEveryFolderOnce) {
  ASSERT_FALSE(kLayers.empty());
  EXPECT_EQ(kLayers.front(), "platform");
  std::vector<std::string> folders;
  for (const auto& entry : fs::directory_iterator(STOCKWRIGHT_SOURCE_DIR "/src"))
    if (entry.is_directory()) folders.push_back(entry.path().filename().string());
  std::vector<std::string> listed = kLayers;
  std::sort(folders.begin(), folders.end());
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, folders);
}

TEST(IncludeOrderTest, UpwardIncludesAndUnknownFoldersAreFound) {
  const fs::path root = MakeTempFolder();
  WriteFile(root / "platform/a.h", "#include \"platform/b.h\"\n#include <vector>\n");
  WriteFile(root / "ui/menu.cpp", "#include \"platform/a.h\"\n#include \"ui/menu.h\"\n");
  WriteFile(root / "core/x.cpp", "  #  include \"store/share_file.h\"  // upward\n");
  WriteFile(root / "store/y.h", "#include \"shell/startup.h\"\n#include \"values/limits.h\"\n");
  WriteFile(root / "shell/z.cpp", "#include \"chart/chart_graphics.h\"\n");
  WriteFile(root / "main.cpp", "#include \"shell/startup.h\"\n");
  WriteFile(root / "extra/w.cpp", "#include \"platform/a.h\"\n");
  WriteFile(root / "indicators/v.cpp", "#include \"extra/w.h\"\n");
  WriteFile(root / "values/u.h", "#include \"platform/a.h\"\n#include \"ui/menu.h\"\n");
  WriteFile(root / "platform/graph/c.cpp",
            "#include \"platform/dos/d.h\"\n#include \"ui/menu.h\"\n");
  const std::vector<std::string> expected = {
      "core/x.cpp:1:   #  include \"store/share_file.h\"  // upward",
      "extra/w.cpp: folder 'extra' has no layer",
      "indicators/v.cpp:1: #include \"extra/w.h\"",
      "platform/graph/c.cpp:2: #include \"ui/menu.h\"",
      "store/y.h:1: #include \"shell/startup.h\"",
      "values/u.h:2: #include \"ui/menu.h\"",
  };
  EXPECT_EQ(LayerViolations(root), expected);
}

}  // namespace
