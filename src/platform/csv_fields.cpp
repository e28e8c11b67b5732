/*
 * Feeds one line to libcsv, whose callback appends each finished field to the caller's vector, and
 * empties that vector again when the line proves malformed.
 */
#include "platform/csv_fields.h"

#include <csv.h>

namespace platform {

namespace {

void OnField(void* text, std::size_t length, void* data) {
  static_cast<std::vector<std::string>*>(data)->emplace_back(static_cast<const char*>(text),
                                                             length);
}

void OnRowEnd(int, void*) {}

}  // namespace

bool SplitCsvLine(std::string_view line, char separator, std::vector<std::string>& fields) {
  fields.clear();
  csv_parser parser;
  if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI | CSV_APPEND_NULL) != 0) return false;
  csv_set_delim(&parser, static_cast<unsigned char>(separator));
  const bool parsed =
      csv_parse(&parser, line.data(), line.size(), OnField, OnRowEnd, &fields) == line.size();
  // Without a line end the last field stays in the parser until csv_fini delivers it;
  // CSV_STRICT_FINI makes that call fail on an open quote.
  const bool finished = parsed && csv_fini(&parser, OnField, OnRowEnd, &fields) == 0;
  csv_free(&parser);
  if (!finished) fields.clear();
  return finished;
}

}  // namespace platform
