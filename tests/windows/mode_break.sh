# The break: Wine turns a SIGINT sent to the process into the console's Ctrl-C
# event, which the program's handler gets on a thread of its own. Each run is
# broken where it waits for a pipe; it must end with 255 and no message, soon.
dir=$work/break
mkdir -p "$dir"
for i in $(seq 1 32); do printf '%0255d\r\n' "$i"; done >"$dir/LONG.TXT"
(cd "$dir" && "$linux" LONG.TXT WHOLE.TXT >WHOLE.OUT && "$linux" LONG.TXT >WHOLE.STDOUT)

pid=
stop_left_over() { if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; fi; }
trap 'stop_left_over; cleanup' EXIT

# start INPUT OUTPUT ARGUMENT...: starts roundrobin.exe in the folder, in the
# background, with standard error to ERR.
start() {
  local input=$1 output=$2
  shift 2
  (cd "$dir" && exec wine "$bin/roundrobin.exe" "$@" <"$input" >"$output" 2>ERR) &
  pid=$!
}

# The bytes waiting in the pipe open on descriptor FD (FIONREAD).
queued() {
  perl -e 'my $n = pack("i", 0); ioctl(STDIN, 0x541B, $n) or exit 1; print unpack("i", $n)' <&"$1"
}

# settle FD empty|full: waits until the pipe on FD has stayed empty (the
# program waits to read) or filled (it waits to write) for a quarter second.
settle() {
  local fd=$1 want=$2 last=-1 now same=0
  for _ in $(seq 1 300); do
    now=$(queued "$fd")
    if [ "$now" = "$last" ] && [ "$want" = "$( ((now == 0)) && echo empty || echo full)" ]; then
      same=$((same + 1))
      [ "$same" -ge 5 ] && return 0
    else
      same=0
    fi
    last=$now
    sleep 0.05
  done
  echo "the pipe did not settle $want: $now bytes"
}

# Sends the break and waits up to ten seconds for the end: $status, $ms.
break_run() {
  local began ended
  began=$(date +%s%N)
  kill -INT "$pid"
  for _ in $(seq 1 1000); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
  done
  ended=$(date +%s%N)
  ms=$(((ended - began) / 1000000))
  if kill -0 "$pid" 2>/dev/null; then
    stop_left_over
    status=timeout
  else
    set +e
    wait "$pid"
    status=$?
    set -e
  fi
  pid=
}

# The run ended as a break ends it: 255, nothing on standard error, within a
# second and some room for a loaded machine.
ended_by_break() {
  local name=$1
  echo "$name: ended $ms ms after the break"
  expect_status "$name" 255 || { cat -v "$dir/ERR" | head -20; return 1; }
  expect_bytes "$name" "standard error" "" "$dir/ERR" || return 1
  if [ "$ms" -ge 3000 ]; then
    verdict "$name: the run ended $ms ms after the break"
    return 1
  fi
}

# holds_start NAME FILE LEAST: FILE holds the start of the schedule on standard
# output, at least LEAST bytes of it and not the whole.
holds_start() {
  local got
  got=$(stat -c %s "$2")
  if [ "$got" -lt "$3" ] || ! cmp -s -n "$got" "$2" "$dir/WHOLE.STDOUT" ||
    [ "$got" -ge "$(stat -c %s "$dir/WHOLE.STDOUT")" ]; then
    verdict "$1: it got $got bytes, not the start of the schedule"
  else
    verdict OK
  fi
}

# whole_blocks NAME FD: the pipe on FD got whole blocks of the schedule in the
# pairing file, and some; it says so when not.
whole_blocks() {
  timeout 0.5 cat <&"$2" >"$dir/PAIRS.GOT" || true
  local got
  got=$(stat -c %s "$dir/PAIRS.GOT")
  if [ $((got % 128)) != 0 ] || [ "$got" = 0 ] || ! cmp -s -n "$got" "$dir/PAIRS.GOT" "$dir/WHOLE.TXT"; then
    verdict "$1: it got $got bytes, not whole blocks of the schedule"
    return 1
  fi
}

