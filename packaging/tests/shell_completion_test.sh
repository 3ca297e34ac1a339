#!/usr/bin/env bash
# The installed bash and zsh completions, loaded as each shell loads them
# (bash-completion by the command's name, zsh's compinit from its function
# path), offer every command, option and value that the programs' own help
# names, and the files of the current folder.
#   shell_completion_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source=$(cd "$1" && pwd) build=$2

source "$(dirname "$0")/script_support.sh"
[[ -f /usr/share/bash-completion/bash_completion ]] || skip "bash-completion is not installed"
command -v zsh >/dev/null || skip "zsh is not installed"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
rm -f "$build/install_manifest.txt"
bin=$root/usr/bin
folder=$root/work
mkdir "$folder"
touch "$folder/TLRCARD.DAT" "$folder/contacts.vcf"

# What bash offers at the end of a line, one word a line.
bash_offers() {
  (cd "$folder" && XDG_DATA_DIRS=$root/usr/share bash --norc -c '
    source /usr/share/bash-completion/bash_completion
    read -ra COMP_WORDS <<<"$1"
    [[ $1 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    __load_completion "${COMP_WORDS[0]}" || exit 1
    function=$(complete -p "${COMP_WORDS[0]}" | sed -n "s/.* -F \([^ ]*\) .*/\1/p")
    "$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}"' bash "$1" | sort -u)
}
# expect_offered LINE WORD...: each shell is to offer at least these words
# after LINE; checked at the end, zsh's all in one session.
lines=() expected=()
expect_offered() {
  local line=$1 word
  shift
  lines+=("$line")
  for word in "$@"; do expected+=("$line"$'\t'"$word"); done
}
check_offers() {
  local line entry offered zsh_offered
  zsh_offered=$(cd "$folder" && printf '%s\n' "${lines[@]}" |
    zsh -f "$source/packaging/tests/zsh_completions.zsh" "$root/usr/share/zsh/vendor-completions" |
    sed 's/=$//') || fail "zsh could not complete"
  for line in "${lines[@]}"; do
    offered=$(bash_offers "$line") || fail "bash could not complete '$line'"
    for entry in "${expected[@]}"; do
      [[ ${entry%%$'\t'*} == "$line" ]] || continue
      grep -qxF -- "${entry#*$'\t'}" <<<"$offered" ||
        fail "bash offers no '${entry#*$'\t'}' after '$line'; it offers: $(echo $offered)"
      grep -qxF -- "$entry" <<<"$zsh_offered" ||
        fail "zsh offers no '${entry#*$'\t'}' after '$line'; it offers:"$'\n'"$zsh_offered"
    done
  done
}
words() { grep -oE -- "$1" | sort -u; }

for program in tlrtext tlrgui; do
  mapfile -t options < <("$bin/$program" --help | words '--[a-z][a-z0-9-]+')
  expect_offered "$program --" "${options[@]}"
  mapfile -t charsets < <("$bin/$program" --charset ? 2>&1 | sed -n 's/.*(\(.*\))$/\1/p' | tr -s ' ' '\n' | grep -vx or)
  [[ ${#charsets[@]} -ge 2 ]] || fail "$program names no charsets"
  expect_offered "$program --charset " "${charsets[@]}"
  expect_offered "$program TLR" TLRCARD.DAT
done

# tlrcard's synopsis, a line for each way to run it, and the options and
# values each names.
synopsis=$("$bin/tlrcard" --help | awk '/^SYNOPSIS/ {on = 1; next} /^$/ {on = 0}
  on && /^ *tlrcard / {if (line) print line; line = $0; next} on {line = line " " $0}
  END {print line}')
mapfile -t commands < <(sed -n 's/^ *tlrcard \[--file FILE\] \([a-z]*\).*/\1/p' <<<"$synopsis")
[[ ${#commands[@]} -ge 4 ]] || fail "no commands in tlrcard's synopsis: $synopsis"
expect_offered "tlrcard " "${commands[@]}"
mapfile -t options < <(grep -v '\[--file FILE\]' <<<"$synopsis" | words '--[a-z][a-z0-9-]+')
expect_offered "tlrcard --" --file "${options[@]}"
for command in "${commands[@]}"; do
  runs=$(grep -E "^ *tlrcard \[--file FILE\] $command " <<<"$synopsis")
  mapfile -t options < <(words '--[a-z][a-z0-9-]+' <<<"$runs")
  expect_offered "tlrcard $command --" "${options[@]}"
  while read -r option values; do
    mapfile -t values < <(tr '|' '\n' <<<"$values")
    expect_offered "tlrcard $command $option " "${values[@]}"
  done < <(grep -oE -- '--[a-z-]+ [a-z0-9.-]+(\|[a-z0-9.-]+)+' <<<"$runs")
done
expect_offered "tlrcard import co" contacts.vcf
expect_offered "tlrcard --file TLR" TLRCARD.DAT
check_offers
echo "bash and zsh complete every command, option and value of the three programs' help"
