#!/usr/bin/env bash
# The shell completions in real shells: the host options as the first word,
# the shells of --init, and the function names inside an expression. They are
# the files of share/ beside the program's directory (the build tree's, or an
# install's).
MORVIK=$1
. "$(dirname "$0")/lib.sh"
cd "$TMP"
share=$(cd "$(dirname "$MORVIK")/../share" && pwd)

# Every function name, as help() lists them from MORVIK.DOC: those of the
# function table, which the build's names program ($3) prints.
all=$(MORVIK_DOC=$share/morvik/MORVIK.DOC "$MORVIK" 'help()' 2>&1 | tail -n +4 | tr -s ' ' '\n' | sed '/^$/d' | sort)
if [ -n "${3:-}" ]; then
  expect "help() lists the function table" "$all" "$("$3" | sort)"
else
  [ -n "$all" ] || fail "help() lists no function"
fi

# words LEAD NAMES...: the candidates LEAD+NAME, one a line, in sorted order.
words() {
  local lead=$1
  shift
  for n in "$@"; do printf '%s%s\n' "$lead" "$n"; done | sort
}
# The candidates as a shell gave them, one a line: sorted, and without the
# copy "NAME(" that bash and fish get beside a single name.
tidy() { sort -u | awk '{ seen[$0] = 1; line[NR] = $0 } END { for (i = 1; i <= NR; i++) { s = line[i]; if (!(s ~ /\($/ && (substr(s, 1, length(s) - 1) in seen))) print s } }'; }