# Fills the pipe open on descriptor FD until not one byte more fits.
fill() {
  perl -e 'use Fcntl; fcntl(STDOUT, F_SETFL, fcntl(STDOUT, F_GETFL, 0) | O_NONBLOCK);
    for my $size (4096, 1) { 1 while (syswrite(STDOUT, "x" x $size) // 0) > 0 }' >&"$1"
}

# Sends a pipe 128 KB of one long line: the program has read at least half of
# it when this returns, so it is running, with its handler in place.
feed_long_line() {
  head -c 131072 /dev/zero | tr '\0' x | timeout 60 cat >"$1"
}

# The roster is a pipe that stays open: the read waits for more.
mkfifo "$dir/roster"
exec 3<>"$dir/roster"  # a writer that stays, so the read never finds the end
printf 'kept\r\n' >"$dir/A.TXT"  # opened only once the roster is read whole
start /dev/null OUT roster A.TXT
feed_long_line "$dir/roster"
settle 3 empty
break_run
if ended_by_break "the roster a pipe that stays open"; then
  if expect_bytes "the roster a pipe" "standard output" "" "$dir/OUT" &&
    expect_bytes "the roster a pipe" "A.TXT" $'kept\r\n' "$dir/A.TXT"; then verdict OK; fi
fi
exec 3>&-

# The same with the roster on standard input, and no words.
mkfifo "$dir/input"
exec 3<>"$dir/input"
start input OUT
feed_long_line "$dir/input"
settle 3 empty
break_run
if ended_by_break "standard input a pipe that stays open"; then
  if expect_bytes "standard input a pipe" "standard output" "" "$dir/OUT"; then verdict OK; fi
fi
exec 3>&-

# The same with the roster on standard input from a pipe of Windows' own whose
# server has gone quiet once the program read all it sent (windows-launch.exe's
# o): a read there is one that Wine can cancel. The break goes to the program
# itself, found by a mark in its environment.
head -c 65536 /dev/zero | tr '\0' x >"$dir/QUIET.IN"
printf '%s' "roundrobin.exe" >"$work/command"
rm -f "$dir/FED"
(cd "$dir" && ROUNDROBIN_BREAK_MARK=$$ ROUNDROBIN_FED_MARK=FED exec timeout 60 wine "$bin/launch.exe" \
  "$(winpath "$work/command")" okk <QUIET.IN >OUT 2>ERR) &
launcher=$!
for _ in $(seq 1 500); do
  [ -e "$dir/FED" ] && break
  sleep 0.02
done
pid=
for candidate in $(pgrep -f '^roundrobin.exe' || true); do
  if tr '\0' '\n' <"/proc/$candidate/environ" 2>/dev/null | grep -qx "ROUNDROBIN_BREAK_MARK=$$"; then
    pid=$candidate
  fi
done
if [ -z "$pid" ]; then
  verdict "a roster from a quiet Windows pipe: the program was not found reading"
  wait "$launcher" || true
else
  # break_run, with the launcher's end, whose status is the program's.
  began=$(date +%s%N)
  kill -INT "$pid"
  wait "$launcher" && status=0 || status=$?
  ms=$((($(date +%s%N) - began) / 1000000))
  pid=
  if ended_by_break "a roster from a quiet Windows pipe" &&
    expect_bytes "a quiet Windows pipe" "standard output" "" "$dir/OUT"; then verdict OK; fi
fi

# The pairing file is a pipe that is never read: the run waits in a round.
# Standard output, a disk file, still gets the progress lines it buffered.
mkfifo "$dir/pairs"
exec 4<>"$dir/pairs"
start /dev/null OUT LONG.TXT pairs
settle 4 full
break_run
if ended_by_break "the pairing file a full pipe"; then
  out=$(stat -c %s "$dir/OUT")
  if ! whole_blocks "the pairing file a full pipe" 4; then
    :
  elif [ "$out" = 0 ] || ! cmp -s -n "$out" "$dir/OUT" "$dir/WHOLE.OUT" ||
    [ "$(tail -c 1 "$dir/OUT" | od -An -tx1)" != " 0a" ] || [ "$out" -ge "$(stat -c %s "$dir/WHOLE.OUT")" ]; then
    verdict "the pairing file a full pipe: standard output got [$(cat -v "$dir/OUT")]"
  else
    verdict OK
  fi
fi
exec 4>&-

# A second break. The first finds the run waiting for the pairing file, a
# pipe that is never read, and the run's last write, of standard output's
# buffer to a full pipe, then waits in turn, and is not cut short. The second
# ends the run at once, with 255, as on Linux.
mkfifo "$dir/pairs2" "$dir/full"
exec 4<>"$dir/pairs2" 5<>"$dir/full"
fill 5
start /dev/null full LONG.TXT pairs2
settle 4 full
kill -INT "$pid"
sleep 1  # the break is acted on within a quarter second of the handler's start
if ! kill -0 "$pid" 2>/dev/null; then
  echo "a second break: the first already ended the run"
  break_run
  ended_by_break "a second break, the first ending the run" && verdict OK
else
  break_run
  if ended_by_break "a second break" && whole_blocks "a second break" 4; then verdict OK; fi
fi
exec 4>&- 5>&-

# Pairing lines on standard output, a pipe that is never read.
mkfifo "$dir/output"
exec 4<>"$dir/output"
start /dev/null output LONG.TXT
settle 4 full
break_run
if ended_by_break "standard output a full pipe"; then
  timeout 0.5 cat <&4 >"$dir/OUTPUT.GOT" || true
  holds_start "standard output a full pipe" "$dir/OUTPUT.GOT" 4096
fi
exec 4>&-

# A break as the run ends: the pairing file is whole and closed, and the last
# write, of the progress line standard output buffered, waits for a full pipe
# that nobody reads. The run ends for the break all the same, with 255, and
# the line, marked passed on as its write began, is never written again.
printf 'A\r\nB\r\n' >"$dir/TWO.TXT"
mkfifo "$dir/last"
exec 4<>"$dir/last"
fill 4
before=$(queued 4)
start /dev/null last TWO.TXT END.TXT T
for _ in $(seq 1 300); do
  [ "$(cat "$dir/END.TXT" 2>/dev/null)" = $'A B T_1\r' ] && break
  sleep 0.02
done
settle 4 full
break_run
if ended_by_break "a break as the run ends"; then
  if [ "$(queued 4)" != "$before" ]; then
    verdict "a break as the run ends: standard output got $(($(queued 4) - before)) bytes"
  elif expect_bytes "a break as the run ends" END.TXT $'A B T_1\r\n' "$dir/END.TXT"; then
    verdict OK
  fi
fi
exec 4>&-

# Standard output a pipe read slowly: the run never waits long in one call, so
# it acts on the break itself, between two of its calls.
mkfifo "$dir/slow"
perl -e 'while (sysread(STDIN, $b, 4096)) { syswrite(STDOUT, $b); select(undef, undef, undef, 0.05) }' \
  <"$dir/slow" >"$dir/SLOW.GOT" &
reader=$!
start /dev/null slow LONG.TXT
for _ in $(seq 1 300); do
  [ "$(stat -c %s "$dir/SLOW.GOT")" -ge 16384 ] && break
  sleep 0.02
done
break_run
wait "$reader" || true
if ended_by_break "standard output a slow pipe"; then
  holds_start "standard output a slow pipe" "$dir/SLOW.GOT" 16384
fi

# The roster is the console (CON), waiting for the second line: Ctrl-C there.
# A pseudo-terminal gives Wine a console. It is set to pass each byte on at
# once and to echo none, so that the only echo of the first line is the
# program's own, which shows that it reads; Ctrl-C stays the terminal's
# interrupt, which Wine makes the console's Ctrl-C event. The shell that
# script starts is bash (see SHELL in run_windows_cases.sh): it goes on to say
# the status once the program has ended, where dash dies of the same Ctrl-C.
if command -v script >/dev/null; then
  rm -f "$dir/BEGAN"
  printf 'kept\r\n' >"$dir/CONSOLE.TXT"  # opened only once the roster is read whole
  {
    until_shown() {
      for _ in $(seq 1 400); do
        grep -aq "$1" "$dir/CONSOLE.OUT" 2>/dev/null && return
        sleep 0.05
      done
    }
    until_shown ready
    printf 'Ann\r'
    until_shown Ann
    sleep 0.3
    date +%s%N >"$dir/BEGAN"
    printf '\003'
    until_shown status=  # the console stays open while the run ends
  } | (cd "$dir" && timeout 60 script -qec "stty -echo -icanon -icrnl; echo ready;
    wine '$bin/roundrobin.exe' CON CONSOLE.TXT; echo \"status=\$? \$(date +%s%N)\"" /dev/null) \
    >"$dir/CONSOLE.OUT" 2>&1 || true
  : >"$dir/ERR"  # its messages would be on the console
  ending=$(grep -ao 'status=[0-9]* [0-9]*' "$dir/CONSOLE.OUT" || echo 'status=none 0')
  status=${ending#status=}
  status=${status%% *}
  ms=$(((${ending##* } - $(cat "$dir/BEGAN" 2>/dev/null || echo 0)) / 1000000))
  if ! ended_by_break "the console waiting for a line"; then
    echo "the console showed [$(cat -v "$dir/CONSOLE.OUT")]"
  elif grep -aq roundrobin "$dir/CONSOLE.OUT"; then
    verdict "the console waiting for a line: the console showed [$(cat -v "$dir/CONSOLE.OUT")]"
  elif expect_bytes "the console waiting for a line" CONSOLE.TXT $'kept\r\n' "$dir/CONSOLE.TXT"; then
    verdict OK
  fi
else
  echo "the console waiting for a line: not run: script (util-linux) is not installed"
fi
