#!/usr/bin/env bash
# `make install PREFIX=/usr DESTDIR=...` as a user runs it: exactly the
# expected tree, programs stripped and hardened that answer, a desktop
# entry that validates and starts what was installed, manual pages that
# render, a README whose links lead somewhere; then `make uninstall` takes
# away all of it and nothing else.
#   install_tree_test.sh SOURCE_DIR BUILD_DIR VERSION checked|unchecked
set -euo pipefail
source=$1 build=$2 version=$3 functions=$4

source "$(dirname "$0")/script_support.sh"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
make() { command make --no-print-directory -C "$source" BUILD_DIR="$build" PREFIX=/usr DESTDIR="$root" "$@"; }
make install >/dev/null

expected=(
  usr/bin/tlrcard
  usr/bin/tlrgui
  usr/bin/tlrtext
  usr/libexec/tellora/tlrcard-sync
  usr/share/applications/tellora.desktop
  usr/share/bash-completion/completions/tlrcard
  usr/share/bash-completion/completions/tlrgui
  usr/share/bash-completion/completions/tlrtext
  usr/share/doc/tellora/README.md
  usr/share/doc/tellora/changelog.gz
  usr/share/doc/tellora/copyright
  usr/share/doc/tellora/docs/tlrgui-main-window.png
  usr/share/icons/hicolor/32x32/apps/tellora.png
  usr/share/lintian/overrides/tellora
  usr/share/man/man1/tlrcard.1.gz
  usr/share/man/man1/tlrgui.1.gz
  usr/share/man/man1/tlrtext.1.gz
  usr/share/zsh/vendor-completions/_tellora
)
diff -u <(printf '%s\n' "${expected[@]}" | sort) <(cd "$root" && find . ! -type d | sed 's|^\./||' | sort) ||
  fail "the installed tree differs from the expected one (- expected, + installed)"

# Hardened as hardening-check would have it: relocations read-only and
# bound at load, a stack guard, and in a build of checked functions their
# forms wherever the program calls a C library function that has them.
hardened() {
  local program=$1 symbols
  grep -q GNU_RELRO <<<"$(readelf -lW "$program")" || fail "$program has no read-only relocations"
  grep -q BIND_NOW <<<"$(readelf -dW "$program")" || fail "$program does not bind at load"
  symbols=$(readelf --dyn-syms -W "$program" | awk '$7 == "UND" {print $8}' | sed 's/@.*//')
  grep -qx __stack_chk_fail <<<"$symbols" || fail "$program has no stack guard"
  [[ $functions == checked ]] || return 0
  if grep -qxE '(mem(cpy|move|set)|str(n?cpy|n?cat)|v?s?n?printf|v?fprintf|read)' <<<"$symbols"; then
    grep -qE '^__[a-z]+_chk$' <<<"$symbols" || fail "$program calls no checked function"
  fi
}
for program in tlrtext tlrgui tlrcard; do
  answer=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/$program" --version | head -n 1)
  [[ $answer == "$program (Tellora) $version" ]] || fail "$program --version says '$answer'"
  [[ $(file -b "$root/usr/bin/$program") == *", stripped"* ]] || fail "$program is not stripped"
  ! grep -q '\.comment' <<<"$(readelf -SW "$root/usr/bin/$program")" || fail "$program keeps .comment"
  hardened "$root/usr/bin/$program"
done
sync=$root/usr/libexec/tellora/tlrcard-sync
[[ $(file -b "$sync") == *", stripped"* ]] || fail "tlrcard-sync is not stripped"
! grep -q '\.comment' <<<"$(readelf -SW "$sync")" || fail "tlrcard-sync keeps .comment"
hardened "$sync"

# The network's and XML's libraries are the sync program's alone, and the
# installed tlrcard finds that program for its sync.
needed() { readelf -dW "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }
! grep -qE '^lib(curl|xml2)' <<<"$(needed "$root/usr/bin/tlrcard")" ||
  fail "tlrcard itself loads the sync's libraries: $(needed "$root/usr/bin/tlrcard" | tr '\n' ' ')"
[[ $(needed "$sync" | grep -cE '^lib(curl|xml2)') -eq 2 ]] || fail "tlrcard-sync links neither libcurl nor libxml2"
mkdir -p "$root.cards/cards"
trap 'rm -rf "$root" "$root.cards"' EXIT
printf 'BEGIN:VCARD\r\nVERSION:3.0\r\nN:Byron;Ada;;;\r\nFN:Ada Byron\r\nEND:VCARD\r\n' >"$root.cards/cards/ada.vcf"
synced=$(XDG_STATE_HOME=$root.cards/state "$root/usr/bin/tlrcard" --file "$root.cards/TLRCARD.DAT" \
  sync --vdir "$root.cards/cards" 2>&1) || fail "the installed tlrcard sync failed: $synced"
[[ $("$root/usr/bin/tlrcard" --file "$root.cards/TLRCARD.DAT" list) == *Byron* ]] ||
  fail "the installed tlrcard sync did not bring the card in: $synced"

# apropos finds the three pages once man-db has indexed them (in a copy, as
# the index goes beside the pages).
cp -r "$root/usr/share/man" "$root.man"
trap 'rm -rf "$root" "$root.cards" "$root.man"' EXIT
mandb --quiet "$root.man"
found=$(apropos -M "$root.man" tellora | awk '{print $1}' | sort | tr '\n' ' ')
[[ $found == "tlrcard tlrgui tlrtext " ]] || fail "apropos tellora finds '$found'"

# Every link of the installed README that leads to a file finds it there.
docs=$root/usr/share/doc/tellora
while read -r link; do
  [[ -e $docs/$link ]] || fail "the installed README links to $link, which is not installed"
done < <(grep -oE '\]\([^)]+\)' "$docs/README.md" | sed -E 's/^\]\(|#.*|\)$//g' | grep -vE '^$|^[a-z]+:')

entry=$root/usr/share/applications/tellora.desktop
desktop-file-validate "$entry" || fail "the desktop entry is not valid"
started=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
[[ -x $root/usr/bin/$started ]] || fail "the desktop entry starts '$started', which is not installed"
icon=$(sed -n 's/^Icon=//p' "$entry")
picture=$(file -b "$root/usr/share/icons/hicolor/32x32/apps/$icon.png")
[[ $picture == "PNG image data, 32 x 32, "* ]] || fail "the icon '$icon' is '$picture'"

for page in "$root"/usr/share/man/man1/*.1.gz; do
  name=$(basename "$page" .1.gz)
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [[ -z $warnings ]] || fail "$name.1 renders with warnings: $warnings"
  first=$(MANWIDTH=80 man -l "$page" 2>/dev/null | sed -n '/^NAME/{n;p;q}' | tr -s ' ')
  [[ $first == *"$name - "* ]] || fail "$name.1 names '$first'"
done
# Another program's files in the same folders stay.
mkdir -p "$root/usr/share/doc/other"
touch "$root/usr/bin/other" "$root/usr/share/doc/other/README"
make uninstall >/dev/null
left=$(cd "$root" && find . ! -type d -o -type d -name tellora | sed 's|^\./||' | sort)
[[ $left == $'usr/bin/other\nusr/share/doc/other/README' ]] ||
  fail "make uninstall left another tree than the other program's files: $left"
[[ ! -e $build/install_manifest.txt ]] || fail "make install left its list in the build folder"
echo "installed tree as expected: ${#expected[@]} files, all removed again"
