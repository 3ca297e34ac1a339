#!/usr/bin/zsh -f
# Prints the words that zsh's completion offers at the end of each command
# line read from standard input, as an interactive zsh with compinit
# offers them when Tab is pressed, with FOLDER first in its function path:
# one "LINE<tab>WORD" a word.
#   zsh_completions.zsh FOLDER < lines
folder=$1
zmodload zsh/zpty || exit 2
offered=$(mktemp)

# wait_for PATTERN: until the file of offered words has a line of it.
wait_for() {
  for (( tries = 0; tries < 200; tries++ )); do
    grep -qx -- $1 $offered && return
    sleep 0.02
  done
  print -u2 "zsh did not complete: $(<$offered)"
  rm -f $offered
  exit 1
}

zpty shell zsh -f -i
zpty -w shell "PS1=''; fpath=(${(q)folder} \$fpath); autoload -Uz compinit; compinit -u -D"
# Every word completion adds goes to the file as it is added, and a line
# "<done N>" when the Nth Tab's completion has ended.
zpty -w shell "compadd() { local -a words; builtin compadd -O words \"\$@\";" \
  "print -rl -- \$words >> ${(q)offered}; builtin compadd \"\$@\" }"
zpty -w shell "integer tabs=0; complete-and-note() { zle complete-word;" \
  "print -r -- \"<done \$((++tabs))>\" >> ${(q)offered} };" \
  "zle -N complete-and-note; bindkey '^I' complete-and-note"
zpty -w shell "print -r -- '<ready>' >> ${(q)offered}"
wait_for '<ready>'
integer count=0
while IFS= read -r line; do
  print -r -- "<line $line>" >> $offered
  # zsh drops what is typed ahead of a completion still running: the line
  # is cleared only once the completion is done.
  zpty -w -n shell "$line"$'\t'
  wait_for "<done $((++count))>"
  zpty -w -n shell $'\C-u'
done
zpty -d shell
awk '/^<line / {line = substr($0, 7, length($0) - 7); next}
  /^<(done|ready)/ || /^$/ {next}
  {print line "\t" $0}' $offered | sort -u
rm -f $offered
