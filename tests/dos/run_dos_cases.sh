#!/usr/bin/env bash
# Runs the DOS edition in DOSBox, with no window, and holds it to the Linux
# build: every output file byte for byte, and every exit status.
#
# Usage: run_dos_cases.sh cases|messages|vectors|hook RROBIN.COM roundrobin VECTORS.COM \
#          HOOKTEST.COM ERRTO1.COM
# Exits 77, which CTest reports as skipped, when DOSBox is not installed.
set -euo pipefail
mode=$1
com=$(realpath "$2") linux=$(realpath "$3") vectors=$(realpath "$4") hooktest=$(realpath "$5")
errto1=$(realpath "$6")

if ! command -v dosbox >/dev/null; then
  echo "dosbox is not installed: the DOS edition was not run (apt-get install dosbox)"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dos=$work/dos
lin=$work/linux
mkdir -p "$dos" "$lin"
cp "$com" "$dos/RROBIN.COM"
cp "$vectors" "$dos/VECTORS.COM"
cp "$hooktest" "$dos/HOOKTEST.COM"
cp "$errto1" "$dos/ERRTO1.COM"
batch=$dos/CASES.BAT
: >"$batch"

line() { printf '%s\r\n' "$*" >>"$batch"; }
labels=0

# Writes the errorlevel of the last command to file as S0, S1 or S255. A
# redirection under a false IF still creates its file here, so GOTO decides.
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

run_dosbox() {
  cat >"$work/dosbox.conf" <<CONF
[sdl]
output=surface
[sblaster]
sbtype=none
[speaker]
pcspeaker=false
[midi]
mpu401=none
[autoexec]
mount c "$dos"
c:
CALL CASES.BAT
exit
CONF
  HOME=$work SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    timeout 300 dosbox -conf "$work/dosbox.conf" -exit >"$work/dosbox.log" 2>&1
}

passed=0
failed=0
verdict() {  # verdict OK|text
  if [ "$1" = OK ]; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $1"; fi
}

names() { for i in $(seq 1 "$1"); do printf 'P%d\r\n' "$i"; done; }

