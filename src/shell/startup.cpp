#include "shell/startup.h"
void RunStockwright() {}
