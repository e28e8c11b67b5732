#include "e2e/golden_snapshots.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace {

namespace fs = std::filesystem;

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  std::ofstream out(path);
  for (const auto& line : lines) out << line << "\n";
}

// Writes a PNG again in another encoding than the program's, with the pixel
// (x, y) set to rgb when x is not negative.
bool RewritePng(const std::string& path, int x, int y, std::uint32_t rgb) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return false;
  if (x >= 0) {
    png_byte* pixel = &pixels[(static_cast<std::size_t>(y) * image.width + x) * 3];
    pixel[0] = static_cast<png_byte>(rgb >> 16);
    pixel[1] = static_cast<png_byte>(rgb >> 8);
    pixel[2] = static_cast<png_byte>(rgb);
  }
  image.flags = PNG_IMAGE_FLAG_FAST;
  return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}

// The comparison that every scenario leans on: what differs is found and
// shown, and pictures are compared by their pixels, not their bytes.
TEST(GoldenSnapshots, FindAndShowWhatDiffers) {
  ProgramRun run = RunProgram("<Space><Space><wait 1000><snap title><snap menu>e<Space><Space>");
  ASSERT_EQ(run.ExitCode, 0) << run.Stderr;
  ASSERT_TRUE(MatchesGolden(run, "menu"));
  ASSERT_TRUE(MatchesGolden(run, "title"));
  if (UpdatingGoldens()) GTEST_SKIP() << "the damaged snapshots below must not become goldens";

  const std::string menu = run.Folder + "/menu", title = run.Folder + "/title";
  const std::string kept =
      std::string(STOCKWRIGHT_KEPT_SNAP_DIR) + "/GoldenSnapshots.FindAndShowWhatDiffers/menu";
  const auto menuText = ReadLines(menu + ".txt"), menuAttr = ReadLines(menu + ".attr");
  const std::string titlePng = FileBytes(title + ".png");
  ASSERT_GE(menuText.size(), 3u);
  ASSERT_GE(menuAttr.size(), 3u);

  // A character and an attribute changed on row 3, where Analyze is current.
  auto text = menuText, attr = menuAttr;
  text[2][5] = 'X';
  attr[2].replace(10, 2, "12");
  WriteLines(menu + ".txt", text);
  WriteLines(menu + ".attr", attr);
  ::testing::AssertionResult result = MatchesGolden(run, "menu");
  EXPECT_FALSE(result);
  const std::string message = result.message();
  EXPECT_NE(message.find("  row 3:\n    expected |     Analyze"), std::string::npos) << message;
  EXPECT_NE(message.find("    actual   |     Xnalyze"), std::string::npos) << message;
  EXPECT_NE(message.find("column 6 row 3: expected 4F, actual 12"), std::string::npos) << message;
  EXPECT_NE(message.find(kept + ".*"), std::string::npos) << message;
  EXPECT_EQ(ReadLines(kept + ".txt"), text);

  // The same pixels in other bytes are the same picture; one other pixel is not.
  ASSERT_TRUE(RewritePng(title + ".png", -1, 0, 0));
  ASSERT_NE(FileBytes(title + ".png"), titlePng);
  EXPECT_TRUE(MatchesGolden(run, "title"));
  ASSERT_TRUE(RewritePng(title + ".png", 5, 7, 0x123456));
  result = MatchesGolden(run, "title");
  EXPECT_FALSE(result);
  EXPECT_NE(std::string(result.message()).find("1 of 640 x 480 pixels differ"), std::string::npos)
      << result.message();
  EXPECT_NE(std::string(result.message()).find("x 5 y 7: expected #5555FF, actual #123456"),
            std::string::npos)
      << result.message();

  // Put right, the snapshots match again and are no longer kept.
  WriteLines(menu + ".txt", menuText);
  WriteLines(menu + ".attr", menuAttr);
  std::ofstream(title + ".png", std::ios::binary) << titlePng;
  EXPECT_TRUE(MatchesGolden(run, "menu"));
  EXPECT_TRUE(MatchesGolden(run, "title"));
  EXPECT_FALSE(fs::exists(kept + ".txt"));
}

}  // namespace
