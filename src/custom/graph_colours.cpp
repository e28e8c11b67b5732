#include "custom/graph_colours.h"

void EditGraphColours() {}
