#!/usr/bin/env bash
# The manual page renders without a warning and names every option that
# --help prints.
#   man_page_test.sh PROGRAM MAN_PAGE
set -euo pipefail
program=$1 page=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

warnings=$(MANWIDTH=80 man -l --warnings "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man -l --warnings:"$'\n'"$warnings"
warnings=$(groff -man -ww -z "$page" 2>&1)
[ -z "$warnings" ] || fail "groff -man -ww:"$'\n'"$warnings"

text=$(LC_ALL=C MANWIDTH=80 man -l "$page" 2>/dev/null | col -b)
options=$("$program" --help | head -n 1 | grep -oE -- '--?[a-zA-Z][a-z0-9-]*' | sort -u)
[ -n "$options" ] || fail "no options read from --help"
missing=""
for option in $options; do
  grep -qE -- "(^|[^a-z-])$option([^a-z-]|\$)" <<<"$text" || missing+=" $option"
done
[ -z "$missing" ] || fail "--help names options the manual page does not:$missing"
for section in NAME SYNOPSIS OPTIONS "EXIT STATUS" FILES KEYS; do
  grep -q "^$section\$" <<<"$text" || fail "no $section section"
done
echo "manual page: ok"