# The lines typed before Tab (for zsh and fish) and the candidates each must
# give. Inside an expression the candidates keep what stands before the
# letters; upper-case letters complete to the lower-case names.
lines=(
  "morvik -"
  "morvik --in"
  "morvik --init "
  "morvik --init f"
  "morvik --init="
  "morvik --init bash "
  "morvik --version "
  "morvik --help x"
  "morvik "
  "morvik 'X="
  "morvik 'X=su"
  "morvik X=su"
  "morvik 'X=add(1,LE"
  "morvik \"X=echo(a b,w"
  "morvik 'X=trans(A)' v"
)
wanted=(
  "$(words "" --help --init --version)"
  "--init"
  "$(words "" bash fish sh zsh)"
  "fish"
  ""
  ""
  ""
  ""
  "$all"
  "$(printf '%s\n' "$all" | sed 's/^/X=/')"
  "X=sub"
  "X=sub"
  "$(words "X=add(1," le left len les level)"
  "$(words "X=echo(a b," wild word write)"
  "$(words "" ver)"
)

# bash: the completion function called as bash calls it, with the words as
# bash splits them (COMP_WORDBREAKS holds = but a quoted word stays whole)
# and the word that readline completes (inside quotes, what follows the
# quote) as $2.
bash_case() {
  local label=$1 word=$2 want=$3
  shift 3
  got=$(bash --norc --noprofile -c '
    . "$1"; shift
    word=$1; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
    _morvik morvik "$word" "${COMP_WORDS[COMP_CWORD-1]}"
    printf "%s\n" "${COMPREPLY[@]}"' bash "$share/bash-completion/completions/morvik" "$word" "$@" 2>&1)
  expect "bash: $label" "$(printf '%s\n' "$got" | sed '/^$/d' | tidy)" "$want"
  raw=$got
}
bash_case "-" - "$(words "" --help --init --version)" morvik -
bash_case "--in" --in "--init" morvik --in
bash_case "--init " "" "$(words "" bash fish sh zsh)" morvik --init ""
bash_case "--init f" f "fish" morvik --init f
bash_case "--init=" "" "" morvik --init =
bash_case "--init bash " "" "" morvik --init bash ""
bash_case "--help x" x "" morvik --help x
bash_case "an empty first word" "" "$all" morvik ""
bash_case "X= unquoted" "" "$all" morvik X =
bash_case "'X=su" X=su "X=sub" morvik "'X=su"
expect "bash: a single name bare and with its parenthesis" "$(printf '%s\n' "$raw" | sort)" $'X=sub\nX=sub('
bash_case "X=su unquoted" su "sub" morvik X = su
bash_case "'X=add(1,LE" "X=add(1,LE" "$(words "X=add(1," le left len les level)" morvik "'X=add(1,LE"
bash_case "\"X=echo(a b,w" "X=echo(a b,w" "$(words "X=echo(a b," wild word write)" morvik '"X=echo(a b,w'
bash_case "a second word" v "$(words "" ver)" morvik "'X=trans(A)'" v
bash_case "a word with a backslash" 'add\(1,le' "$(words 'add\(1,' le left len les level)" morvik X = 'add\(1,le'

# bash through readline itself: an interactive bash under zsh's zpty types
# each line and Tab, then Ctrl-T, bound to write the edited line into a file.
# Readline puts in what all candidates share, closes no quote, and adds a
# blank only after a host option or a shell name.
readline_lines=(
  "morvik --in"
  "morvik --init f"
  "morvik 'X=su"
  "morvik 'X=add(1,LE"
  "morvik X=conc"
  "morvik \"X=ECHO(a b,wor"
  "morvik -"
)
readline_wanted=(
  "morvik --init "
  "morvik --init fish "
  "morvik 'X=sub"
  "morvik 'X=add(1,le"
  "morvik X=concat"
  "morvik \"X=ECHO(a b,word"
  "morvik --"
)
if command -v zsh >/dev/null; then
  cat >"$TMP/bashrc" <<EOF
PS1=
. "$share/bash-completion/completions/morvik"
bind 'set bell-style none'
bind -x '"\C-t": printf "%s\n" "\$READLINE_LINE" >>"$TMP/readline.out"; READLINE_LINE='
EOF
  zsh -f -c '
    zmodload zsh/zpty || exit 2
    rc=$1 out=$2; shift 2
    zpty b bash --rcfile $rc --noprofile -i || exit 2
    n=0
    for line in "$@"; do
      zpty -w -n b "$line"$'"'"'\t\x14'"'"'
      (( n++ ))
      for i in {1..400}; do
        [[ -f $out ]] && (( $(wc -l <$out) >= n )) && break
        sleep 0.05
      done
    done
    zpty -d b
  ' zsh "$TMP/bashrc" "$TMP/readline.out" "${readline_lines[@]}" </dev/null
  for i in "${!readline_lines[@]}"; do
    expect "bash readline: ${readline_lines[$i]}" "$(sed -n "$((i + 1))p" "$TMP/readline.out")" "${readline_wanted[$i]}"
  done
fi

# zsh: an interactive zsh under zpty completes each line with Tab; its
# compadd is wrapped to write the matches (with the prefix that compset took)
# into a file, and a line "--end--" follows each completion.
if command -v zsh >/dev/null; then
  zsh -f -c '
    zmodload zsh/zpty || exit 2
    dir=$1 out=$2; shift 2
    : >$out
    zpty z zsh -f -i || exit 2
    zpty -w z "PS1=; PS2=; fpath=(${(q)dir} \$fpath); autoload -Uz compinit; compinit -u -D"
    zpty -w z "compadd() { if [[ \${@[1,(i)(-|--)]} == *-(O|A|D)\\ * ]]; then builtin compadd \"\$@\"; return; fi;" \
      "local -a hits; builtin compadd -A hits \"\$@\"; (( \$#hits )) && print -rl -- \"\$IPREFIX\"\${^hits} >>${(q)out};" \
      "builtin compadd \"\$@\"; }"
    zpty -w z "__tab() { zle complete-word; print -r -- --end-- >>${(q)out}; zle kill-whole-line; }; zle -N __tab; bindkey \"^I\" __tab"
    n=0
    for line in "$@"; do
      zpty -w -n z "$line"$'"'"'\t'"'"'
      (( n++ ))
      for i in {1..400}; do
        (( $(grep -c -- "^--end--\$" $out) >= n )) && break
        sleep 0.05
      done
    done
    zpty -d z
  ' zsh "$share/zsh/vendor-completions" "$TMP/zsh.out" "${lines[@]}" </dev/null
  for i in "${!lines[@]}"; do
    got=$(awk -v k="$i" '$0 == "--end--" { n++; next } n == k' "$TMP/zsh.out" | tidy)
    expect "zsh: ${lines[$i]}" "$got" "${wanted[$i]}"
  done
else
  fail "zsh is not installed"
fi

# fish: complete -C, with the completion found where fish looks for it by
# the command's name (fish loads it only for a command it finds).
if command -v fish >/dev/null; then
  PATH=$(dirname "$MORVIK"):$PATH fish --no-config -c '
    set fish_complete_path $argv[1]
    for line in $argv[2..]
      complete -C $line
      echo --end--
    end' "$share/fish/vendor_completions.d" "${lines[@]}" </dev/null >"$TMP/fish.out" 2>&1
  for i in "${!lines[@]}"; do
    got=$(awk -v k="$i" '$0 == "--end--" { n++; next } n == k' "$TMP/fish.out" | cut -f1 | tidy)
    expect "fish: ${lines[$i]}" "$got" "${wanted[$i]}"
  done
  got=$(PATH=$(dirname "$MORVIK"):$PATH fish --no-config -c 'set fish_complete_path $argv[1]; complete -C "morvik '"'"'X=su"' "$share/fish/vendor_completions.d" </dev/null | sort)
  expect "fish: a single name bare and with its parenthesis" "$got" $'X=sub\nX=sub('
else
  fail "fish is not installed"
fi
finish
