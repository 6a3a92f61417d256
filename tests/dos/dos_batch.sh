# Sourced by the DOS runs, in DOSBox and on FreeDOS: a batch file of DOS
# commands, the exit statuses it records, and the case table that holds
# RROBIN.COM to the Linux build byte for byte.
#
# The caller sets: work (a scratch folder), dos (the files DOS sees, copied
# back after the run where DOS keeps them elsewhere), lin (the Linux run's
# folder), linux (the Linux build), batch (the batch file), drive (the letter
# of the drive DOS runs on).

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
# The same as a number; "2 to 254", which no run of RROBIN.COM ends with, for SX.
status_number() {
  local status
  status=$(status_in "$1")
  case $status in SX) echo "2 to 254" ;; S*) echo "${status#S}" ;; *) echo "$status" ;; esac
}

. "$(dirname "${BASH_SOURCE[0]}")/../edition_harness.sh"
edition=$dos

# How DOS runs a shared case (tests/edition_harness.sh): twice, once for its
# standard output alone and once through ERRTO1.COM, which puts its messages
# on that output, for the shell cannot redirect handle 2.
messages_with_output=yes
run_case() {  # run_case N 'WORDS' [stdin]
  local n=$1 input=
  [ "${3:-}" != stdin ] || input=" < R$n.TXT"
  line "RROBIN.COM $2$input > O$n.TXT"
  capture_status "S$n.TXT"
  line "ERRTO1.COM $2$input > E$n.TXT"
  capture_status "ES$n.TXT"
}
# The status as a number, where the batch can tell it: both runs must end so.
status_of_case() {  # status_of_case N
  local alone with
  alone=$(status_number "S$1.TXT")
  with=$(status_number "ES$1.TXT")
  if [ "$alone" = "$with" ]; then printf '%s' "$alone"; else printf '%s (%s through ERRTO1)' "$alone" "$with"; fi
}
# DOS's words for a missing file, as the Linux build words it.
edition_words() { sed 's/: file not found$/: No such file or directory/'; }

# The cases every edition shares: every line rule, the bye, the limits,
# devices and refusals.
. "$(dirname "${BASH_SOURCE[0]}")/../edition_cases.sh"
add_case_table() { edition_cases; }
check_cases() { hold_cases crlf; }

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
