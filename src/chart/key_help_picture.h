// The page of keys F1 shows over a graphics screen (the chart, the graph
// colours' sample).
#pragma once

#include "ui/key_help.h"

// Shows the page in the middle of the picture, in the default 8 x 8 font on
// a grid of 25 rows, until a key (a key for each part), then puts the picture and the drawing
// settings back as they were; the key is used up.
void ShowKeyHelpOverPicture(const KeyHelpPage& page, int textColour, int backColour);
