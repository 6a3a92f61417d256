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

# add_run PROGRAM ARGUMENTS 'WORDS' STATUS EXPECTED-BYTES PAIRING: a run of
# a test program that starts RROBIN.COM with WORDS (RUNWITH, INJECT), with
# the exit status and the bytes its standard output (O<n>.TXT) must hold,
# and what its pairing file (word 2) is held to, which its group's check says.
run_statuses=()
add_run() {
  local n=${#run_statuses[@]}
  run_statuses+=("$4")
  run_arguments+=("$2")
  run_words+=("$3")
  run_pairing+=("$6")
  printf '%s' "$5" >"$work/expected$n"
  line "$1 $2 $3 > O$n.TXT"
  capture_status "OS$n.TXT"
}

# held_run N CASE: true when run N ended with its status and wrote its bytes;
# otherwise says which it missed.
held_run() {
  local status
  status=$(status_number "OS$1.TXT")
  if [ "$status" != "${run_statuses[$1]}" ]; then
    verdict "$2: exit status $status, not ${run_statuses[$1]} [$(tr -d '\r' <"$dos/O$1.TXT")]"
  elif ! cmp -s "$work/expected$1" "$dos/O$1.TXT"; then
    verdict "$2: got [$(tr -d '\r' <"$dos/O$1.TXT")], not [$(tr -d '\r' <"$work/expected$1")]"
  else
    return 0
  fi
  return 1
}

# RUNWITH.COM cases (handles, olddos): its messages are on its standard
# output with option e. The pairing file is then "linux": the Linux build's,
# run with the same handles closed; "none": never created; or "-": not
# looked at.
add_with() {  # add_with OPTIONS 'WORDS' STATUS EXPECTED-BYTES linux|none|-
  add_run RUNWITH.COM "$@"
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
  for n in "${!run_statuses[@]}"; do
    case="RUNWITH ${run_arguments[$n]} ${run_words[$n]}"
    status=${run_statuses[$n]}
    pairs=$(awk '{print $2}' <<<"${run_words[$n]}")
    linux_status=$status
    if [ "${run_pairing[$n]}" = linux ]; then
      linux_status=0
      linux_with "${run_arguments[$n]}" "${run_words[$n]}" "$work/linux$n" || linux_status=$?
    fi
    if ! held_run "$n" "$case"; then
      :
    elif [ "${run_pairing[$n]}" = none ] && [ -e "$dos/$pairs" ]; then
      verdict "$case: $pairs was created"
    elif [ "$linux_status" != "$status" ]; then
      verdict "$case: exit status $linux_status on Linux"
    elif [ "${run_pairing[$n]}" = linux ] && ! cmp -s "$work/linux$n" "$dos/O$n.TXT"; then
      verdict "$case: on Linux [$(tr -d '\r' <"$work/linux$n")]"
    elif [ "${run_pairing[$n]}" = linux ] && ! same "$dos/$pairs" "$lin/$pairs"; then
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
  add_message "U16.TXT P.TXT" 0 $'roundrobin: warning: roster \'U16.TXT\' begins with a byte-order mark; save it without the mark, as ANSI or UTF-8\r\nroundrobin: warning: a line in roster \'U16.TXT\' holds an LF byte; roster lines end with CR LF\r\nRound 1\r\nRound 2\r\nRound 3\r\n'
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
  # Every vector is as before after a clean run, a failed one, a refused one
  # and one ended by a break (raised where DOS raises it, through INJECT).
  printf 'A\r\nB\r\nC\r\n' >"$dos/R.TXT"
  names 40 >"$dos/BIG.TXT"
  line "VECTORS.COM S"
  runs=()
  for run in "RROBIN R.TXT P.TXT" "RROBIN NOPE.TXT P.TXT" "RROBIN BIG.TXT P.TXT" \
    "INJECT 4061i23 R.TXT P2.TXT"; do
    line "$run > NUL"
    n=${#runs[@]}
    runs+=("$run")
    line "VECTORS.COM C > V$n.TXT"
    capture_status "VS$n.TXT"
  done
  run_dosbox
  for n in "${!runs[@]}"; do
    if [ "$(status_in "VS$n.TXT")" = S0 ]; then verdict OK; else
      verdict "vectors after '${runs[$n]}': $(tr -d '\r' <"$dos/V$n.TXT" 2>/dev/null)"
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
injected)
  # Device errors, breaks and faults where DOS raises them, through INJECT's
  # hook (inject.cpp says how an item reads): the drives C: and D:, and E:,
  # which holds no file. A device error is the failure of the call that met
  # it when it is that call's drive's, or a character device's; one met on
  # another drive during a close, read or write lets the call stand, and is
  # kept, the first of them, for its drive: the next such call there fails
  # with it, naming that file. Each run ends with its items' outcomes, the
  # drive settling of its end (0Dh twice, and a close of every handle above
  # the standard five) where it met an error or a break, the close of the
  # duplicate that commits standard output (one in every count), and every
  # vector of those the tool sets as before it.
  mkdir -p "$dos/DRIVED" "$lin/DRIVED"
  printf 'A\r\nB\r\nC\r\nD\r\n' >"$dos/R.TXT"
  names 32 >"$dos/BIG.TXT"
  : >"$dos/EMPTY.TXT"
  for roster in R BIG EMPTY; do cp "$dos/$roster.TXT" "$lin/"; done
  printf 'kept\r\n' >"$dos/X.TXT"
  mkdir -p "$dos/SUB"
  printf 'old\r\n' >"$dos/SUB/R.TXT"
  line "MOUNT D $dos/DRIVED"
  rounds=$'Round 1\r\nRound 2\r\nRound 3\r\n'
  settled=$'resets 0002 closes 0011\r\n'
  # inject_case ITEMS 'WORDS' STATUS EXPECTED-BYTES PAIRING: PAIRING is
  # "linux", the Linux build's file for the same words; a number, the first
  # that many bytes of it; or "-", not looked at. P.TXT in the words and the
  # bytes stands for a name of the case's own.
  inject_case() {
    local n=${#run_statuses[@]}
    add_run INJECT.COM "$1" "${2//P.TXT/P$n.TXT}" "$3" "${4//P.TXT/P$n.TXT}" "$5"
  }
  write_fault=$'roundrobin: cannot write \'D:\\P.TXT\': write fault\r\n'
  failure=$'general device failure\r\n'
  # A read on C: meets D:'s error: the read stands, D:'s next call fails.
  inject_case 3F51dD0Ap 'R.TXT D:\P.TXT' 1 "$rounds${write_fault}items 0003 $settled" -
  # Kept for the next call there, a write of no bytes: the empty roster's.
  inject_case 3F51dD0Ap 'EMPTY.TXT D:\P.TXT' 1 "${write_fault}items 0003 $settled" -
  # Only the first is kept; the call's own error is its own.
  inject_case 3F51dD0Ap,3F52dD0Cp 'R.TXT D:\P.TXT' 1 "$rounds${write_fault}items 0003 0003 $settled" -
  inject_case 3F51dD0Ap,4061dD0Cp 'R.TXT D:\P.TXT' 1 "${rounds}roundrobin: cannot write 'D:\\P.TXT': ${failure}items 0003 0003 $settled" -
  # So is DOS's own failure of it, and a full disk's short write: another
  # drive's error before it is no reason to write the rest again.
  inject_case 3F51dD0Ap,4061e05 'R.TXT D:\P.TXT' 1 "${rounds}roundrobin: cannot write 'D:\\P.TXT': access denied"$'\r\n'"items 0003 done $settled" -
  inject_case 3F51dE0Ap,4061s 'R.TXT D:\P.TXT' 1 "${rounds}roundrobin: cannot write 'D:\\P.TXT': disk full"$'\r\n'"items 0003 done $settled" -
  # Fail is an answer from DOS 3.10 on, or where the kernel's own version
  # (3306h) is over 3; otherwise the hook leaves the call, which fails.
  inject_case 30-1r0A030000,3301r33FF0000,3F51dD0Ap 'R.TXT D:\P.TXT' 1 "$rounds${write_fault}items done done 0003 $settled" -
  inject_case 30-1r00030000,3301r33FF0003,3F51dD0Ap 'R.TXT D:\P.TXT' 1 $'roundrobin: cannot read \'R.TXT\': write fault\r\nitems done done left resets 0002 closes 0010\r\n' -
  # A kernel that asks again: the 64th error of one call leaves it, which
  # then fails; the count starts again with each call.
  inject_case 3F51dD0Ap64 'R.TXT D:\P.TXT' 1 $'roundrobin: cannot read \'R.TXT\': write fault\r\nitems 0003 resets 0002 closes 0010\r\n' -
  inject_case 3F51dD0Ap40,3F52dD0Ap40 'R.TXT D:\P.TXT' 1 "$rounds${write_fault}items 0003 0003 $settled" -
  # A character device's error belongs to the call too.
  inject_case '4061d*0Ap' 'R.TXT D:\P.TXT' 1 "${rounds}roundrobin: cannot write 'D:\\P.TXT': write fault"$'\r\n'"items 0003 $settled" -
  # In a close, the hook answers Ignore, and the failure is the close's, or
  # C:'s next call's: standard output's flush.
  inject_case 3E61dD0Cp 'R.TXT D:\P.TXT' 1 "${rounds}roundrobin: cannot close 'D:\\P.TXT': ${failure}items 0000 $settled" -
  inject_case 3E61dC0Cp 'R.TXT D:\P.TXT' 1 "${rounds}roundrobin: cannot write standard output: ${failure}items 0000 $settled" linux
  # An open is no close, read or write: it fails with another drive's error,
  # and so does a call that DOS failed under Fail.
  inject_case 3D-1dD0Ap 'R.TXT D:\P.TXT' 1 $'roundrobin: cannot open \'R.TXT\': write fault\r\nitems 0003 resets 0002 closes 0010\r\n' -
  inject_case 3F51dD0Af 'R.TXT D:\P.TXT' 1 $'roundrobin: cannot read \'R.TXT\': write fault\r\nitems 0003 resets 0002 closes 0010\r\n' -
  # After the close, Fail again; E: has no file to fail on: the run stands.
  inject_case 4011dE0Ap 'R.TXT D:\P.TXT' 0 "${rounds}items 0003 $settled" linux
  # A write cut short where another drive's buffer failed goes on after 0Dh.
  inject_case 4061dE0As 'BIG.TXT P.TXT' 0 "$(for r in $(seq 1 31); do printf 'Round %d\r\n' "$r"; done)"$'\nitems 0003 resets 0003 closes 0011\r\n' linux
  # A break ends the run with 255 and the whole blocks handed over before
  # it; one at the end's last call is taken by the tool's hook, not the
  # parent's, and changes nothing.
  inject_case 4062i23 'BIG.TXT P.TXT' 255 $'Round 1\r\nRound 2\r\nitems done resets 0002 closes 0010\r\n' 128
  inject_case 4C-1i23 'R.TXT P.TXT' 0 "${rounds}items done resets 0000 closes 0002"$'\r\n' linux
  # A processor fault ends it with 1, silently, with the pairing file empty.
  inject_case 4061i00 'R.TXT P.TXT' 1 "${rounds}items done resets 0000 closes 0001"$'\r\n' 0
  inject_case 4061i3F 'R.TXT P.TXT' 1 "${rounds}items done resets 0000 closes 0001"$'\r\n' 0
  # A name DOS cannot tell (60h fails) may be any file: an existing pairing
  # file is not emptied. DOS 3.00 has 60h: an existing file of the same name
  # in another folder is another file, and is written.
  inject_case 60-1e03 'R.TXT X.TXT' 1 $'roundrobin: cannot create \'X.TXT\': it may be the file being read\r\nitems done resets 0000 closes 0002\r\n' -
  inject_case 30-1r00030000 'R.TXT SUB\R.TXT' 0 "${rounds}items done resets 0000 closes 0002"$'\r\n' -
  # Vectors another program moved during the run are put back.
  inject_case 3C-1v 'R.TXT P.TXT' 0 "${rounds}items done resets 0000 closes 0002"$'\r\n' linux
  run_dosbox
  if cmp -s "$dos/X.TXT" <(printf 'kept\r\n'); then verdict OK; else verdict "X.TXT was changed"; fi
  for n in "${!run_statuses[@]}"; do
    words=${run_words[$n]//D:\\/DRIVED/}
    case="INJECT ${run_arguments[$n]} ${run_words[$n]}"
    pairs=$(awk '{print $2}' <<<"$words")
    (cd "$lin" && rm -f "$pairs" && "$linux" $words >/dev/null 2>&1) || true
    if ! held_run "$n" "$case"; then
      :
    elif [ "${run_pairing[$n]}" = linux ] && ! cmp -s "$dos/$pairs" "$lin/$pairs"; then
      verdict "$case: $pairs differs from Linux's"
    elif [[ ${run_pairing[$n]} == [0-9]* ]] &&
      ! cmp -s "$dos/$pairs" <(head -c "${run_pairing[$n]}" "$lin/$pairs"); then
      verdict "$case: $pairs is not the first ${run_pairing[$n]} bytes of Linux's"
    else
      verdict OK
    fi
  done
  ;;
tails)
  # A tail that no shell gives, through TAILRUN: parts split at zero bytes,
  # and a count byte that says the tail ends sooner than its CR, or is over
  # the 127 bytes a tail holds. Each run as on Linux with the same words.
  printf 'A\r\nB\r\nC\r\nD\r\n' >"$dos/R.TXT"
  cp "$dos/R.TXT" "$lin/"
  tails=()
  tail_case() {  # tail_case COUNT TEXT 'LINUX WORDS'
    local n=${#tails[@]}
    tails+=("$1 $2")
    tail_words+=("$3")
    line "TAILRUN.COM $1 $2 > T$n.TXT"
    capture_status "TS$n.TXT"
  }
  tail_case - 'R.TXT#P1.TXT' 'R.TXT P1.TXT'
  tail_case - 'R.TXT#P2.TXT#TG' 'R.TXT P2.TXT TG'
  tail_case 5 'R.TXT P3.TXT' 'R.TXT'
  tail_case 128 'R.TXT*P4.TXT' 'R.TXT P4.TXT'
  tail_case 255 'R.TXT*P5.TXT' 'R.TXT P5.TXT'
  run_dosbox
  for n in "${!tails[@]}"; do
    status=0
    linux_with e "${tail_words[$n]}" "$work/linux$n" || status=$?
    pairs=P$((n + 1)).TXT
    if [ "$(status_number "TS$n.TXT")" != "$status" ]; then
      verdict "TAILRUN ${tails[$n]}: exit status $(status_number "TS$n.TXT"), $status on Linux"
    elif ! cmp -s "$dos/T$n.TXT" "$work/linux$n"; then
      verdict "TAILRUN ${tails[$n]}: got [$(tr -d '\r' <"$dos/T$n.TXT")], on Linux [$(tr -d '\r' <"$work/linux$n")]"
    elif ! same "$dos/$pairs" "$lin/$pairs"; then
      verdict "TAILRUN ${tails[$n]}: $pairs is not as on Linux"
    else
      verdict OK
    fi
  done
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
