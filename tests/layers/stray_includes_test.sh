#!/usr/bin/env bash
# The layer check, given a core file that includes a text screen header, a
# window resource and <curses.h>, fails and names all three.
#   stray_includes_test.sh CHECK BUILD_DIR PROBE
set -uo pipefail
check=$1 build=$2 probe=$3

report=$("$check" "$build" --as tellora_core "$probe")
status=$?
[[ $status -eq 1 ]] || { echo "FAILED: the check ended with $status:"$'\n'"$report"; exit 1; }
for header in textmode/screen/text_screen.h windows/resources/ids.h /curses.h; do
  grep -q "includes [^ ]*$header" <<<"$report" ||
    { echo "FAILED: $header was not caught:"$'\n'"$report"; exit 1; }
done
echo "$report"
