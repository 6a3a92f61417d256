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
map=${1%.COM}.map  # RROBIN.COM's symbols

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
  rm -f "$monitor.in" "$monitor.out"
  mkfifo "$monitor.in" "$monitor.out"
  # Always a second drive: on a machine with one the kernel would ask for B:'s
  # diskette in A:. Key strokes come through the monitor; with console_input
  # set, what is typed on the console (AUX) through $work/console.in.
  local serial=(-serial file:"$log")
  if [ -n "${console_input:-}" ]; then
    rm -f "$work/console.in" "$work/console.out"
    mkfifo "$work/console.in" "$work/console.out"
    serial=(-chardev pipe,id=aux,path="$work/console",logfile="$log" -serial chardev:aux)
    cat "$work/console.out" >/dev/null &
  fi
  timeout -k 5 "$limit" qemu-system-i386 -display none -nic none -no-reboot -m 4 -boot a \
    -drive if=floppy,index=0,format=raw,file="$work/a.img" -drive if=floppy,index=1"${1:-}" \
    -device isa-debug-exit,iobase=0xf4,iosize=0x04 "${serial[@]}" \
    -monitor pipe:"$monitor" >"$work/qemu.out" 2>&1 &
  qemu=$!
}

show_console() { { tr -d '\r' <"$log" 2>/dev/null; echo; } | tail -n 20 | sed 's/^/  | /'; }

