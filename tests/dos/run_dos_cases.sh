#!/usr/bin/env bash
# Runs the DOS edition in DOSBox, with no window, and holds it to the Linux
# build: every output file byte for byte, every exit status, and the messages.
#
# Usage: run_dos_cases.sh GROUP roundrobin PROGRAM.COM... (RROBIN.COM and the
#          test programs, each copied under its own name)
# Exits 77, which CTest reports as skipped, when DOSBox is not installed.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
mode=$1 linux=$(realpath "$2")
shift 2
map=${1%.COM}.map  # RROBIN.COM's symbols

if ! command -v dosbox >/dev/null; then
  echo "dosbox is not installed: the DOS edition was not run (apt-get install dosbox)"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dos=$work/dos
lin=$work/linux
mkdir -p "$dos" "$lin"
for program in "$@"; do cp "$program" "$dos/"; done
batch=$dos/CASES.BAT
: >"$batch"
drive=C
. "$here/dos_batch.sh"

run_dosbox() {  # run_dosbox [LINES FOR dosbox.conf]
  cat >"$work/dosbox.conf" <<CONF
[sdl]
output=surface
[sblaster]
sbtype=none
[speaker]
pcspeaker=false
[midi]
mpu401=none
${1:-}
[autoexec]
mount c "$dos"
c:
CALL CASES.BAT
exit
CONF
  HOME=$work SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    timeout -k 10 300 dosbox -conf "$work/dosbox.conf" -exit >"$work/dosbox.log" 2>&1
}

# RUNWITH.COM cases (handles, olddos): each with its exit status and the
# bytes its standard output must hold, its messages there with option e.
# Its pairing file (word 2) is then "linux": the Linux build's, run with the
# same handles closed; "none": never created; or "-": not looked at.
with_statuses=()
add_with() {  # add_with OPTIONS 'WORDS' STATUS EXPECTED-BYTES linux|none|-
  local n=${#with_statuses[@]}
  with_statuses+=("$3")
  with_options+=("$1")
  with_words+=("$2")
  with_pairing+=("$5")
  printf '%s' "$4" >"$work/expected$n"
  line "RUNWITH.COM $1 $2 > W$n.TXT"
  capture_status "WS$n.TXT"
}

# Runs the Linux build as RUNWITH runs RROBIN.COM: standard error with
# standard output for option e, and the handles among the options closed.
# Its standard output goes to OUTPUT, in DOS's words for the one code that
# differs.
linux_with() {  # linux_with OPTIONS 'WORDS' OUTPUT; the exit status
  local redirect='</dev/null >"$3.raw"' status=0
  if [[ $1 == *e* ]]; then redirect+=' 2>&1'; else redirect+=' 2>/dev/null'; fi
  [[ $1 != *0* ]] || redirect+=' <&-'
  [[ $1 != *1* ]] || redirect+=' >&-'
  [[ $1 != *2* ]] || redirect+=' 2>&-'
  (cd "$lin" && eval "\"\$linux\" $2 $redirect") || status=$?
  sed -e '/^roundrobin: /{s/Bad file descriptor$/invalid handle/;s/$/\r/}' "$3.raw" >"$3"
  return $status
}

check_with() {
  local n pairs status linux_status case
  for n in "${!with_statuses[@]}"; do
    case="RUNWITH ${with_options[$n]} ${with_words[$n]}"
    status=$(status_number "WS$n.TXT")
    pairs=$(awk '{print $2}' <<<"${with_words[$n]}")
    linux_status=${with_statuses[$n]}
    if [ "${with_pairing[$n]}" = linux ]; then
      linux_status=0
      linux_with "${with_options[$n]}" "${with_words[$n]}" "$work/linux$n" || linux_status=$?
    fi
    if [ "$status" != "${with_statuses[$n]}" ]; then
      verdict "$case: exit status $status, not ${with_statuses[$n]} [$(tr -d '\r' <"$dos/W$n.TXT")]"
    elif ! cmp -s "$work/expected$n" "$dos/W$n.TXT"; then
      verdict "$case: got [$(tr -d '\r' <"$dos/W$n.TXT")], not [$(tr -d '\r' <"$work/expected$n")]"
    elif [ "${with_pairing[$n]}" = none ] && [ -e "$dos/$pairs" ]; then
      verdict "$case: $pairs was created"
    elif [ "$linux_status" != "$status" ]; then
      verdict "$case: exit status $linux_status on Linux"
    elif [ "${with_pairing[$n]}" = linux ] && ! cmp -s "$work/linux$n" "$dos/W$n.TXT"; then
      verdict "$case: on Linux [$(tr -d '\r' <"$work/linux$n")]"
    elif [ "${with_pairing[$n]}" = linux ] && ! same "$dos/$pairs" "$lin/$pairs"; then
      verdict "$case: $pairs differs from Linux's"
    else
      verdict OK
    fi
  done
  if cmp -s "$dos/R.TXT" "$lin/R.TXT"; then verdict OK; else verdict "the roster R.TXT was changed"; fi
}

case $mode in
cases)
  add_case_table
  run_dosbox
  check_cases "$linux"
  ;;
