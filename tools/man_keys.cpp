// Writes the manual page: the hand-written page with its KEYS section made
// from the key pages F1 shows, so that the two cannot differ.
//   man_keys TEMPLATE OUTPUT
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "ui/key_help.h"

namespace {

// Text for a troff body line: backslashes escaped, a leading control
// character made plain.
std::string Troff(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
  }
  if (!out.empty() && (out.front() == '.' || out.front() == '\'')) out.insert(0, "\\&");
  return out;
}

std::string KeysSection() {
  std::string text;
  for (const KeyHelpPage& page : AllKeyHelpPages()) {
    text += ".SS " + Troff(page.Title) + "\n";
    for (const KeyHelpRow& row : page.Rows) {
      text += ".TP\n\\fB" + Troff(KeyHelpShown(row.Key)) + "\\fR\n";
      text += Troff(KeyHelpShown(row.Does)) + "\n";
    }
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: man_keys TEMPLATE OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "man_keys: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::ostringstream page;
  bool placed = false;
  for (std::string line; std::getline(in, line);) {
    if (line == "@KEYS@") {
      page << KeysSection();
      placed = true;
    } else {
      page << line << "\n";
    }
  }
  if (!placed) {
    std::cerr << "man_keys: " << argv[1] << " has no @KEYS@ line\n";
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out << page.str();
  out.close();
  if (!out) {
    std::cerr << "man_keys: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