# Waits for QEMU to end, says how, and takes the files off drive A.
finish_boot() {
  local status=0
  wait "$qemu" || status=$?
  qemu=
  if [ "$status" -ne 1 ] || ! grep -q 'end of the batch' "$log"; then
    if grep -q 'A)bort\|Abort' "$log"; then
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

# The machine's monitor, asked while it runs. An answer is read up to the
# line of the 'info version' sent after it, so that none is left for the next
# question; it is the first line that matches a pattern.
trap '' PIPE  # a monitor whose machine has ended fails the write, not the script
monitor_open() { exec {monitor_in}>"$monitor.in" {monitor_out}<>"$monitor.out"; }
ask() {  # ask COMMAND PATTERN
  local reply found=
  printf '%s\ninfo version\n' "$1" >&"$monitor_in" 2>/dev/null || return 1
  while IFS= read -r -t 2 reply <&"$monitor_out"; do
    reply=${reply//$'\r'/}
    if [[ $reply =~ ^[0-9]+\.[0-9]+\.[0-9]+ ]]; then break; fi
    if [ -z "$found" ] && [[ $reply =~ $2 ]]; then found=$reply; fi
  done
  [ -n "$found" ] && printf '%s\n' "$found"
}

# The handler INT 23h points at, as SEGMENT:OFFSET, read from the machine's memory.
break_vector() {
  local words
  words=$(ask 'xp /2hx 0x8c' '^0+8c: ') || return 1
  words=${words#*: }
  printf '%s:%s\n' "${words#* }" "${words% *}"
}
# Whether INT 23h points at RROBIN.COM's break hook: its hooks are in.
hook_offset=$(awk '$2 == "breakEntry" {print substr($1, length($1) - 3)}' "$map" 2>/dev/null || true)
hooked() { [[ $(break_vector) == *:0x$hook_offset ]]; }
unhooked() { ! hooked; }
# Whether the kernel has written the given sector of B:'s diskette, counted
# from the data area's start (sector 33 of a blank 1.44 MB diskette, where a
# file's clusters begin): QEMU writes the image file as the machine writes.
written_on_b() {  # written_on_b SECTOR
  [ -n "$(dd if="$second" bs=512 skip=$((33 + $1)) count=1 2>/dev/null | tr -d '\0')" ]
}
# poll_until COMMAND...: true once COMMAND succeeds; false when QEMU ends first.
poll_until() {
  until "$@"; do
    kill -0 "$qemu" 2>/dev/null || return 1
    sleep 0.02
  done
}

# answer_prompts KEY: until QEMU ends, types KEY on the console (which
# console_input opens) once for each critical-error prompt it shows; prompts
# is then how many it showed.
answer_prompts() {
  local console shown
  prompts=0
  exec {console}<>"$work/console.in"
  while kill -0 "$qemu" 2>/dev/null; do
    shown=$(tr -d '\r' <"$log" 2>/dev/null | grep -c 'ail?' || true)
    if [ "$shown" -gt "$prompts" ]; then
      printf '%s' "$1" >&"$console"
      prompts=$shown
    fi
    sleep 0.05
  done
  exec {console}>&-
}

# check_went_on WHAT: the batch went on after the run (N.TXT holds "next"),
# and FILETAB found DOS's file table as before it (FCS.TXT).
check_went_on() {
  if [ "$(tr -d '\r\n' <"$dos/N.TXT" 2>/dev/null)" = next ]; then verdict OK; else
    verdict "$1: the command after the run did not run"
  fi
  if [ "$(status_in FCS.TXT)" = S0 ]; then verdict OK; else
    verdict "$1: DOS's file table: $(tr -d '\r' <"$dos/FC.TXT" 2>/dev/null | tr '\n' ' ')"
  fi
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
writeprotected | writeprotected-*)
  # Creating on a write-protected diskette makes the kernel raise INT 24h;
  # the run says so and ends with 1. The roster's handle on that drive is
  # closed as the process ends, under the shell's own handler, and the shell
  # reads the drive again: neither may meet a prompt. Also where the kernel
  # gives 3.10 or 3.30 as its version, which take Fail for an answer, and
  # 3.00 and 2.11, which do not, where FreeDOS's own version says that it
  # does: DOS's file table has every entry back after each run.
  [ "$mode" = writeprotected ] || dos_version=${mode#writeprotected-}
  printf '%s' "$roster" >"$work/R.TXT"
  printf '%s' "$roster" >"$dos/R.TXT"
  cp "$dos/R.TXT" "$lin/R.TXT"
  blank_diskette "$work/R.TXT"
  save_frame
  line 'FILETAB.COM S > FS.TXT'
  add_run 'B:\R.TXT B:\P1.TXT' 1 $'roundrobin: cannot create \'B:\\P1.TXT\': write-protected medium\r\n'
  line 'TYPE B:\R.TXT > T1.TXT'
  add_run 'R.TXT B:\P2.TXT' 1 $'roundrobin: cannot create \'B:\\P2.TXT\': write-protected medium\r\n'
  line 'TYPE B:\R.TXT > T2.TXT'
  add_run 'B:\R.TXT P3.TXT' 0 "$rounds"  # reading it is no error
  linux_run R.TXT P3.TXT
  for n in 4 5 6 7 8; do line "RROBIN.COM B:\R.TXT B:\P$n.TXT > NUL"; done
  line 'FILETAB.COM C > FC.TXT'
  capture_status FCS.TXT
  boot ",format=raw,file=$second,readonly=on"
  finish_boot
  check_runs
  if [ "$(status_in FCS.TXT)" = S0 ]; then verdict OK; else
    verdict "DOS's file table after seven creates refused: $(tr -d '\r' <"$dos/FC.TXT" 2>/dev/null | tr '\n' ' ')"
  fi
  for n in 1 2; do same_as_linux "$dos/T$n.TXT" R.TXT "the next command's copy of B:\\R.TXT (T$n.TXT)"; done
  same_as_linux "$dos/P3.TXT" P3.TXT "P3.TXT"
  check_frames
  ;;
nodisk | nodisk-3.00)
  # A drive with no diskette: the kernel raises INT 24h (general failure)
  # for the roster's open and for the pairing file's create; so does a
  # serial port with no hardware for a write. Also where the kernel gives
  # programs 3.00, which takes no Fail: FreeDOS's own version (3306h) says
  # that it does.
  [ "$mode" = nodisk ] || dos_version=${mode#nodisk-}
  printf '%s' "$roster" >"$dos/R.TXT"
  save_frame
  add_run 'B:\R.TXT P1.TXT' 1 $'roundrobin: cannot open \'B:\\R.TXT\': general device failure\r\n'
  add_run 'R.TXT B:\P2.TXT' 1 $'roundrobin: cannot create \'B:\\P2.TXT\': general device failure\r\n'
  # A serial port that the machine lacks (QEMU gives it COM1 alone): the
  # kernel's driver fails the first write with device error 10h.
  for port in COM2 COM3 COM4; do
    add_run "R.TXT $port" 1 $'Round 1\r\nroundrobin: cannot write \''$port$'\': device not present\r\n'
  done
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
  # 128-byte blocks handed to DOS before the break, and nothing else. Each
  # key is typed once INT 23h points at the tool's hook, and no standard
  # output is the console: a key that comes while the kernel writes to AUX
  # (the console here) sends the kernel's own break handling round until its
  # stack is gone, with any program.
  long_roster >"$dos/L.TXT"
  cp "$dos/L.TXT" "$lin/L.TXT"
  (cd "$lin" && "$linux" L.TXT P2.TXT >O2.TXT 2>/dev/null </dev/null) || true
  blank_diskette
  some_written() { written_on_b 8; }
  save_frame
  line "RROBIN.COM CON P1.TXT > O1.TXT"
  capture_status S1.TXT
  check_frame "a break while 'RROBIN CON P1.TXT' reads"
  line 'BREAK ON'  # the key is looked for at every call, not only the console's
  line 'RROBIN.COM L.TXT B:\P2.TXT > O2.TXT'
  capture_status S2.TXT
  check_frame "a break while 'RROBIN L.TXT B:\\P2.TXT' writes"
  boot ",format=raw,file=$second,throttling.iops-total=100"
  monitor_open
  # Run 1 waits for a line from the console; run 2 writes for some seconds.
  poll_until hooked && type_break && poll_until unhooked || true
  poll_until hooked && poll_until some_written && type_break || true
  finish_boot
  for n in 1 2; do
    if [ "$(status_in "S$n.TXT")" = S255 ]; then verdict OK; else
      verdict "run $n after the break: exit status $(status_in "S$n.TXT"), not S255"
    fi
  done
  # The pairing file is opened only once the roster has been read whole.
  if [ ! -e "$dos/P1.TXT" ] && [ ! -s "$dos/O1.TXT" ]; then verdict OK; else
    verdict "a break while the roster was read left a pairing file or progress lines"
  fi
  mcopy -i "$second" '::P2.TXT' "$work/P2.TXT" 2>/dev/null || true
  kept=$(stat -c %s "$work/P2.TXT" 2>/dev/null || echo 0)
  if [ "$kept" -eq 0 ] || [ $((kept % 128)) -ne 0 ] || [ "$kept" -ge "$(stat -c %s "$lin/P2.TXT")" ] ||
    ! cmp -s "$work/P2.TXT" <(head -c "$kept" "$lin/P2.TXT"); then
    verdict "after a break in the middle of the run, B:\\P2.TXT holds $kept bytes, not whole blocks of the Linux build's schedule"
  else
    verdict OK
  fi
  # Standard output, a file, gets the progress lines up to the break, whole.
  shown=$(stat -c %s "$dos/O2.TXT" 2>/dev/null || echo 0)
  if [ "$shown" -gt 0 ] && [ "$shown" -lt "$(stat -c %s "$lin/O2.TXT")" ] &&
    cmp -s "$dos/O2.TXT" <(head -c "$shown" "$lin/O2.TXT") && [ "$(tail -c 1 "$dos/O2.TXT" | od -An -tx1)" = ' 0a' ]; then
    verdict OK
  else
    verdict "after a break in the middle of the run, its standard output holds [$(tr -d '\r' <"$dos/O2.TXT" 2>/dev/null | tr '\n' ' ')]"
  fi
  no_message_shown
  check_frames
  ;;
breaks)
  # A break that keeps coming, as a held key gives: a Ctrl-C waits at each of
  # the next K calls from the run's first write on (RUNWITH's option k), for
  # K from 1 to 40, so that breaks come during the end the first one began
  # (about 50 calls), in its closes and as its vectors go back. Each
  # run ends with 255, with every vector and the memory chain as before;
  # none outruns the stack, which 17 breaks did when each began the end
  # again.
  printf 'A\r\nB\r\nC\r\nD\r\n' >"$dos/R.TXT"
  line 'BREAK ON'  # the break key is looked for at every call, not only the console's
  save_frame
  counts="1 2 3 4 6 8 12 16 17 20 25 30 35 40"
  for k in $counts; do
    line "RUNWITH.COM k $k R.TXT P.TXT > NUL"
    capture_status "K$k.TXT"
    check_frame "$k breaks"
  done
  boot
  finish_boot
  for k in $counts; do
    if [ "$(status_in "K$k.TXT")" = S255 ]; then verdict OK; else
      verdict "$k breaks: exit status $(status_in "K$k.TXT"), not S255"
    fi
  done
  check_frames
  ;;
names | names-*)
  # Before 3.0 DOS gives no file's full name, and the tool tells a file by
  # its name's last part as DOS stores it: cut to 8 and 3 bytes, a trailing
  # dot dropped. Each pairing file below is the roster for DOS, which opens
  # it: the run refuses it, with 1, and the roster keeps every byte. A byte
  # of 80h and above DOS upper-cases by its country's table (84h as 8Eh), so
  # there the tool cannot tell, and refuses what may be the roster. Also at
  # FreeDOS's own version, where DOS gives the full name.
  [ "$mode" = names ] || dos_version=${mode#names-}
  for name in LONGNAME.TXT R.TXT R5; do printf '%s' "$roster" >"$dos/$name"; done
  save_frame
  line $'COPY R.TXT \x84.TXT > NUL'
  same=$'\': it is the file being read\r\n'
  add_run 'LONGNAME.TXT LONGNAME1.TXT' 1 "roundrobin: cannot create 'LONGNAME1.TXT$same"
  add_run 'R.TXT R.TXTX' 1 "roundrobin: cannot create 'R.TXTX$same"
  add_run 'R5 R5.' 1 "roundrobin: cannot create 'R5.$same"
  if [ -n "$dos_version" ]; then
    add_run $'\x84.TXT \x8e.TXT' 1 $'roundrobin: cannot create \'\x8e.TXT\': it may be the file being read\r\n'
  else
    add_run $'\x84.TXT \x8e.TXT' 1 $'roundrobin: cannot create \'\x8e.TXT\': it is the file being read\r\n'
  fi
  line $'TYPE \x84.TXT > T.TXT'
  boot
  finish_boot
  check_runs
  for name in LONGNAME.TXT R.TXT R5 T.TXT; do
    if cmp -s "$dos/$name" <(printf '%s' "$roster"); then verdict OK; else
      verdict "the roster $name does not hold what it held: [$(tr -d '\r' <"$dos/$name" 2>/dev/null | tr '\n' ' ')]"
    fi
  done
  check_frames
  ;;
stdout | stdout-*)
  # Standard output redirected to drive B, which QEMU makes read-only once
  # the run's hooks are in, with the pairing file on B: as well, and on A:.
  # What the run wrote there is the run's to hand over: it meets the
  # failure, says so and ends with 1, never with 0 and its bytes lost in
  # DOS's buffers. The handle is the shell's to close: FreeDOS writes the
  # file's directory entry as it closes it, and asks under the shell's
  # handler, after the run's message, about that alone; the console answers
  # Ignore, and the batch goes on with DOS's file table as before. Also
  # where the kernel gives programs 2.11 or 3.00, which have no commit call
  # of their own.
  [ "$mode" = stdout ] || dos_version=${mode#stdout-}
  for i in $(seq 1 16); do printf 'P%d%0100d\r\n' "$i" 0; done >"$dos/L.TXT"
  reasons='(write-protected medium|device not ready|general device failure|invalid disk change|write fault|sector not found)'
  console_input=1
  for pairs in 'B:\P.TXT' P.TXT; do
    : >"$batch"
    frames=()
    rm -f "$dos"/MS.TXT "$dos"/N.TXT "$dos"/F*.TXT
    save_frame
    line 'FILETAB.COM S > FS.TXT'
    line "RROBIN.COM L.TXT $pairs > B:\O.TXT"
    capture_status MS.TXT
    line 'ECHO next> N.TXT'
    what="'RROBIN L.TXT $pairs > B:\O.TXT' with B: made read-only"
    check_frame "$what"
    line 'FILETAB.COM C > FC.TXT'
    capture_status FCS.TXT
    blank_diskette
    boot ",format=raw,file=$second"
    monitor_open
    if poll_until hooked; then
      ask "change floppy1 $second raw read-only" x >/dev/null || true
    else
      verdict "$what: the run's hooks were never seen"
    fi
    answer_prompts I
    finish_boot
    if [ "$pairs" = P.TXT ]; then
      message="^roundrobin: cannot write standard output: $reasons\$"
    else
      message="^roundrobin: cannot (create|write|close) 'B:\\\\P\\.TXT': $reasons\$"
    fi
    tr -d '\r' <"$log" >"$work/console.txt"
    shown=$(grep '^roundrobin:' "$work/console.txt" || true)
    said=$(grep -n -m 1 '^roundrobin:' "$work/console.txt" | cut -d: -f1 || true)
    asked=$(grep -n -m 1 'ail?' "$work/console.txt" | cut -d: -f1 || true)
    if [ "$(status_in MS.TXT)" != S1 ] || [[ ! $shown =~ $message ]]; then
      verdict "$what: exit status $(status_in MS.TXT), and [$shown] is not the tool's message"
    elif [ -n "$asked" ] && [ "$asked" -lt "$said" ]; then
      verdict "$what: DOS asked before the run's message"
    else
      verdict OK
    fi
    check_went_on "$what"
    # The shell's close asks about the drive's DOS area, twice, no more:
    # left in DOS's buffers, the run's own bytes were asked about too.
    if [ "$prompts" -le 2 ]; then verdict OK; else
      verdict "$what: the shell asked $prompts times, beyond its own close's DOS area"
    fi
    check_frames
  done
  ;;
drivefault-*)
  # Drive B fails in the middle of a run that writes B:\P.TXT: QEMU ejects
  # its diskette, or changes it for the same image made read-only, at one
  # moment of the run in each boot: once the tool's hooks are in, once 4 KB
  # of the pairing file are on the diskette, once the run has ended, and
  # 30 ms after a break typed while it writes. A fault in the run ends it
  # with the message for B:\P.TXT and 1, the progress lines on A: whole up
  # to there (the kernel writes B:'s buffers out during A:'s calls too); one
  # after it finds the whole file written; a break ends with 255. Then the
  # next command runs, with DOS's file table, the vectors and the memory
  # chain as before. Also where the kernel gives programs a version that
  # takes no Fail (drivefault-eject-3.00), but is one that does.
  fault=${mode#drivefault-}
  [ "$fault" = "${fault%-*}" ] || dos_version=${fault#*-}
  fault=${fault%-*}
  for i in $(seq 1 16); do printf 'P%d%0100d\r\n' "$i" 0; done >"$dos/L.TXT"
  cp "$dos/L.TXT" "$lin/L.TXT"
  (cd "$lin" && "$linux" L.TXT P.TXT >O.TXT 2>/dev/null </dev/null)
  reasons='(write-protected medium|device not ready|general device failure|invalid disk change|write fault|read fault|sector not found|seek error|data error)'
  message="^roundrobin: cannot (create|write|close) 'B:\\\\P\\.TXT': $reasons\$"
  some_written() { written_on_b 8; }
  for moment in start during after break; do
    : >"$batch"
    frames=()
    rm -f "$dos"/M.TXT "$dos"/MS.TXT "$dos"/N.TXT "$dos"/F*.TXT
    line 'BREAK ON'  # the break key is looked for at every call, not only the console's
    save_frame
    line 'FILETAB.COM S > FS.TXT'
    line 'ERRTO1.COM L.TXT B:\P.TXT > M.TXT'
    capture_status MS.TXT
    line 'ECHO next> N.TXT'
    check_frame "a run with B: failing ($fault, $moment)"
    line 'FILETAB.COM C > FC.TXT'
    capture_status FCS.TXT
    blank_diskette
    boot ",format=raw,file=$second,throttling.iops-total=100"
    monitor_open
    what="with B: failing ($fault, $moment${dos_version:+, version $dos_version})"
    if ! poll_until hooked; then
      verdict "$what: the run's hooks were never seen"
    else
      case $moment in
      during) poll_until some_written || true ;;
      after) poll_until unhooked || true ;;
      break) poll_until some_written && type_break && sleep 0.03 || true ;;
      esac
      if [ "$fault" = eject ]; then
        ask 'eject -f floppy1' x >/dev/null || true
      else
        ask "change floppy1 $second raw read-only" x >/dev/null || true
      fi
    fi
    finish_boot
    status=$(status_in MS.TXT)
    tr -d '\r' <"$dos/M.TXT" >"$work/M.TXT" 2>/dev/null || : >"$work/M.TXT"
    last=$(tail -n 1 "$work/M.TXT")
    progress=$work/M.TXT
    if [ "$moment" != after ] && [ "$moment" != break ]; then
      progress=$work/progress
      head -n -1 "$work/M.TXT" >"$progress"
    fi
    mcopy -o -i "$second" '::P.TXT' "$work/P.TXT" 2>/dev/null || rm -f "$work/P.TXT"
    # 4 KB on B: means the third round had begun: its two first progress
    # lines, at least, were handed to standard output before any fault.
    if ! cmp -s "$progress" <(tr -d '\r' <"$lin/O.TXT" | head -c "$(stat -c %s "$progress")") ||
      { [[ $moment == during || $moment == break ]] && [ "$(grep -c '^Round' "$progress")" -lt 2 ]; }; then
      verdict "$what: standard output's progress lines were cut: [$(tr '\n' ' ' <"$work/M.TXT")]"
    elif [ "$moment" = after ] && { [ "$status" != S0 ] || ! cmp -s "$work/P.TXT" "$lin/P.TXT" ||
      ! cmp -s "$work/M.TXT" <(tr -d '\r' <"$lin/O.TXT"); }; then
      verdict "$what: exit status $status, or B:\\P.TXT or the progress lines not whole"
    elif [ "$moment" = break ] && [ "$status" != S255 ]; then
      verdict "$what: exit status $status, not S255 [$(tr '\n' ' ' <"$work/M.TXT")]"
    elif [ "$moment" != after ] && [ "$moment" != break ] && { [ "$status" != S1 ] || [[ ! $last =~ $message ]]; }; then
      verdict "$what: exit status $status, and [$last] is not the tool's message"
    else
      verdict OK
    fi
    check_went_on "$what"
    check_frames
  done
  ;;
esac

summary
