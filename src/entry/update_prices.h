// The Share Price Entry screen behind "Update Prices": a grid with a row per
// share of the weeks cache roster and a column per day of the current week
// that has begun. Prices typed there change the roster in memory; the cache
// file is written when the screen is left with a save.
#pragma once

#include <string>

#include "store/weeks_cache.h"
#include "ui/menu.h"
#include "ui/text_scheme.h"
#include "values/calendar.h"

// What the screen keeps while it is open; the options menu's actions are
// given it as the menu's context.
struct PriceEntryState {
  bool Modified = false;       // the roster in memory differs from the file
  bool QuitRequested = false;  // the screen ends
  bool RedrawAll = false;      // rebuild the screen, the cursor to row 1
  bool RedrawRows = false;     // draw the visible rows again
  int DayColumns = 0;          // days of the week shown, 0 .. 5
  int CursorRow = 1;
  int CursorDay = 1;
  int TopRow = 0;             // roster rows scrolled off the top
  int ShownRow = 0;           // the row whose name is highlighted
  int EventRow = 0;           // the row whose cursor-day event is shown
  int ShownEvent = 0;         // the event index shown there
  bool ClosedFill = true;     // the Closed fill question may be asked
  std::string Message;        // shown on the message line until the next key
  bool MessageShown = false;  // the message line holds a message
  TextColourState Colours{};  // what the screen and those it opens draw with
};

// The main menu's "Update Prices", drawn in the given colours.
void UpdatePrices(const TextColourState& colours);

// The event list index to show for a roster row and day (0 for none); the
// latest day shown before Friday looks ahead to the week's next event.
int RowEvent(const PriceEntryState& state, int row, int day);

// Whether a price typed over old moves so far from the last price (tenths of
// a penny) that it is confirmed first.
bool IsLargeMove(int last, int old, int value);
// A price into an entry's day (1 .. 5) as typing it does: a change marks the
// TimeSaver state, and a price becomes the last price unless a later day of
// the dayColumns shown holds one. True when the day's value changed.
bool StoreTypedPrice(RosterEntry& entry, int day, std::uint16_t value, int dayColumns);

// Why a typed price asks to be confirmed: its move from the last price, as
// "+20.5% on 124.5p" (prices in tenths of a penny, last above 0).
std::string PriceMoveText(int last, int value);

// Lets the user pick a roster row from the shared file list as the options
// menu filled it (the roster, then "* End List *"): the index, 0 for Esc; an
// index above the share count is the end entry. A verb sets the list's
// status and title.
int PickRosterEntry(const std::string& verb, const TextColourState& colours);

// Saves the cache when it was changed and ends the screen.
void SavePricesAndLeave(PriceEntryState& state);
// Ends the screen; with unsaved changes asks whether to abandon them:
// Continue stays, No saves, Yes reloads the cache from its file.
void QuitNoSave(PriceEntryState& state);

// The options menu (F2) of the screen as it is set up, its actions given the
// state; item 10 (Start Next Week) disabled while the week runs and some
// share lacks a Friday entry.
void BuildPriceEntryMenu(MenuDef& menu, PriceEntryState& state);
