/*
 * Puts key scripts through ParseKeyScript and compares the outcome with tables of expected
 * results. Accepted scripts are turned by Describe into one compact line, so a whole item list is
 * matched as text. Refused scripts must leave the list empty and give a one-line message naming
 * where the fault lies. The last test goes through MakeHeadlessBackend, which returns null for a
 * bad script and hands the position on in its own message.
 */
#include "platform/headless/key_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/backend.h"

namespace {

using platform::ScriptItem;

// The items as a compact line: "97" a key, "0:72" an extended key, "0:72w"
// one from the mouse wheel,
// "c80,25" a click on a cell, "[97 98]" a group, "snap:X", "pause"; "w500:" in front of a timed
// item.
std::string Describe(const std::vector<ScriptItem>& items) {
  std::string out;
  for (const ScriptItem& item : items) {
    if (!out.empty()) out += ' ';
    // The prefix depends on the Timed flag and not on the number, so a wait of zero still shows:
    // "<wait 0>a b" gives "w0:97 98", with the wait on the first item alone.
    if (item.Timed) out += "w" + std::to_string(item.WaitMs) + ":";
    auto key = [](platform::PcKey k) {
      // Clicks and wheel keys are told apart before the code is looked at. A wheel step up has the
      // same scan number as the Up key, 72, and without its own test it would print as a plain
      // "0:72".
      if (k.Click)
        return "c" + std::to_string(k.Click->Column) + "," + std::to_string(k.Click->Row);
      if (k.FromWheel) return "0:" + std::to_string(k.Scan) + "w";
      return k.Code == 0 ? "0:" + std::to_string(k.Scan) : std::to_string(k.Code);
    };
    switch (item.What) {
      case ScriptItem::Kind::Keys:
        // A single key prints without brackets, so "{a}" and "a" both read "97".
        if (item.Keys.size() == 1) {
          out += key(item.Keys[0]);
        } else {
          out += '[';
          for (std::size_t i = 0; i < item.Keys.size(); ++i)
            out += (i ? " " : "") + key(item.Keys[i]);
          out += ']';
        }
        break;
      case ScriptItem::Kind::Snap:
        out += "snap:" + item.Name;
        break;
      case ScriptItem::Kind::Pause:
        out += "pause";
        break;
    }
  }
  return out;
}

TEST(KeyScript, EveryTokenKind) {
  // Some rows pin how tokens combine. Waits in a row add up (100 and 200 give w300), a wait with
  // nothing after it becomes a pause, and an empty group yields no item but lets its wait pass to
  // the next key. "<<" stands for one literal "<", which is why "<<Enter>" is typed out letter by
  // letter.
  const struct {
    const char* Script;
    const char* Items;
  } cases[] = {
      {"ab", "97 98"},
      {" a \t\r\n b\n", "97 98"},
      {"~!>", "126 33 62"},
      {"<Enter><esc><TAB><BackSpace><space>", "13 27 9 8 32"},
      {"<Up><Down><Left><Right><Home><End><PgUp><PgDn><Ins><Del>",
       "0:72 0:80 0:75 0:77 0:71 0:79 0:73 0:81 0:82 0:83"},
      {"<F1><f5><F10>", "0:59 0:63 0:68"},
      {"<Ctrl-Left><Ctrl-Right><Ctrl-End><Ctrl-PgDn><Ctrl-Home><CTRL-PGUP>",
       "0:115 0:116 0:117 0:118 0:119 0:132"},
      {"<Ctrl-A><ctrl-m><CTRL-Z>", "1 13 26"},
      {"<Alt-Q><Alt-P><Alt-A><alt-l><Alt-Z><Alt-x><ALT-M>", "0:16 0:25 0:30 0:38 0:44 0:45 0:50"},
      {"<<", "60"},
      {"<Wheel-Up><wheel-down><Up>", "0:72w 0:80w 0:72"},
      {"<click 1 1><CLICK  80 25 >{<click 7 3>a}", "c1,1 c80,25 [c7,3 97]"},
      {"<<Enter>", "60 69 110 116 101 114 62"},
      {"\xC3\xA9\xC2\xA3\xE2\x96\x91", "130 156 176"},  // é £ ░ in code page 437
      {"<wait 500>a", "w500:97"},
      {"<WAIT 100><wait 200>a", "w300:97"},
      {"<wait 0>a b", "w0:97 98"},
      {"<wait  7 >a", "w7:97"},
      {"a<wait 250>", "97 w250:pause"},
      {"{abc}", "[97 98 99]"},
      {"<wait 10>{ a\n<Enter> }x", "w10:[97 13] 120"},
      {"{a}", "97"},
      {"<wait 5>{}a", "w5:97"},
      {"<snap Main>", "snap:Main"},
      {"a<wait 5><SNAP x.1>b", "97 w5:snap:x.1 98"},
  };
  for (const auto& c : cases) {
    std::vector<ScriptItem> items;
    std::string message;
    ASSERT_TRUE(platform::ParseKeyScript(c.Script, items, message)) << c.Script << ": " << message;
    EXPECT_EQ(Describe(items), c.Items) << c.Script;
  }
}

TEST(KeyScript, MalformedTokensNameTheirPosition) {
  const struct {
    const char* Script;
    const char* Position;
  } cases[] = {
      {"<Foo>", "line 1 column 1"},
      {"ab\n  <Enterr>", "line 2 column 3"},
      {"\xC3\xA9<Bad>", "line 1 column 2"},  // columns count characters, not bytes
      {"<F0>", "line 1 column 1"},
      {"<F11>", "line 1 column 1"},
      {"<F01>", "line 1 column 1"},
      {"<Ctrl-1>", "line 1 column 1"},
      {"<Alt-1>", "line 1 column 1"},
      {"<Enter x>", "line 1 column 1"},
      {"a <Enter", "line 1 column 3"},
      {"<Enter\n>", "line 1 column 1"},
      {"<wait>", "line 1 column 1"},
      {"<wait x>", "line 1 column 1"},
      {"<wait -5>", "line 1 column 1"},
      {"<wait 1.5>", "line 1 column 1"},
      {"<wait 99999999999>", "line 1 column 1"},
      {"<wait 2147483648>", "line 1 column 1"},
      {"<snap>", "line 1 column 1"},
      {"<snap   >", "line 1 column 1"},
      {"<snap ../x>", "line 1 column 1"},
      {"<snap a b>", "line 1 column 1"},
      {"<click>", "line 1 column 1"},
      {"<click 5>", "line 1 column 1"},
      {"<click 0 1>", "line 1 column 1"},
      {"<click 81 1>", "line 1 column 1"},
      {"<click 1 26>", "line 1 column 1"},
      {"<click 1 2 3>", "line 1 column 1"},
      {"<click 1x 2>", "line 1 column 1"},
      {"<click 0001 2>", "line 1 column 1"},
      {"{a{b}}", "line 1 column 3"},
      {"x\n{ab", "line 2 column 1"},
      {"a}", "line 1 column 2"},
      {"{<wait 5>a}", "line 1 column 2"},
      {"{a<snap x>}", "line 1 column 3"},
      {"a\x01", "line 1 column 2"},
      {"\x7F", "line 1 column 1"},
      {"\xFF", "line 1 column 1"},
      {"\xC3", "line 1 column 1"},
      {"\xE2\x82\xAC", "line 1 column 1"},  // the euro sign is not in code page 437
  };
  for (const auto& c : cases) {
    std::vector<ScriptItem> items;
    std::string message;
    EXPECT_FALSE(platform::ParseKeyScript(c.Script, items, message)) << c.Script;
    EXPECT_NE(message.find(c.Position), std::string::npos) << c.Script << ": " << message;
    // A token may itself hold a line break, as in "<Enter\n>", and the message must still stay on
    // one line.
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    // Keys read before the fault must not remain: "ab" precedes the bad token in the second row.
    EXPECT_TRUE(items.empty()) << c.Script;
  }
}

TEST(KeyScript, FactoryRefusesAMalformedScript) {
  std::string message;
  EXPECT_EQ(platform::MakeHeadlessBackend("ab\n<Nope>", "/tmp", message), nullptr);
  // Searching backwards from position 0 can match only at the start, so this checks the beginning
  // of the message and leaves its ending free.
  EXPECT_EQ(message.rfind("stockwright: key script line 2 column 1: unknown key <Nope>", 0), 0u)
      << message;
  EXPECT_NE(platform::MakeHeadlessBackend("<Enter>", "/tmp", message), nullptr);
}

}  // namespace
