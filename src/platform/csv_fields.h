// One line of comma-separated text split into its fields, with the quoting
// rules of RFC 4180: a field may be quoted, a quoted field may hold the
// separator, and a doubled quote inside it stands for one quote. Spaces
// around an unquoted field are dropped. A line is split on its own: a quote
// left open at its end makes the line malformed instead of running into the
// lines after it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The fields of line; false when it is malformed (a quote inside an
// unquoted field, text after a closing quote, or a quote never closed).
bool SplitCsvLine(std::string_view line, char separator, std::vector<std::string>& fields);

}  // namespace platform
