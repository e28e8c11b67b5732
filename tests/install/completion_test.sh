#!/usr/bin/env bash
# The bash completion offers the options --help names, a choice's values,
# and after --export= and --chart= the share files of the start folder's
# data directory.
#   completion_test.sh COMPLETION PROGRAM MAKE_DEMO
set -euo pipefail
completion=$1 program=$2 make_demo=$3
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# shellcheck source=/dev/null
source "$completion"
cd "$folder"
"$make_demo" >/dev/null

# Completes the words as bash would split them, the last one under the
# cursor, and prints the offers sorted.
offers() {
  COMP_WORDS=("$program" "$@")
  COMP_CWORD=$#
  _stockwright
  printf '%s\n' "${COMPREPLY[@]}" | sort
}
expect() {
  local want=$1 got
  shift
  got=$(offers "$@")
  [ "$got" = "$want" ] || fail "completing '$*': got"$'\n'"$got"$'\n'"wanted"$'\n'"$want"
}

expect "--export=" --exp
expect "--headless
--help" --he
expect "ega" --adapter = e
expect "auto
iterm
kitty
sixel
symbols" --graphics =
# The demo's shares, as the Analyse list names them.
shares=$("$program" --list-shares)
[ -n "$shares" ] || fail "--list-shares printed nothing in a demo folder"
expect "$(sort <<<"$shares")" --export =
first=$(head -n 1 <<<"$shares")
expect "$(grep "^${first:0:2}" <<<"$shares" | sort)" --export = "${first:0:2}"
expect "" --export = ZZZZ
# Where there is no installation there is nothing to offer, and the
# listing makes none.
empty=$(mktemp -d)
listed=$(cd "$empty" && "$program" --list-shares)
left=$(cd "$empty" && find . -mindepth 1)
rm -rf "$empty"
[ -z "$listed" ] || fail "--list-shares in an empty folder printed: $listed"
[ -z "$left" ] || fail "--list-shares wrote into an empty folder: $left"
echo "completion: ok"
