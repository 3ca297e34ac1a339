#!/usr/bin/env bash
# The install rules as `make install PREFIX=/usr DESTDIR=...` runs them:
# exactly the expected tree, programs that answer, a desktop entry that
# validates and starts what was installed, manual pages that render.
#   install_tree_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null

expected=(
  usr/bin/tlrcard
  usr/bin/tlrgui
  usr/bin/tlrtext
  usr/share/applications/tellora.desktop
  usr/share/doc/tellora/LICENSE
  usr/share/doc/tellora/README.md
  usr/share/doc/tellora/copyright
  usr/share/icons/hicolor/32x32/apps/tellora.png
  usr/share/man/man1/tlrcard.1.gz
  usr/share/man/man1/tlrgui.1.gz
  usr/share/man/man1/tlrtext.1.gz
)
diff -u <(printf '%s\n' "${expected[@]}" | sort) <(cd "$root" && find . ! -type d | sed 's|^\./||' | sort) ||
  fail "the installed tree differs from the expected one (- expected, + installed)"

for program in tlrtext tlrgui tlrcard; do
  answer=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/$program" --version | head -n 1)
  [[ $answer == "$program (Tellora) $version" ]] || fail "$program --version says '$answer'"
done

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
echo "installed tree as expected: ${#expected[@]} files"
