# Sourced by every edition's runner: the one way a shared case
# (tests/edition_cases.sh) is held to the Linux build, the verdicts and their
# summary. A runner says only how its edition runs a case.
#
# The runner sets
#   edition  the folder the edition runs its cases in, and lin the Linux
#            build's; linux, the Linux build; drive, as edition_cases.sh says
# and defines
#   run_case N 'WORDS' [stdin]  runs case N in $edition (or adds it to a run of
#       them all, before hold_cases): standard output to O$N.TXT, the messages
#       to E$N.TXT
#   status_of_case N  the edition's exit status, a number
#   edition_words  a filter: the system's own words in its messages, as the
#       Linux build says them
# and may set
#   messages_with_output=yes  E$N.TXT holds standard output too, in the order
#       written: an edition whose shell cannot redirect standard error alone
#   message_folder  how its messages spell the case's folder ($drive:\ by
#       default)
# and define
#   hold_console_case N 'WHAT' 'WORDS'  holds a case that writes to the
#       console, as the console shows it

passed=0
failed=0
verdict() {  # verdict OK|text
  if [ "$1" = OK ]; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $1"; fi
}
# The last word of a runner: it fails when anything failed, or when nothing
# was held to anything at all.
summary() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
}

# same FILE OTHER: the two hold the same bytes, or neither is there.
same() {
  if [ -e "$1" ] || [ -e "$2" ]; then cmp -s "$1" "$2"; fi
}

# The words of a shared case as the Linux build takes them: CON and NUL are
# its null device, and $drive:\ the case's own folder.
linux_words() {
  local words=${1//CON//dev/null}
  words=${words//NUL//dev/null}
  printf '%s' "${words//$drive:\\/./}"
}

# The pairing file a case's words name, as a name in its folder; empty for
# none, or for a device.
pairing_file_of() {
  local pairs
  pairs=$(awk '{print $2}' <<<"$1")
  pairs=${pairs#$drive:\\}
  case $pairs in CON | NUL) pairs= ;; esac
  printf '%s' "$pairs"
}

# add_case NUMBER 'WHAT IT HOLDS' 'WORDS' ROSTER-BYTES [stdin], as
# edition_cases.sh calls it: the roster in both folders, then the edition's run.
case_numbers=()
declare -A case_what case_words case_input
add_case() {
  local n=$1 roster=$4
  case_numbers+=("$n")
  case_what[$n]=$2
  case_words[$n]=$3
  case_input[$n]=${5:-}
  if [ "$roster" != - ]; then
    printf '%s' "$roster" >"$edition/R$n.TXT"
    cp "$edition/R$n.TXT" "$lin/R$n.TXT"
  fi
  run_case "$n" "$3" "${5:-}"
}

# The messages of a case in the Linux build's spelling: each line of its own
# ends with CR LF on the editions that end lines so (a line that does not is
# marked, and so never matches), the case's folder is "./", and the system's
# words are the Linux build's.
messages_as_linux() {  # messages_as_linux FILE crlf|lf
  FOLDER=${message_folder:-$drive:\\} ENDS=$2 perl -pe '
    if (/^roundrobin: / && $ENV{ENDS} eq "crlf") { s/\r\n\z/\n/ or s/(\n?)\z/ [no CR LF]$1/ }
    s/\Q$ENV{FOLDER}\E/.\//g' "$1" | edition_words
}

# linux_case N: runs case N on the Linux build, as the edition caught it; its
# exit status.
linux_case() {
  local n=$1 words input=/dev/null status=0
  words=$(linux_words "${case_words[$n]}")
  [ "${case_input[$n]}" != stdin ] || input=R$n.TXT
  set -f  # the words are split, never globbed
  (cd "$lin" && "$linux" $words <"$input" >"O$n.TXT" 2>"E$n.TXT") || status=$?
  if [ "${messages_with_output:-}" = yes ]; then
    (cd "$lin" && "$linux" $words <"$input" >"E$n.TXT" 2>&1) || true
  fi
  set +f
  return $status
}

# Holds every case added to the Linux build: the exit status, standard output
# byte for byte, the messages through edition_words, and the pairing file
# byte for byte. ENDS: crlf|lf, the line ends of the edition's messages.
hold_cases() {  # hold_cases crlf|lf
  local n what words status edition_status pairs
  for n in "${case_numbers[@]}"; do
    words=${case_words[$n]}
    what="${case_what[$n]} ($words)"
    if [[ " $words " == *" CON "* ]] && declare -F hold_console_case >/dev/null; then
      hold_console_case "$n" "$what" "$words"
      continue
    fi
    status=0
    linux_case "$n" || status=$?
    edition_status=$(status_of_case "$n")
    pairs=$(pairing_file_of "$words")
    if [ "$edition_status" != "$status" ]; then
      verdict "$what: exit status $edition_status, $status on Linux"
    elif ! cmp -s "$edition/O$n.TXT" "$lin/O$n.TXT"; then
      verdict "$what: standard output [$(cat -v "$edition/O$n.TXT")], on Linux [$(cat -v "$lin/O$n.TXT")]"
    elif ! cmp -s <(messages_as_linux "$edition/E$n.TXT" "$1") "$lin/E$n.TXT"; then
      verdict "$what: said [$(messages_as_linux "$edition/E$n.TXT" "$1" | cat -v)], on Linux [$(cat -v "$lin/E$n.TXT")]"
    elif [ -n "$pairs" ] && ! same "$edition/$pairs" "$lin/$pairs"; then
      verdict "$what: $pairs differs"
    else
      verdict OK
    fi
  done
}

# Which standard handles a case starts without is spelled the same way in
# every runner: the digits of those handles, 02 for standard input and
# standard error, empty for none. RUNWITH.COM takes them so, and the binary's
# own tests as a list of those numbers (ToolRun::closedStreams).
# windows-launch.exe takes a letter for each handle: k one it keeps, and for
# a closed one LETTER (n, the default: a handle not given; b: one not open).
launch_letters() {  # launch_letters CLOSED [LETTER]
  local closed=$1 letter=${2:-n} letters='' which
  for which in 0 1 2; do
    if [[ $closed == *$which* ]]; then letters+=$letter; else letters+=k; fi
  done
  printf '%s' "$letters"
}
