// Packs the readable Info screens (resources/info/*.txt) into scrambled
// PackedScreen items and writes them as a C++ source for the program.
//
//   pack_info_screens OUTPUT.cpp START1 START2 START3 CLOSING1 CLOSING2
//
// A source file has, in this order:
//   # comment lines (before "text" only) and blank lines
//   form full                      the whole 80 x 25 screen, or
//   form window LEFT TOP WIDTH HEIGHT   a rectangle (1-based left column and top row)
//   colour KEY HEX [...]           an attribute byte for a key character; the
//                                  first colour is the default of the map
//   text                           then HEIGHT lines of at most WIDTH
//                                  characters (UTF-8, code page 437 only),
//                                  padded with blanks
//   colours                        then HEIGHT lines of keys, one per cell; a
//                                  short line repeats its last key to the
//                                  width, an empty one is the default key
//   end
// Any fault names the file and line and fails the build.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "shell/info_screens.h"

namespace {

struct Source {
  std::string Path;
  bool FullScreen = true;
  int Left = 1, Top = 1, Width = 80, Height = 25;
  std::vector<std::uint8_t> Characters, Attributes;
};

bool Fail(const std::string& path, std::size_t line, const std::string& reason) {
  std::fprintf(stderr, "%s:%zu: %s\n", path.c_str(), line, reason.c_str());
  return false;
}

// Decodes UTF-8 into code points; false on a malformed sequence.
bool DecodeUtf8(const std::string& text, std::vector<char32_t>& out) {
  for (std::size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) return false;
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      auto d = static_cast<unsigned char>(text[i + k]);
      if ((d >> 6) != 2) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

bool ReadSource(const std::string& path, Source& source) {
  std::ifstream in(path);
  if (!in) return Fail(path, 0, "cannot be read");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  source.Path = path;
  std::map<char, std::uint8_t> colours;
  char defaultKey = 0;
  std::size_t i = 0;
  bool haveForm = false;
  for (; i < lines.size(); ++i) {
    std::istringstream words(lines[i]);
    std::string word;
    if (!(words >> word) || word[0] == '#') continue;
    if (word == "text") break;
    if (word == "form") {
      std::string form;
      words >> form;
      if (form == "full") {
        source.FullScreen = true;
      } else if (form == "window" &&
                 (words >> source.Left >> source.Top >> source.Width >> source.Height)) {
        source.FullScreen = false;
        if (source.Left < 1 || source.Top < 1 || source.Width < 1 || source.Height < 1 ||
            source.Left + source.Width - 1 > 80 || source.Top + source.Height - 1 > 25)
          return Fail(path, i + 1, "the window does not fit the 80 x 25 screen");
      } else {
        return Fail(path, i + 1, "expected \"form full\" or \"form window LEFT TOP WIDTH HEIGHT\"");
      }
      haveForm = true;
    } else if (word == "colour") {
      std::string key, hex;
      if (!(words >> key >> hex) || key.size() != 1 || hex.size() != 2 ||
          hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return Fail(path, i + 1, "expected \"colour KEY HEX\"");
      if (colours.empty()) defaultKey = key[0];
      colours[key[0]] = static_cast<std::uint8_t>(std::stoi(hex, nullptr, 16));
    } else {
      return Fail(path, i + 1, "unknown line \"" + word + "\"");
    }
  }
  if (!haveForm) return Fail(path, i + 1, "no form line before \"text\"");
  if (colours.empty()) return Fail(path, i + 1, "no colour line before \"text\"");
  if (i == lines.size()) return Fail(path, i, "no \"text\" line");

  const std::size_t width = static_cast<std::size_t>(source.Width);
  const std::size_t height = static_cast<std::size_t>(source.Height);
  if (i + 1 + height >= lines.size() || lines[i + 1 + height] != "colours")
    return Fail(path, i + 1 + height + 1, "expected \"colours\" after the text rows");
  for (std::size_t r = 0; r < height; ++r) {
    const std::size_t n = i + 1 + r;
    std::vector<char32_t> points;
    if (!DecodeUtf8(lines[n], points)) return Fail(path, n + 1, "not UTF-8");
    if (points.size() > width)
      return Fail(path, n + 1, "the row is wider than " + std::to_string(width) + " cells");
    for (char32_t cp : points) {
      std::uint8_t code = cp == U' ' ? 32 : platform::UnicodeToCp437(cp);
      if (code == 0) return Fail(path, n + 1, "a character code page 437 does not have");
      source.Characters.push_back(code);
    }
    source.Characters.insert(source.Characters.end(), width - points.size(), ' ');
  }
  const std::size_t mapStart = i + 2 + height;
  if (mapStart + height >= lines.size() || lines[mapStart + height] != "end")
    return Fail(path, mapStart + height + 1, "expected \"end\" after the colour rows");
  for (std::size_t r = 0; r < height; ++r) {
    const std::size_t n = mapStart + r;
    std::string keys = lines[n].empty() ? std::string(1, defaultKey) : lines[n];
    if (keys.size() > width)
      return Fail(path, n + 1, "the row is wider than " + std::to_string(width) + " cells");
    keys.append(width - keys.size(), keys.back());
    for (char key : keys) {
      auto found = colours.find(key);
      if (found == colours.end())
        return Fail(path, n + 1, std::string("no colour for the key '") + key + "'");
      source.Attributes.push_back(found->second);
    }
  }
  return true;
}

// The run-length stream: runs of 4 or more, and every 0 byte, use the escape.
void PackStream(const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& out) {
  for (std::size_t i = 0; i < bytes.size();) {
    std::uint8_t b = bytes[i];
    std::size_t run = 1;
    while (i + run < bytes.size() && bytes[i + run] == b && run < 255) ++run;
    if (b == 0 && run == 1) {
      out.insert(out.end(), {0, 0});
    } else if (b == 0 || run >= 4) {
      out.insert(out.end(), {0, static_cast<std::uint8_t>(run), b});
    } else {
      out.insert(out.end(), run, b);
    }
    i += run;
  }
}

std::vector<std::uint8_t> PackScrambled(const Source& source) {
  std::vector<std::uint8_t> item(2, 0);
  item.push_back(static_cast<std::uint8_t>(source.Width));
  item.push_back(static_cast<std::uint8_t>(source.Top - 1));
  item.push_back(static_cast<std::uint8_t>(source.Height));
  item.push_back(source.FullScreen ? kFullScreenForm : static_cast<std::uint8_t>(source.Left - 1));
  item.insert(item.end(), source.FullScreen ? 2 : 4, 0);
  std::vector<std::uint8_t> bytes = source.Characters;
  bytes.insert(bytes.end(), source.Attributes.begin(), source.Attributes.end());
  PackStream(bytes, item);
  const std::size_t n = item.size() - 2;
  item[0] = static_cast<std::uint8_t>(n & 0xFF);
  item[1] = static_cast<std::uint8_t>(n >> 8);
  for (std::size_t k = 2; k < item.size(); ++k)
    item[k] ^=
        static_cast<std::uint8_t>(k % 2 == 0 ? kInfoScrambleKey & 0xFF : kInfoScrambleKey >> 8);
  return item;
}

void WriteArray(std::ostream& out, const std::string& name, const std::vector<std::uint8_t>& item) {
  out << "constexpr std::uint8_t " << name << "[] = {";
  for (std::size_t k = 0; k < item.size(); ++k)
    out << (k % 16 == 0 ? "\n    " : " ") << static_cast<int>(item[k]) << ',';
  out << "\n};\n\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr,
                 "usage: pack_info_screens OUTPUT.cpp START1 START2 START3 CLOSING1 CLOSING2\n");
    return 2;
  }
  std::ostringstream out;
  out << "// Generated by tools/pack_info_screens from resources/info; do not edit.\n"
         "#include \"shell/info_screens.h\"\n\nnamespace {\n\n";
  static const char* const kNames[] = {"kStart1", "kStart2", "kStart3", "kClosing1", "kClosing2"};
  for (int k = 0; k < 5; ++k) {
    Source source;
    if (!ReadSource(argv[k + 2], source)) return 1;
    WriteArray(out, kNames[k], PackScrambled(source));
  }
  out << "}  // namespace\n\n"
         "const PackedScreen kStartInfoScreens[3] = {kStart1, kStart2, kStart3};\n"
         "const PackedScreen kClosingInfoScreens[2] = {kClosing1, kClosing2};\n";
  std::ofstream file(argv[1]);
  file << out.str();
  if (!file.flush()) {
    std::fprintf(stderr, "%s: cannot be written\n", argv[1]);
    return 1;
  }
  return 0;
}
