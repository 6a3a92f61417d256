# The cases every edition shares (tests/edition_cases.sh), held to the Linux
# build by tests/edition_harness.sh; a case on the console by what the
# console shows.
source "$here/../edition_cases.sh"
drive=C
edition=$work/windows
lin=$work/linux
mkdir -p "$edition" "$lin"
# Its messages spell the case's folder as Windows does, through drive Z:.
message_folder="$(winpath "$edition")\\"

declare -A status_of
run_case() {  # run_case N 'WORDS' [stdin]
  local n=$1 words=$2 input=/dev/null
  [[ " $words " != *" CON "* ]] || return 0  # run by hold_console_case
  [ "${3:-}" != stdin ] || input=$edition/R$n.TXT
  words=${words//C:\\/$message_folder}
  run_line "$edition" "roundrobin.exe${words:+ $words}" <"$input" >"$edition/O$n.TXT" \
    2>"$edition/E$n.TXT"
  status_of[$n]=$status
}
status_of_case() { printf '%s' "${status_of[$1]}"; }
# A missing file in Windows's words, which are the DOS edition's.
edition_words() { sed 's/: file not found$/: No such file or directory/'; }

# A pseudo-terminal gives Wine a console, and the Linux build writes to the
# same kind of terminal. What each shows, and the status, must be the same,
# but for the cursor that Wine's console hides and shows again.
hold_console_case() {  # hold_console_case N 'WHAT' 'WORDS'
  local n=$1 what=$2 words=$3 shown
  if ! command -v script >/dev/null; then
    echo "$what: not run: script (util-linux) is not installed"
    return
  fi
  (cd "$edition" && timeout 60 script -qec "wine '$bin/roundrobin.exe' $words; echo status=\$?" \
    /dev/null </dev/null >"$edition/O$n.TXT" 2>&1)
  (cd "$lin" && timeout 60 script -qec "'$linux' ${words//CON//dev/tty}; echo status=\$?" \
    /dev/null </dev/null >"$lin/O$n.TXT" 2>&1)
  shown=$(sed 's/\x1b\[?25[lh]//g' "$edition/O$n.TXT")
  if [ "$shown" != "$(cat "$lin/O$n.TXT")" ]; then
    verdict "$what: the console showed [$(cat -v <<<"$shown")], not [$(cat -v "$lin/O$n.TXT")]"
  else
    verdict OK
  fi
}

edition_cases
hold_cases crlf
