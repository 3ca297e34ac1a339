# bash completion for Tellora's programs. Installed under the name of each
# of tlrtext, tlrgui and tlrcard, where bash-completion looks for it.

_tellora_charsets="cp437 windows-1252"

# _tellora_option_value OPTION: the values an option takes into COMPREPLY;
# false for an option that takes none.
_tellora_option_value() {
  local cur=$2
  case $1 in
    --charset)
      local charsets=$_tellora_charsets
      [[ ${COMP_WORDS[0]##*/} == tlrcard ]] && charsets="auto $charsets"
      mapfile -t COMPREPLY < <(compgen -W "$charsets" -- "$cur")
      ;;
    --format) mapfile -t COMPREPLY < <(compgen -W "vcard csv" -- "$cur") ;;
    --vcard-version) mapfile -t COMPREPLY < <(compgen -W "3.0 4.0" -- "$cur") ;;
    --file | --ca-file) _tellora_files "$cur" ;;
    --vdir)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -d -- "$cur")
      ;;
    --password-command) mapfile -t COMPREPLY < <(compgen -c -- "$cur") ;;
    --user | --input-charset) ;;
    *) return 1 ;;
  esac
}

_tellora_files() {
  compopt -o filenames 2>/dev/null
  mapfile -t COMPREPLY < <(compgen -f -- "$1")
}

# The command of a tlrcard command line: its first word that is not an
# option or an option's value.
_tellora_card_command() {
  local i word
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    case $word in
      = | --file | --charset | --format | --vcard-version | --user | --password-command | \
        --ca-file | --vdir | --input-charset) ((i++)) ;;
      -*) ;;
      *) echo "$word" && return ;;
    esac
  done
}

_tellora() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  COMPREPLY=()
  # --option=value: bash splits it at the "=".
  if [[ $cur == = ]]; then
    cur=""
  elif [[ $prev == = ]]; then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  fi
  _tellora_option_value "$prev" "$cur" && return
  if [[ ${COMP_WORDS[0]##*/} != tlrcard ]]; then
    if [[ $cur == -* ]]; then
      mapfile -t COMPREPLY < <(compgen -W "--help --version --charset" -- "$cur")
    else
      _tellora_files "$cur"
    fi
    return
  fi
  local command options="--file --charset --help --version"
  command=$(_tellora_card_command)
  case $command in
    export) options+=" --format --vcard-version" ;;
    import) options+=" --dry-run --strict --input-charset --cut" ;;
    sync) options+=" --dry-run --user --password-command --ca-file --vdir" ;;
  esac
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
  elif [[ -z $command ]]; then
    mapfile -t COMPREPLY < <(compgen -W "export import list query sync" -- "$cur")
  elif [[ $command == import ]]; then
    _tellora_files "$cur"
  fi
}

complete -F _tellora tlrtext tlrgui tlrcard
