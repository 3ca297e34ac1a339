#!/usr/bin/env bash
# The Debian package as lintian sees it, with every check it has (-I -E
# --pedantic): nothing to report beyond the package's own overrides. Needs
# no root, and installs nothing.
#   debian_package_lint_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2

source "$(dirname "$0")/script_support.sh"
command -v lintian >/dev/null || skip "lintian is not installed (make setup installs it)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$work" >/dev/null
package=$work/tellora_${version}_$(dpkg --print-architecture).deb
[[ -f $package ]] || fail "cpack made no $(basename "$package")"

maintainer=$(dpkg-deb -f "$package" Maintainer)
signed=$(dpkg-deb --fsys-tarfile "$package" | tar -xO ./usr/share/doc/tellora/changelog.gz | gzip -d |
  sed -n 's/^ -- \(.*>\)  .*/\1/p')
[[ $signed == "$maintainer" ]] || fail "the changelog is signed '$signed', the package's maintainer is '$maintainer'"

# An override that no longer matches anything is not a fault of the
# package: the strings it excuses change with every edit of a message.
status=0
report=$(lintian -I -E --pedantic --fail-on error,warning,info,pedantic \
  --suppress-tags unused-override "$package" 2>&1) || status=$?
[[ $status -eq 0 ]] || fail "lintian finds fault with the package:"$'\n'"$report"
echo "lintian finds nothing in $(basename "$package")"
