/*
 * Lets the user pick a printer protocol from one pop-up menu and then, unless "No printer" was
 * chosen, a parallel port from a second. The protocol menu is built together with a vector of
 * choices, in which element i describes menu item i + 1. The old settings decide where each menu
 * starts. Results are stored as each menu ends, so Esc in the port menu still leaves the new
 * protocol in force.
 */
#include "custom/printer_options.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/console.h"
#include "print/printer_kinds.h"
#include "ui/key_reader.h"
#include "ui/menu.h"
#include "ui/popup_menu.h"
#include "ui/screen.h"

namespace {

constexpr int kPortCount = 3;

// What each protocol menu item stores.
struct ProtocolChoice {
  std::uint8_t Code;
  bool Colour;
};

// The protocol menu: "No printer", each kind, and after a colour kind its
// "Colour" line.
std::vector<ProtocolChoice> BuildProtocolMenu(MenuDef& menu, const PopUpColourSet& colours) {
  InitMenu(menu, 10, 2, 30, colours);
  menu.Help = &KeyHelpPageOf(KeyHelpScreen::PrinterOptions);
  menu.Title = " Supported Protocols ";
  const auto width = static_cast<std::size_t>(menu.Right - menu.Left);
  std::vector<ProtocolChoice> choices;
  // Adds an item and its choice together, which keeps choices[n - 1] in step with item n. As
  // push_back comes first, the new size is the item's 1-based number.
  auto add = [&](std::string text, ProtocolChoice choice) {
    text.resize(width, ' ');
    // "Colour" goes in as characters 24 to 29 of a 31-character item.
    if (choice.Colour) text = (text.substr(0, width - 8) + "Colour" + text.substr(width - 8));
    // Inserting the word made the text six characters too long, 37 instead of 31; this cuts it
    // back.
    text.resize(width, ' ');
    choices.push_back(choice);
    menu.Item(static_cast<int>(choices.size())).ItemText = text;
    menu.Item(static_cast<int>(choices.size())).Action = LeaveOnChoice;
  };
  add("No printer", {0, false});
  for (int kind = 1; kind <= PrinterKindCount(); ++kind) {
    const PrinterKindName name = GetPrinterKindName(kind);
    const auto code = static_cast<std::uint8_t>(name.Code);
    add(name.Name, {code, false});
    if (name.Colour) add(name.Name, {code, true});
  }
  menu.ItemCount = static_cast<std::uint8_t>(choices.size());
  menu.Bottom = static_cast<std::uint8_t>(menu.Top + menu.ItemCount - 1);
  return choices;
}

void BuildPortMenu(MenuDef& menu, int port, const PopUpColourSet& colours) {
  InitMenu(menu, 50, 2, 8, colours);
  menu.Help = &KeyHelpPageOf(KeyHelpScreen::PrinterOptions);
  for (int i = 1; i <= kPortCount; ++i)
    SetPopUpItem(menu, i, " LPT " + std::to_string(i), LeaveOnChoice);
  menu.ItemCount = kPortCount;
  menu.Current = static_cast<std::uint8_t>(port);
  menu.Bottom = static_cast<std::uint8_t>(menu.Top + kPortCount - 1);
}

}  // namespace

void EditPrinterOptions(std::uint8_t& protocol, std::uint8_t& port, std::uint8_t& blackOnly,
                        std::uint8_t background, const PopUpColourSet& colours) {
  auto portMenu = std::make_unique<MenuDef>();
  BuildPortMenu(*portMenu, port, colours);
  auto protocolMenu = std::make_unique<MenuDef>();
  const std::vector<ProtocolChoice> choices = BuildProtocolMenu(*protocolMenu, colours);

  // The search stops at a kind's plain line, which stands before its colour line. With lines for
  // codes 0, 5 and 5 in colour, a stored 5 gives start 2, and blackOnly 0 then moves it to 3. A
  // code that is not in the list starts on item 1.
  int start = 1;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (choices[i].Code != protocol) continue;
    start = static_cast<int>(i) + 1;
    break;
  }
  // A kind stored in colour starts on its "Colour" line.
  if (blackOnly == 0 && !choices[static_cast<std::size_t>(start - 1)].Colour &&
      start < static_cast<int>(choices.size()) &&
      choices[static_cast<std::size_t>(start)].Code ==
          choices[static_cast<std::size_t>(start - 1)].Code)
    ++start;
  protocolMenu->Current = static_cast<std::uint8_t>(start);

  protocolMenu->LeaveMenu = false;
  platform::ClrScr(background);
  WriteCentred(kScreenRows, " Position with \x18\x19, ENTER to select ",
               protocolMenu->NormalColour);
  GeneralMenuProc(*protocolMenu);
  if (protocolMenu->LastKeyClass == kcEsc) return;
  const ProtocolChoice chosen = choices[static_cast<std::size_t>(protocolMenu->Current - 1)];
  protocol = chosen.Code;
  blackOnly = chosen.Colour ? 0 : 1;

  // Without a printer the port is not asked for and keeps its old value.
  if (protocol != 0) {
    portMenu->LeaveMenu = false;
    GeneralMenuProc(*portMenu);
    if (portMenu->LastKeyClass != kcEsc) port = portMenu->Current;
  }
}
