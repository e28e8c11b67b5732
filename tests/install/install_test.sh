#!/usr/bin/env bash
# make install into a temporary DESTDIR from this build tree, the installed
# program run from there, and make uninstall leaving no file behind.
#   install_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1 build_dir=$2
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

make -s -C "$source_dir" install DESTDIR="$dest" INSTALL_FROM="$build_dir" PREFIX=/usr/local >/dev/null

expected="/usr/local/bin/stockwright
/usr/local/share/bash-completion/completions/stockwright
/usr/local/share/doc/stockwright/README.md
/usr/local/share/man/man1/stockwright.1"
installed=$(cd "$dest" && find . -type f | sed 's/^\.//' | sort)
[ "$installed" = "$expected" ] || fail "installed files:"$'\n'"$installed"
cmp -s "$source_dir/README.md" "$dest/usr/local/share/doc/stockwright/README.md" ||
  fail "the installed README differs from README.md"
cmp -s "$build_dir/man/stockwright.1" "$dest/usr/local/share/man/man1/stockwright.1" ||
  fail "the installed manual page differs from the one built"

version=$("$dest/usr/local/bin/stockwright" --version)
[ "$version" = "$("$build_dir/stockwright" --version)" ] || fail "installed --version: $version"
"$dest/usr/local/bin/stockwright" --help | head -n 1 | grep -q '^usage: stockwright' ||
  fail "installed --help"

make -s -C "$source_dir" uninstall DESTDIR="$dest" PREFIX=/usr/local
left=$(cd "$dest" && find . -type f -o -type l)
[ -z "$left" ] || fail "left after uninstall:"$'\n'"$left"
[ ! -e "$dest/usr/local/share/doc/stockwright" ] || fail "share/doc/stockwright is left"
echo "install and uninstall: ok"
