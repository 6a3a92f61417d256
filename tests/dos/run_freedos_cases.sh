#!/usr/bin/env bash
# Runs the DOS edition on a real DOS kernel, where DOSBox only emulates one: a
# copy of a FreeDOS boot diskette in QEMU, booted once per group with the
# group's cases as its AUTOEXEC.BAT. The kernel raises INT 24h for a failing
# drive and INT 23h for the break key. The files are taken off the diskettes
# with mtools; the console, standard error included, goes to a serial log.
# Holds RROBIN.COM to the Linux build byte for byte, and checks that neither
# a device error nor the break key leaves the machine at a prompt.
#
# Usage: run_freedos_cases.sh GROUP IMAGE roundrobin PROGRAM.COM...
#   IMAGE: the FreeDOS boot diskette (1.44 MB), which is only read
# Exits 77, which CTest reports as skipped, when QEMU, mtools or the image is
# missing.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
mode=$1 image=$2 linux=$(realpath "$3")
shift 3

skip() {
  echo "$1: the DOS edition was not run on FreeDOS"
  exit 77
}
command -v qemu-system-i386 >/dev/null ||
  skip "qemu-system-i386 is not installed (apt-get install qemu-system-x86)"
command -v mcopy >/dev/null && command -v mformat >/dev/null ||
  skip "mtools is not installed (apt-get install mtools)"
[ -n "$image" ] || skip "no FreeDOS boot diskette was given (cmake -DROUNDROBIN_FREEDOS_IMAGE=FILE)"
[ -f "$image" ] || skip "the FreeDOS boot diskette '$image' is not there"

work=$(mktemp -d)
qemu=
trap '[ -z "$qemu" ] || kill "$qemu" 2>/dev/null || true; rm -rf "$work"' EXIT
dos=$work/dos
lin=$work/linux
mkdir -p "$dos" "$lin"
for program in "$@"; do cp "$program" "$dos/"; done
printf '\xb0\x00\xe6\xf4\xeb\xfe' >"$dos/QUIT.COM"  # out 0F4h ends QEMU (status 1)
batch=$work/cases.bat
: >"$batch"
drive=A
. "$here/dos_batch.sh"

log=$work/serial.log
monitor=$work/monitor
second=$work/b.img
dos_version=
limit=45  # seconds for a whole boot, which takes a few: then DOS waits or hangs