messages)
  # What RROBIN says on handle 2, caught with its standard output through
  # ERRTO1, where the shared cases cannot hold it: words the Linux build
  # takes otherwise, and the usage in DOS's line ends.
  printf 'A\r\nB\r\n' >"$dos/R.TXT"
  printf '\xff\xfeA\0\r\0\n\0B\0\r\0\n\0' >"$dos/U16.TXT"  # UTF-16 LE, as PowerShell 5 writes it
  statuses=()
  add_message() {  # add_message 'WORDS' STATUS EXPECTED-BYTES
    local n=${#statuses[@]}
    statuses+=("$2")
    printf '%s' "$3" >"$work/expected$n"
    line "ERRTO1.COM $1 > M$n.TXT"
    capture_status "MS$n.TXT"
  }
  add_message "R.TXT NOSUCH\\P.TXT" 1 $'roundrobin: cannot create \'NOSUCH\\P.TXT\': path not found\r\n'
  # A roster in UTF-16, NUL bytes and all, which no shared case's words can hold.
  add_message "U16.TXT P.TXT" 0 $'roundrobin: warning: roster \'U16.TXT\' begins with a byte-order mark; save it as ANSI or UTF-8\r\nroundrobin: warning: a line in roster \'U16.TXT\' holds an LF byte; roster lines end with CR LF\r\nRound 1\r\nRound 2\r\nRound 3\r\n'
  # The usage, as the Linux build gives it but for the line ends; /? too.
  usage="$("$linux" --help | sed 's/$/\r/')"$'\n'
  add_message "--help" 0 "$usage"
  add_message "/?" 0 "$usage"
  add_message "--version" 0 "$("$linux" --version)"$'\r\n'
  add_message "--help P.TXT" 1 $'roundrobin: cannot open \'--help\': file not found\r\n'
  run_dosbox
  for n in "${!statuses[@]}"; do
    status=$(status_number "MS$n.TXT")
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
  # Every vector is as before after a clean run, a failed one and a refused one.
  printf 'A\r\nB\r\nC\r\n' >"$dos/R.TXT"
  names 40 >"$dos/BIG.TXT"
  line "VECTORS.COM S"
  runs=()
  for run in "R.TXT P.TXT" "NOPE.TXT P.TXT" "BIG.TXT P.TXT"; do
    line "RROBIN.COM $run > NUL"
    n=${#runs[@]}
    runs+=("$run")
    line "VECTORS.COM C > V$n.TXT"
    capture_status "VS$n.TXT"
  done
  run_dosbox
  for n in "${!runs[@]}"; do
    if [ "$(status_in "VS$n.TXT")" = S0 ]; then verdict OK; else
      verdict "vectors after 'RROBIN ${runs[$n]}': $(tr -d '\r' <"$dos/V$n.TXT" 2>/dev/null)"
    fi
  done
  ;;
cpu386)
  # On DOSBox's plain 386, the start-up's processor check lets the run through.
  add_case 1 "four names" "R1.TXT P1.TXT" $'A\r\nB\r\nC\r\nD\r\n'
  add_case 6 "32 names" "R6.TXT P6.TXT" "$(names 32)"
  run_dosbox $'[cpu]\ncore=normal\ncputype=386'
  check_cases "$linux"
  ;;
memory)
  # In a memory block too small for it, RROBIN.COM refuses before it touches
  # anything past the block; in one that holds it, it runs there. Either way
  # the block after it and the memory chain are intact, and every run leaves
  # the chain as it found it.
  printf 'A\r\nB\r\nC\r\nD\r\n' >"$dos/R.TXT"
  cp "$dos/R.TXT" "$lin/R.TXT"
  (cd "$lin" && "$linux" R.TXT P.TXT >/dev/null)
  names 32 >"$dos/R32.TXT"
  cp "$dos/R32.TXT" "$lin/R32.TXT"
  (cd "$lin" && "$linux" R32.TXT P32.TXT >/dev/null)
  names 40 >"$dos/BIG.TXT"
  line "MEMCHAIN.COM S"
  line "SMALLBLK.COM 400 R.TXT P1.TXT > SB1.TXT"
  capture_status SBS1.TXT
  line "SMALLBLK.COM 700 R32.TXT P2.TXT > SB2.TXT"
  capture_status SBS2.TXT
  line "RUNWITH.COM m R.TXT P6.TXT > B.TXT"
  capture_status BS.TXT
  runs=("R.TXT P3.TXT" "NOPE.TXT P4.TXT" "BIG.TXT P5.TXT")
  for n in "${!runs[@]}"; do
    line "RROBIN.COM ${runs[$n]} > NUL"
    line "MEMCHAIN.COM C > MC$n.TXT"
    capture_status "MCS$n.TXT"
  done
  run_dosbox
  check_small_blocks
  # Where the block holds it, RROBIN.COM keeps of it only what it uses.
  uses=$(printf '%04X' "$(awk '$2 == "__stack_paragraphs" {print $1}' "$map")")
  if [ "$(status_in BS.TXT)" = S0 ] && cmp -s "$dos/B.TXT" <(printf 'Round 1\r\nRound 2\r\nRound 3\r\nblock %s\r\n' "$uses"); then
    verdict OK
  else
    verdict "the block RROBIN.COM ends in, not of $uses paragraphs: [$(tr -d '\r' <"$dos/B.TXT")]"
  fi
  for n in "${!runs[@]}"; do
    if [ "$(status_in "MCS$n.TXT")" = S0 ]; then verdict OK; else
      verdict "memory chain after 'RROBIN ${runs[$n]}': $(tr -d '\r' <"$dos/MC$n.TXT" 2>/dev/null)"
    fi
  done
  ;;
