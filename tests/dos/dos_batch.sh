# Sourced by the DOS runs, in DOSBox and on FreeDOS: a batch file of DOS
# commands, the exit statuses it records, and the case table that holds
# RROBIN.COM to the Linux build byte for byte.
#
# The caller sets: work (a scratch folder), dos (the files DOS sees, copied
# back after the run where DOS keeps them elsewhere), lin (the Linux run's
# folder), batch (the batch file), drive (the letter of the drive DOS runs on).

line() { printf '%s\r\n' "$*" >>"$batch"; }
labels=0

# Writes the errorlevel of the last command to file as S0, S1, SX (2 to 254) or
# S255. A redirection under a false IF still creates its file, so GOTO decides.
capture_status() {
  labels=$((labels + 1))
  local file=$1 label=L$labels  # short: a batch label may count only 8 characters
  line "IF ERRORLEVEL 255 GOTO ${label}F"
  line "IF ERRORLEVEL 2 GOTO ${label}X"
  line "IF ERRORLEVEL 1 GOTO ${label}1"
  line "ECHO S0>$file"
  line "GOTO ${label}E"
  line ":${label}1"
  line "ECHO S1>$file"
  line "GOTO ${label}E"
  line ":${label}X"
  line "ECHO SX>$file"
  line "GOTO ${label}E"
  line ":${label}F"
  line "ECHO S255>$file"
  line ":${label}E"
}

# The status capture_status wrote to file, or "missing".
status_in() { tr -d '\r\n' 2>/dev/null <"$dos/$1" || echo missing; }

. "$(dirname "${BASH_SOURCE[0]}")/../edition_harness.sh"

# add_case NUMBER 'WHAT IT HOLDS' 'WORDS' ROSTER-BYTES [stdin]: ROSTER-BYTES
# '-' leaves the roster out.
cases=()
add_case() {
  local n=$1 words=$3 roster=$4 input=${5:-}
  cases+=("$n")
  printf '%s' "$2" >"$work/label$n"
  printf '%s' "$words" >"$work/words$n"
  printf '%s' "$input" >"$work/input$n"
  if [ "$roster" != - ]; then
    printf '%s' "$roster" >"$dos/R$n.TXT"
    cp "$dos/R$n.TXT" "$lin/R$n.TXT"
  fi
  if [ "$input" = stdin ]; then
    line "RROBIN.COM $words < R$n.TXT > O$n.TXT"
  else
    line "RROBIN.COM $words > O$n.TXT"
  fi
  capture_status "S$n.TXT"
}

# The cases every edition shares: every line rule, the bye, the limits,
# devices and refusals.
. "$(dirname "${BASH_SOURCE[0]}")/../edition_cases.sh"
add_case_table() { edition_cases; }

# Runs every case on Linux and compares: status, standard output, pairing file.
check_cases() {  # check_cases LINUX-BINARY
  local linux=$1 n words input linwords status dosstatus pairs what
  for n in "${cases[@]}"; do
    words=$(cat "$work/words$n")
    input=$(cat "$work/input$n")
    what="$(cat "$work/label$n") ($words)"
    linwords=$(linux_words "$words")
    set +e
    if [ "$input" = stdin ]; then
      (cd "$lin" && "$linux" $linwords <"R$n.TXT" >"O$n.TXT" 2>/dev/null)
    else
      (cd "$lin" && "$linux" $linwords </dev/null >"O$n.TXT" 2>/dev/null)
    fi
    status=$?
    set -e
    dosstatus=$(status_in "S$n.TXT")
    if [ "$dosstatus" != "S$status" ]; then
      verdict "$what: exit status $dosstatus in DOS, $status on Linux"
      continue
    fi
    if ! cmp -s "$dos/O$n.TXT" "$lin/O$n.TXT"; then
      verdict "$what: standard output differs"
      continue
    fi
    pairs=$(pairing_file_of "$words")
    if [ -n "$pairs" ] && ! same "$dos/$pairs" "$lin/$pairs"; then
      verdict "$what: $pairs differs"
      continue
    fi
    verdict OK
  done
}

# What SMALLBLK.COM reported for RROBIN.COM in a block of 400h paragraphs
# (SB1.TXT, pairing file P1.TXT), too small, and of C00h (SB2.TXT, P2.TXT),
# which holds it; P.TXT in the Linux folder is the schedule it must write.
check_small_blocks() {
  local intact=$'the block after it is intact\r\nthe memory chain holds\r\n'
  local expected=$'roundrobin: not enough memory for this program\r\nexit status 0001\r\n'$intact
  if [ "$(status_in SBS1.TXT)" != S0 ] || ! cmp -s "$dos/SB1.TXT" <(printf '%s' "$expected"); then
    verdict "in a block of 400h paragraphs: [$(tr -d '\r' <"$dos/SB1.TXT" 2>/dev/null)]"
  elif [ -e "$dos/P1.TXT" ]; then
    verdict "in a block of 400h paragraphs: RROBIN.COM created its pairing file"
  else
    verdict OK
  fi
  # 28 KiB is enough for the largest schedule.
  expected=
  for round in $(seq 1 31); do expected+="Round $round"$'\r\n'; done
  expected+=$'exit status 0000\r\n'$intact
  if [ "$(status_in SBS2.TXT)" != S0 ] || ! cmp -s "$dos/SB2.TXT" <(printf '%s' "$expected"); then
    verdict "32 names in a block of 700h paragraphs: [$(tr -d '\r' <"$dos/SB2.TXT" 2>/dev/null | tail -n 4)]"
  elif ! cmp -s "$dos/P2.TXT" "$lin/P32.TXT"; then
    verdict "32 names in a block of 700h paragraphs: the pairing file differs"
  else
    verdict OK
  fi
}