# A blank diskette for drive B, holding the given files.
blank_diskette() {
  mformat -C -f 1440 -i "$second" ::
  [ $# -eq 0 ] || mcopy -i "$second" "$@" ::/
}

# boot [QEMU OPTIONS FOR DRIVE B]: starts the machine on a copy of the
# diskette with the batch as its AUTOEXEC.BAT; finish_boot waits for its end.
boot() {
  {
    printf 'ECHO OFF\r\nCTTY AUX\r\n'
    cat "$batch"
    printf 'ECHO end of the batch\r\nQUIT.COM\r\n'
  } >"$dos/AUTOEXEC.BAT"
  cp "$image" "$work/a.img"
  chmod u+w "$work/a.img"
  if [ -n "$dos_version" ]; then  # the version the kernel gives programs
    mtype -i "$work/a.img" ::CONFIG.SYS >"$dos/CONFIG.SYS"
    printf 'VERSION=%s\r\n' "$dos_version" >>"$dos/CONFIG.SYS"
  fi
  mcopy -o -i "$work/a.img" "$dos"/* ::/
  mkfifo "$monitor.in" "$monitor.out"
  # Always a second drive: on a machine with one the kernel would ask for B:'s
  # diskette in A:. Key strokes come through the monitor.
  timeout -k 5 "$limit" qemu-system-i386 -display none -nic none -no-reboot -m 4 -boot a \
    -drive if=floppy,index=0,format=raw,file="$work/a.img" -drive if=floppy,index=1"${1:-}" \
    -device isa-debug-exit,iobase=0xf4,iosize=0x04 -serial file:"$log" \
    -monitor pipe:"$monitor" >"$work/qemu.out" 2>&1 &
  qemu=$!
}

show_console() { tr -d '\r' <"$log" 2>/dev/null | tail -n 20 | sed 's/^/  | /'; }

# Waits for QEMU to end, says how, and takes the files off drive A.
finish_boot() {
  local status=0
  wait "$qemu" || status=$?
  qemu=
  if [ "$status" -ne 1 ] || ! grep -q 'end of the batch' "$log"; then
    if grep -q 'Abort' "$log"; then
      verdict "DOS waits at its critical-error prompt; the console shows:"
    elif [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
      verdict "the batch did not reach its end in ${limit} s: DOS waits at a prompt or hangs; the console shows:"
    else
      verdict "QEMU ended with status $status before the end of the batch: $(cat "$work/qemu.out")"
    fi
    show_console
  fi
  mkdir "$work/back"
  mcopy -n -i "$work/a.img" '::*' "$work/back/"
  rm -rf "$dos"
  mv "$work/back" "$dos"
}

# wait_for TEXT: true once the console has shown TEXT; false when QEMU ends
# first or after the limit.
wait_for() {
  local tries=0
  until grep -qF "$1" "$log" 2>/dev/null; do
    kill -0 "$qemu" 2>/dev/null && [ $tries -lt $((limit * 20)) ] || return 1
    tries=$((tries + 1))
    sleep 0.05
  done
}

# Ctrl-C on the machine's keyboard.
type_break() { printf 'sendkey ctrl-c\n' >"$monitor.in"; }

no_message_shown() {
  if grep -q 'roundrobin:' "$log"; then
    verdict "a message was shown: $(grep 'roundrobin:' "$log" | tr -d '\r')"
  else
    verdict OK
  fi
}

# The interrupt vectors and the memory chain, saved before the first run and
# compared after each.
frames=()
save_frame() {
  line "VECTORS.COM S"
  line "MEMCHAIN.COM S"
}
check_frame() {  # check_frame 'WHAT RAN'
  local n=${#frames[@]}
  frames+=("$1")
  line "VECTORS.COM C > V$n.TXT"
  capture_status "VS$n.TXT"
  line "MEMCHAIN.COM C > MC$n.TXT"
  capture_status "MCS$n.TXT"
}
check_frames() {
  local n
  for n in "${!frames[@]}"; do
    if [ "$(status_in "VS$n.TXT")" != S0 ]; then
      verdict "vectors after ${frames[$n]}: $(tr -d '\r' 2>/dev/null <"$dos/V$n.TXT")"
    elif [ "$(status_in "MCS$n.TXT")" != S0 ]; then
      verdict "memory chain after ${frames[$n]}: $(tr -d '\r' 2>/dev/null <"$dos/MC$n.TXT")"
    else
      verdict OK
    fi
  done
}

# A run whose messages are caught with its standard output, through ERRTO1,
# and then the vectors and the memory chain.
runs=()
add_run() {  # add_run 'WORDS' STATUS EXPECTED-BYTES
  local n=${#runs[@]}
  runs+=("$1")
  printf '%s' "S$2" >"$work/status$n"
  printf '%s' "$3" >"$work/expected$n"
  line "ERRTO1.COM $1 > M$n.TXT"
  capture_status "MS$n.TXT"
  check_frame "'RROBIN $1'"
}
check_runs() {
  local n status
  for n in "${!runs[@]}"; do
    status=$(status_in "MS$n.TXT")
    if [ "$status" != "$(cat "$work/status$n")" ]; then
      verdict "'RROBIN ${runs[$n]}': exit status $status, not $(cat "$work/status$n")"
    elif ! cmp -s "$work/expected$n" "$dos/M$n.TXT"; then
      verdict "'RROBIN ${runs[$n]}': [$(tr -d '\r' 2>/dev/null <"$dos/M$n.TXT")], not [$(tr -d '\r' <"$work/expected$n")]"
    else
      verdict OK
    fi
  done
}

# Files compared with the Linux build's, which runs the same words there.
linux_run() {  # linux_run ROSTER PAIRINGS: the Linux build's pairing file
  (cd "$lin" && "$linux" "$1" "$2" >/dev/null 2>&1 </dev/null) || true
}
same_as_linux() {  # same_as_linux FILE-OFF-DOS LINUX-FILE WHAT
  if cmp -s "$1" "$lin/$2"; then verdict OK; else verdict "$3 differs from the Linux build's"; fi
}

roster=$'A\r\nB\r\nC\r\n'
rounds=$'Round 1\r\nRound 2\r\nRound 3\r\n'
# 32 long names: over 100 KB of pairings, enough for the kernel to write its
# buffers out during the run and for a break to land in the middle of it.
long_roster() {
  local i
  for i in $(seq 1 32); do printf 'P%d%0100d\r\n' "$i" 0; done
}

case $mode in
cases)
  save_frame
  add_case_table
  check_frame "the case table"
  boot
  finish_boot
  check_cases "$linux"
  check_frames
  ;;
memory)
  # RROBIN.COM in a block too small for it, and in one that holds it, among
  # the kernel's own memory blocks; then a clean, a failed and a refused run.
  printf 'A\r\nB\r\nC\r\nD\r\n' >"$dos/R.TXT"
  cp "$dos/R.TXT" "$lin/R.TXT"
  linux_run R.TXT P.TXT
  names 32 >"$dos/R32.TXT"
  cp "$dos/R32.TXT" "$lin/R32.TXT"
  linux_run R32.TXT P32.TXT
  names 40 >"$dos/BIG.TXT"
  save_frame
  line "SMALLBLK.COM 400 R.TXT P1.TXT > SB1.TXT"
  capture_status SBS1.TXT
  line "SMALLBLK.COM 700 R32.TXT P2.TXT > SB2.TXT"
  capture_status SBS2.TXT
  check_frame "RROBIN.COM in a small block"
  for words in "R.TXT P3.TXT" "NOPE.TXT P4.TXT" "BIG.TXT P5.TXT"; do
    line "RROBIN.COM $words > NUL"
    check_frame "'RROBIN $words'"
  done
  boot
  finish_boot
  check_small_blocks
  check_frames
  ;;
writeprotected | writeprotected-3.10)
  # Creating on a write-protected diskette makes the kernel raise INT 24h;
  # the run says so and ends with 1. The roster's handle on that drive is
  # closed as the process ends, under the shell's own handler, and the shell
  # reads the drive again: neither may meet a prompt. Also where the kernel
  # gives 3.10 as its version, the first that takes Fail for an answer.
  [ "$mode" = writeprotected ] || dos_version=${mode#writeprotected-}
  printf '%s' "$roster" >"$work/R.TXT"
  printf '%s' "$roster" >"$dos/R.TXT"
  cp "$dos/R.TXT" "$lin/R.TXT"
  blank_diskette "$work/R.TXT"
  save_frame
  add_run 'B:\R.TXT B:\P1.TXT' 1 $'roundrobin: cannot create \'B:\\P1.TXT\': write-protected medium\r\n'
  line 'TYPE B:\R.TXT > T1.TXT'
  add_run 'R.TXT B:\P2.TXT' 1 $'roundrobin: cannot create \'B:\\P2.TXT\': write-protected medium\r\n'
  line 'TYPE B:\R.TXT > T2.TXT'
  add_run 'B:\R.TXT P3.TXT' 0 "$rounds"  # reading it is no error
  linux_run R.TXT P3.TXT
  boot ",format=raw,file=$second,readonly=on"
  finish_boot
  check_runs
  for n in 1 2; do same_as_linux "$dos/T$n.TXT" R.TXT "the next command's copy of B:\\R.TXT (T$n.TXT)"; done
  same_as_linux "$dos/P3.TXT" P3.TXT "P3.TXT"
  check_frames
  ;;
nodisk | nodisk-3.00)
  # A drive with no diskette: the kernel raises INT 24h (general failure)
  # for the roster's open and for the pairing file's create. Also where the
  # kernel gives 3.00, which takes no Fail: the hook leaves the call itself.
  [ "$mode" = nodisk ] || dos_version=${mode#nodisk-}
  printf '%s' "$roster" >"$dos/R.TXT"
  save_frame
  add_run 'B:\R.TXT P1.TXT' 1 $'roundrobin: cannot open \'B:\\R.TXT\': general device failure\r\n'
  add_run 'R.TXT B:\P2.TXT' 1 $'roundrobin: cannot create \'B:\\P2.TXT\': general device failure\r\n'
  line 'ECHO next> T.TXT'
  boot
  finish_boot
  check_runs
  if [ "$(tr -d '\r\n' <"$dos/T.TXT" 2>/dev/null)" = next ]; then verdict OK; else
    verdict "the command after the runs did not run"
  fi
  check_frames
  ;;
writefault)
  # A diskette whose data sectors fail every write (QEMU's blkdebug): the
  # pairing file is created, and the kernel raises INT 24h when it writes
  # the file's first sectors out, in the middle of the run.
  long_roster >"$dos/L.TXT"
  blank_diskette
  rules=$work/faults.conf
  for sector in $(seq 33 80); do  # the first clusters of a blank diskette
    printf '[inject-error]\nevent = "pwritev"\nerrno = "5"\nsector = "%d"\n' "$sector"
  done >"$rules"
  save_frame
  line 'ERRTO1.COM L.TXT B:\P.TXT > M.TXT'
  capture_status MS.TXT
  check_frame "'RROBIN L.TXT B:\\P.TXT'"
  line 'DIR B: > D.TXT'
  boot ",format=raw,file=blkdebug:$rules:$second"
  finish_boot
  message=$'roundrobin: cannot write \'B:\\P.TXT\': general device failure\r\n'
  if [ "$(status_in MS.TXT)" != S1 ]; then
    verdict "'RROBIN L.TXT B:\\P.TXT': exit status $(status_in MS.TXT), not S1"
  elif [ "$(tail -n 1 "$dos/M.TXT" 2>/dev/null)" != "${message%$'\n'}" ]; then
    verdict "'RROBIN L.TXT B:\\P.TXT': [$(tr -d '\r' 2>/dev/null <"$dos/M.TXT")] does not end with the message"
  else
    verdict OK
  fi
  if grep -q 'P        TXT' "$dos/D.TXT" 2>/dev/null; then verdict OK; else
    verdict "the next command's listing of B: does not show P.TXT: [$(tr -d '\r' 2>/dev/null <"$dos/D.TXT")]"
  fi
  check_frames
  ;;
break)
  # Ctrl-C typed while the roster is read from the console, and while a long
  # run writes to a diskette that QEMU slows down: the kernel raises INT 23h,
  # and the run ends with 255, silently. A disk file keeps the whole
  # 128-byte blocks handed to DOS before the break, and nothing else.
  long_roster >"$dos/L.TXT"
  cp "$dos/L.TXT" "$lin/L.TXT"
  linux_run L.TXT P2.TXT
  blank_diskette
  save_frame
  line "ECHO reading the roster from the console"
  line "RROBIN.COM CON P1.TXT > O1.TXT"
  capture_status S1.TXT
  check_frame "a break while 'RROBIN CON P1.TXT' reads"
  line 'RROBIN.COM L.TXT B:\P2.TXT'
  capture_status S2.TXT
  check_frame "a break while 'RROBIN L.TXT B:\\P2.TXT' writes"
  boot ",format=raw,file=$second,throttling.iops-total=100"
  # The run waits for a line from the console well within a second.
  wait_for "reading the roster" && sleep 1 && type_break || true
  # A round is a few hundred milliseconds at this pace, 31 rounds in all.
  wait_for "Round 3" && type_break || true
  finish_boot
  for n in 1 2; do
    if [ "$(status_in "S$n.TXT")" = S255 ]; then verdict OK; else
      verdict "run $n after the break: exit status $(status_in "S$n.TXT"), not S255"
    fi
  done
  if [ -e "$dos/P1.TXT" ] && [ ! -s "$dos/P1.TXT" ] && [ ! -s "$dos/O1.TXT" ]; then verdict OK; else
    verdict "a break while the roster was read left pairing or progress lines"
  fi
  mcopy -i "$second" '::P2.TXT' "$work/P2.TXT" 2>/dev/null || true
  kept=$(stat -c %s "$work/P2.TXT" 2>/dev/null || echo 0)
  if [ "$kept" -eq 0 ] || [ $((kept % 128)) -ne 0 ] || [ "$kept" -ge "$(stat -c %s "$lin/P2.TXT")" ] ||
    ! cmp -s "$work/P2.TXT" <(head -c "$kept" "$lin/P2.TXT"); then
    verdict "after a break in the middle of the run, B:\\P2.TXT holds $kept bytes, not whole blocks of the Linux build's schedule"
  else
    verdict OK
  fi
  no_message_shown
  check_frames
  ;;
esac

summary
