// stockwright --chart=NAME --png=FILE: a share's chart as a PNG picture,
// drawn without a screen or a key script.
#pragma once

#include "platform/options.h"

// Draws the chart of the share options.Chart names (as --export finds it) as
// the Analyse screen shows it on entry: the profile's plot lines and graph
// colours for the --adapter's display, the signals through the market mood,
// the cursor and its statistics read-out on the last day. The period is
// --from to --to, each taken as the date dialog takes a typed date, and where
// one is not given the dialog's proposal. The picture (enlarged by --scale)
// goes to options.ChartPng, or to standard output for "-". Reads only: no
// lock is taken and no file but the picture is written. Returns the exit
// code: 0, or 1 with the reason on standard error.
int RunChartWithoutScreen(const platform::PlatformOptions& options);
