#!/usr/bin/env bash
# The Debian package installed on this machine with dpkg and removed
# again: its libraries declared, the programs and manual pages found where
# a user looks for them, nothing left behind. Skipped (exit 77) where it
# cannot run without changing what was there before.
#   debian_package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2

source "$(dirname "$0")/script_support.sh"
installed() { dpkg-query -W -f='${Status}' tellora 2>/dev/null | grep -q 'ok installed'; }

[[ $(id -u) -eq 0 ]] || skip "installing a package needs root"
command -v dpkg >/dev/null || skip "dpkg is not installed"
status=$(dpkg-query -W -f='${Status}' tellora 2>/dev/null || true)
[[ -z $status || $status == *not-installed ]] || skip "tellora is already on this machine ($status)"

# dpkg_once_free ARGUMENTS...: dpkg, once no other install on this machine
# holds dpkg's lock (for up to five minutes, as apt would wait).
dpkg_once_free() {
  local tries
  for ((tries = 0; tries < 300; tries++)); do
    dpkg "$@" >/dev/null 2>"$work/dpkg-errors" && return 0
    grep -q 'lock' "$work/dpkg-errors" || break
    sleep 1
  done
  cat "$work/dpkg-errors" >&2
  return 1
}

work=$(mktemp -d)
cleanup() {
  if installed; then dpkg_once_free --purge tellora; fi
  rm -rf "$work"
}
trap cleanup EXIT

cpack --config "$build/CPackConfig.cmake" -B "$work" >/dev/null
package=$(echo "$work"/tellora_"$version"_*.deb)
[[ -f $package ]] || fail "cpack made no tellora_${version} package"

depends=$(dpkg-deb -f "$package" Depends)
for library in libc6 libstdc++6 libncursesw6 libqt6widgets6; do
  [[ " $depends" == *" $library "* ]] || fail "Depends lacks $library: $depends"
done
owners=$(dpkg-deb -c "$package" | awk '{print $2}' | sort -u)
[[ $owners == root/root ]] || fail "the package's files belong to $owners"
mapfile -t files < <(dpkg-deb -c "$package" | awk '$1 !~ /^d/ {print substr($6, 2)}')
for file in "${files[@]}"; do
  [[ ! -e $file ]] || skip "$file is already on this machine"
done

dpkg_once_free -i "$package" || fail "dpkg -i failed"
for program in tlrtext tlrgui tlrcard; do
  answer=$(env -u DISPLAY -u WAYLAND_DISPLAY "/usr/bin/$program" --version | head -n 1)
  [[ $answer == "$program (Tellora) $version" ]] || fail "$program --version says '$answer'"
  env -u DISPLAY -u WAYLAND_DISPLAY "/usr/bin/$program" --help >/dev/null || fail "$program --help"
  page=$(man -w "$program") || fail "man -w $program finds no page"
  [[ $page == "/usr/share/man/man1/$program.1.gz" ]] || fail "man -w $program gives $page"
  grep -q "EXIT STATUS" <<<"$(man -P cat "$program" 2>/dev/null)" || fail "man $program does not render"
done
desktop-file-validate /usr/share/applications/tellora.desktop || fail "the desktop entry is not valid"
# tlrcard's sync is the package's program in /usr/libexec.
mkdir "$work/cards"
synced=$(XDG_STATE_HOME=$work/state /usr/bin/tlrcard --file "$work/TLRCARD.DAT" sync \
  --vdir "$work/cards" 2>&1) || fail "tlrcard sync failed: $synced"

dpkg_once_free --purge tellora || fail "dpkg --purge failed"
! installed || fail "tellora is still installed"
for file in "${files[@]}"; do
  [[ ! -e $file ]] || fail "$file is left after the removal"
done
[[ ! -e /usr/share/doc/tellora ]] || fail "/usr/share/doc/tellora is left after the removal"
echo "installed, used and removed $(basename "$package"): ${#files[@]} files"
