# fish completion for morvik: the host options and the shells of --init.
complete -c morvik -n '__fish_is_first_arg' -l help -d 'usage and settings'
complete -c morvik -n '__fish_is_first_arg' -l version -d 'program version'
complete -c morvik -n '__fish_is_first_arg' -l init -x -a 'bash zsh sh fish' -d 'print the shell integration'
