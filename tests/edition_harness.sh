# Sourced by every edition's runner: the verdicts and their summary, and the
# rules every runner compares by. The runner keeps the folders.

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