# case NUMBER 'WORDS' ROSTER-BYTES [stdin]: ROSTER-BYTES '-' leaves the roster out.
cases=()
add_case() {
  local n=$1 words=$2 roster=$3 input=${4:-}
  cases+=("$n")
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

# The file is the same in both folders, or missing from both.
same() {
  if [ -e "$dos/$1" ] || [ -e "$lin/$1" ]; then cmp -s "$dos/$1" "$lin/$1"; fi
}

check_cases() {
  local n words input linwords status dosstatus pairs
  for n in "${cases[@]}"; do
    words=$(cat "$work/words$n")
    input=$(cat "$work/input$n")
    linwords=${words//CON//dev/null}
    linwords=${linwords//NUL//dev/null}
    linwords=${linwords//C:\\/./}
    set +e
    if [ "$input" = stdin ]; then
      (cd "$lin" && "$linux" $linwords <"R$n.TXT" >"O$n.TXT" 2>/dev/null)
    else
      (cd "$lin" && "$linux" $linwords </dev/null >"O$n.TXT" 2>/dev/null)
    fi
    status=$?
    set -e
    dosstatus=$(tr -d '\r\n' <"$dos/S$n.TXT" 2>/dev/null || echo missing)
    if [ "$dosstatus" != "S$status" ]; then
      verdict "case $n ($words): exit status $dosstatus in DOS, $status on Linux"
      continue
    fi
    if ! cmp -s "$dos/O$n.TXT" "$lin/O$n.TXT"; then
      verdict "case $n ($words): standard output differs"
      continue
    fi
    pairs=$(awk '{print $2}' <<<"$words")
    pairs=${pairs#C:\\}
    if [ -n "$pairs" ] && [ "$pairs" != CON ] && [ "$pairs" != NUL ] && ! same "$pairs"; then
      verdict "case $n ($words): $pairs differs"
      continue
    fi
    verdict OK
  done
}

case $mode in
cases)
  add_case 1 "R1.TXT P1.TXT" $'A\r\nB\r\nC\r\nD\r\n'
  add_case 2 "R2.TXT P2.TXT CLUB" $'A\r\nB\r\nC\r\nD\r\nE\r\n'
  add_case 3 "R3.TXT P3.TXT" ''
  add_case 4 "R4.TXT P4.TXT" $'Solo\r\n'
  add_case 5 "R5.TXT P5.TXT" $'A\r\nB\r\nC\r\n'
  add_case 6 "R6.TXT P6.TXT" "$(names 32)"
  add_case 7 "R7.TXT P7.TXT" $'\r\nB\r\n\r\nD\r\nE'
  add_case 8 "R8.TXT P8.TXT" $'Ann\r\nBo\x1aB\r\nCy\r\n'
  add_case 9 "R9.TXT P9.TXT" "$(printf 'x%.0s' $(seq 300))"$'\r\nB\r\nC\r\n'
  add_case 10 "" $'A\r\nB\r\nC\r\nD\r\n' stdin
  add_case 11 "NOPE.TXT P11.TXT" -
  add_case 12 "R12.TXT P12.TXT" "$(names 33)"
  add_case 13 "R13.TXT CON" $'A\r\nB\r\nC\r\n'
  add_case 14 "R14.TXT NUL" $'A\r\nB\r\nC\r\n'
  add_case 15 "R15.TXT P15.TXT \"Spring Open\" more" $'A\r\nB\r\n'
  add_case 16 "R16.TXT P16.TXT" $'A\nB\nC\n'
  add_case 17 "R17.TXT R17.TXT" $'A\r\nB\r\n'
  add_case 18 "R18.TXT C:\\R18.TXT" $'A\r\nB\r\n'
  add_case 19 "R19.TXT $(printf 'N%.0s' $(seq 80))" $'A\r\nB\r\n'
  run_dosbox
  check_cases
  ;;
messages)
  # What RROBIN says on handle 2, caught with its standard output through ERRTO1.
  printf 'A\r\nB\r\n' >"$dos/R.TXT"
  cp "$dos/R.TXT" "$dos/SAME.TXT"
  names 33 >"$dos/BIG.TXT"
  printf 'A\nB\n' >"$dos/LF.TXT"
  long=$(printf 'N%.0s' $(seq 80))
  statuses=()
  add_message() {  # add_message 'WORDS' STATUS EXPECTED-BYTES
    local n=${#statuses[@]}
    statuses+=("S$2")
    printf '%s' "$3" >"$work/expected$n"
    line "ERRTO1.COM $1 > M$n.TXT"
    capture_status "MS$n.TXT"
  }
  add_message "NOPE.TXT P.TXT" 1 $'roundrobin: cannot open \'NOPE.TXT\': file not found\r\n'
  add_message "BIG.TXT P.TXT" 1 $'roundrobin: roster \'BIG.TXT\' has more than 32 names; a schedule takes at most 32\r\n'
  add_message "SAME.TXT SAME.TXT" 1 $'roundrobin: cannot create \'SAME.TXT\': it is the file being read\r\n'
  add_message "R.TXT $long" 1 "roundrobin: cannot create '${long:0:79}...': path not found"$'\r\n'
  add_message "R.TXT NOSUCH\\P.TXT" 1 $'roundrobin: cannot create \'NOSUCH\\P.TXT\': path not found\r\n'
  add_message "LF.TXT P.TXT" 0 $'roundrobin: warning: a name in roster \'LF.TXT\' holds an LF byte; roster lines end with CR LF\r\nRound 1\r\n'
  add_message "R.TXT P.TXT" 0 $'Round 1\r\n'
  run_dosbox
  for n in "${!statuses[@]}"; do
    status=$(tr -d '\r\n' <"$dos/MS$n.TXT" 2>/dev/null || echo missing)
    if [ "$status" != "${statuses[$n]}" ]; then
      verdict "message case $n: exit status $status, not ${statuses[$n]}"
    elif ! cmp -s "$work/expected$n" "$dos/M$n.TXT"; then
      verdict "message case $n: got [$(tr -d '\r' <"$dos/M$n.TXT")], not [$(tr -d '\r' <"$work/expected$n")]"
    else
      verdict OK
    fi
  done
  ;;
vectors)
  # Each of the 19 vectors is as before after a clean run, a failed one and a refused one.
  printf 'A\r\nB\r\nC\r\n' >"$dos/R.TXT"
  names 40 >"$dos/BIG.TXT"
  line "VECTORS.COM S"
  for run in "R.TXT P.TXT" "NOPE.TXT P.TXT" "BIG.TXT P.TXT"; do
    line "RROBIN.COM $run > NUL"
    n=${#cases[@]}
    cases+=("$run")
    line "VECTORS.COM C > V$n.TXT"
    capture_status "VS$n.TXT"
  done
  run_dosbox
  for n in "${!cases[@]}"; do
    if [ "$(tr -d '\r\n' <"$dos/VS$n.TXT" 2>/dev/null)" = S0 ]; then verdict OK; else
      verdict "vectors after 'RROBIN ${cases[$n]}': $(tr -d '\r' <"$dos/V$n.TXT" 2>/dev/null)"
    fi
  done
  ;;
hook)
  line "HOOKTEST.COM > H.TXT"
  capture_status HS.TXT
  run_dosbox
  tr -d '\r' <"$dos/H.TXT" 2>/dev/null || true
  if [ "$(tr -d '\r\n' <"$dos/HS.TXT" 2>/dev/null)" = S0 ]; then verdict OK; else
    verdict "the critical-error hook left the caller with other registers"
  fi
  ;;
esac

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
