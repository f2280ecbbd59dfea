# bash completion for morvik: the host options and the shells of --init.
_morvik() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  if [ "$COMP_CWORD" -eq 2 ] && [ "${COMP_WORDS[1]}" = --init ]; then
    COMPREPLY=($(compgen -W "bash zsh sh fish" -- "$cur"))
  elif [ "$COMP_CWORD" -eq 1 ] && [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "--help --version --init" -- "$cur"))
  fi
}
complete -F _morvik morvik
