// The text colours editor of the customisation menu: each screen's elements
// recoloured on a stored sample of that screen.
#pragma once

// Edits the edit profile's text colour scheme; it is written back only when
// something changed.
void EditTextColours();
