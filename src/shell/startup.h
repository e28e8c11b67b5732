// The program's start-up sequence, main menu loop and exit.
#pragma once

void RunStockwright();