handles)
  # Standard handles closed by the parent: each gets a stand-in that fails as
  # the closed handle did, so that no file takes its number, and the run ends
  # as on Linux. Where NUL cannot be opened, nothing is opened at all.
  printf 'A\r\nB\r\nC\r\nD\r\n' >"$dos/R.TXT"
  names 32 >"$dos/BIG.TXT"
  printf 'A\nB\n' >"$dos/LF.TXT"
  for roster in R BIG LF; do cp "$dos/$roster.TXT" "$lin/"; done
  rounds=$'Round 1\r\nRound 2\r\nRound 3\r\n'
  unwritable=$'roundrobin: cannot write standard output: invalid handle\r\n'
  no_nul=$'roundrobin: cannot open \'NUL\' in place of closed standard'
  add_with 2 "R.TXT P0.TXT" 0 "$rounds" linux
  add_with e1 "R.TXT P1.TXT" 1 "$unwritable" linux
  add_with 12 "R.TXT P2.TXT" 1 "" linux
  add_with e1 "BIG.TXT P3.TXT" 1 "$unwritable" linux
  add_with e0 "R.TXT P4.TXT" 0 "$rounds" linux
  add_with e0 "" 1 $'roundrobin: cannot read standard input: invalid handle\r\n' -
  add_with 012 "R.TXT P6.TXT" 1 "" linux
  add_with 2 "LF.TXT P7.TXT" 0 $'Round 1\r\n' linux
  add_with 2 "NOPE.TXT P8.TXT" 1 "" linux
  add_with en1 "R.TXT P9.TXT" 1 "$no_nul output: too many open files"$'\r\n' none
  add_with en0 "R.TXT P10.TXT" 1 "$no_nul input: too many open files"$'\r\n' none
  add_with n2 "R.TXT P11.TXT" 1 "" none
  add_with n "R.TXT P12.TXT" 0 "$rounds" linux
  run_dosbox
  check_with
  ;;
olddos)
  # DOS before 3.0 has no function 60h: the names' last parts (file name and
  # extension) are compared, upper-cased, and 60h is never asked for. Every
  # spelling of the roster is refused; so is the same name in another folder
  # where that file exists, and only there.
  printf 'A\r\nB\r\n' >"$dos/R.TXT"
  cp "$dos/R.TXT" "$lin/"
  mkdir -p "$dos/SUB" "$dos/OLD"
  printf 'old\r\n' >"$dos/OLD/R.TXT"
  printf 'A\r\nB\r\n' >"$dos/ZA.TXT"
  being_read=$'\': it is the file being read\r\n'
  for spelling in R.TXT r.txt '.\R.TXT' 'C:R.TXT' 'C:\R.TXT' 'OLD\R.TXT' 'OLD/R.TXT'; do
    add_with ev "R.TXT $spelling" 1 "roundrobin: cannot create '$spelling$being_read" -
  done
  # Every letter is upper-cased, a and z too.
  add_with ev "ZA.TXT za.txt" 1 "roundrobin: cannot create 'za.txt$being_read" -
  add_with ev "R.TXT SUB\R.TXT" 0 $'Round 1\r\n' -
  add_with ev "R.TXT P2.TXT" 0 $'Round 1\r\n' linux
  add_with ev "R.TXT NUL" 0 $'Round 1\r\n' -
  add_with ev "NOPE.TXT NOPE.TXT" 1 $'roundrobin: cannot open \'NOPE.TXT\': file not found\r\n' -
  run_dosbox
  check_with
  if cmp -s "$dos/OLD/R.TXT" <(printf 'old\r\n') && [ -s "$dos/SUB/R.TXT" ]; then verdict OK; else
    verdict "OLD\\R.TXT was changed, or SUB\\R.TXT was not written"
  fi
  ;;
hook)
  line "HOOKTEST.COM > H.TXT"
  capture_status HS.TXT
  run_dosbox
  tr -d '\r' <"$dos/H.TXT" 2>/dev/null || true
  if [ "$(status_in HS.TXT)" = S0 ]; then verdict OK; else
    verdict "the critical-error hook left the caller with other registers"
  fi
  ;;
esac

summary
