# The cases every edition shares (tests/edition_cases.sh), byte for byte and
# status for status against the Linux build: the pairing file, standard
# output and the messages.
source "$here/../edition_cases.sh"
drive=C
win=$work/windows
lin=$work/linux
mkdir -p "$win" "$lin"

numbers=()
declare -A words_of input_of label_of
add_case() {
  local n=$1 roster=$4
  numbers+=("$n")
  label_of[$n]=$2
  words_of[$n]=$3
  input_of[$n]=${5:-}
  if [ "$roster" != - ]; then
    printf '%s' "$roster" >"$win/R$n.TXT"
    cp "$win/R$n.TXT" "$lin/R$n.TXT"
  fi
}
edition_cases

# The messages are the Linux build's, each line ending with CR LF, the folder
# spelled as Windows spells it and a missing file in the DOS edition's words.
messages_match() {
  if [ "$(grep -c $'\r$' "$1")" != "$(wc -l <"$1")" ]; then return 1; fi
  local windows linux
  windows=$(tr -d '\r' <"$1" | FOLDER="$(winpath "$win")\\" awk '{
    while ((i = index($0, ENVIRON["FOLDER"])) > 0)
      $0 = substr($0, 1, i - 1) "./" substr($0, i + length(ENVIRON["FOLDER"]))
    print }')
  linux=$(sed 's/: No such file or directory$/: file not found/' "$2")
  [ "$windows" = "$linux" ]
}

# A case on the console: a pseudo-terminal gives Wine one, and the Linux build
# writes to the same kind of terminal. What each shows, and the status, must
# be the same, but for the cursor that Wine's console hides and shows again.
console_case() {
  local n=$1 words=$2 what=$3 shown
  if ! command -v script >/dev/null; then
    echo "$what: not run: script (util-linux) is not installed"
    return
  fi
  (cd "$win" && timeout 60 script -qec "wine '$bin/roundrobin.exe' $words; echo status=\$?" \
    /dev/null </dev/null >"$win/O$n.TXT" 2>&1)
  (cd "$lin" && timeout 60 script -qec "'$linux' ${words//CON//dev/tty}; echo status=\$?" \
    /dev/null </dev/null >"$lin/O$n.TXT" 2>&1)
  shown=$(sed 's/\x1b\[?25[lh]//g' "$win/O$n.TXT")
  if [ "$shown" != "$(cat "$lin/O$n.TXT")" ]; then
    verdict "$what: the console showed [$(cat -v <<<"$shown")], not [$(cat -v "$lin/O$n.TXT")]"
  else
    verdict OK
  fi
}

set -f  # the words are split, never globbed
for n in "${numbers[@]}"; do
  words=${words_of[$n]}
  what="${label_of[$n]} ($words)"
  if [[ " $words " == *" CON "* ]]; then
    console_case "$n" "$words" "$what"
    continue
  fi
  wininput=/dev/null
  lininput=/dev/null
  if [ "${input_of[$n]}" = stdin ]; then
    wininput=$win/R$n.TXT
    lininput=$lin/R$n.TXT
  fi
  winwords=${words//C:\\/$(winpath "$win")\\}
  run_line "$win" "roundrobin.exe${winwords:+ $winwords}" <"$wininput" >"$win/O$n.TXT" 2>"$win/E$n.TXT"
  winstatus=$status
  run_linux "$lin" $(linux_words "$words") <"$lininput" >"$lin/O$n.TXT" 2>"$lin/E$n.TXT"
  if [ "$winstatus" != "$status" ]; then
    verdict "$what: exit status $winstatus on Windows, $status on Linux"
    continue
  fi
  if ! cmp -s "$win/O$n.TXT" "$lin/O$n.TXT"; then
    verdict "$what: standard output differs"
    continue
  fi
  if ! messages_match "$win/E$n.TXT" "$lin/E$n.TXT"; then
    verdict "$what: said [$(cat -v "$win/E$n.TXT")], not as on Linux [$(cat -v "$lin/E$n.TXT")]"
    continue
  fi
  pairs=$(pairing_file_of "$words")
  if [ -n "$pairs" ] && ! same "$win/$pairs" "$lin/$pairs"; then
    verdict "$what: $pairs differs"
    continue
  fi
  verdict OK
done
set +f
