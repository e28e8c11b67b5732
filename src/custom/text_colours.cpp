#include "custom/text_colours.h"

void EditTextColours() {}
