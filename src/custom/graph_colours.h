// The graph colours editor of the customisation menu: on a CGA-class
// display the palette and element colours in text menus, on EGA and VGA the
// element colours and the palette set on a live sample chart.
#pragma once

#include <cstdint>

#include "chart/session.h"

// Edits the display's graph colours of the edit profile; the EGA and VGA
// form draws its sample chart in the session's graphics, the CGA form's
// screen is cleared in background, Customise's own.
void EditGraphColours(Session& session, std::uint8_t background);
