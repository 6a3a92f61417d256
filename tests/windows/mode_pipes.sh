# A roster on standard input from a pipe ends where its writer ends it, and
# only there: it reads as the same roster from a file does on Linux. A pipe of
# Windows' own ends as its writer closes it or, as a server ends a client's
# session, disconnects it; a message of no bytes in it is no end. A Unix pipe
# that Wine hands over ends at a read of no bytes.
dir=$work/pipes
mkdir -p "$dir"
# Sent in messages, the halves of FOUR.TXT meet at a line's end, those of
# FIVE.TXT inside a line, and each half of LONG.TXT is longer than one read
# of the tool's: such a message comes in parts.
printf 'Ann\r\nBo\r\nCy\r\nDee\r\n' >"$dir/FOUR.TXT"
printf 'Ann\r\nBo\r\nCy\r\nDee\r\nEd\r\n' >"$dir/FIVE.TXT"
for i in $(seq 1 32); do printf 'Player %02d of the club\r\n' "$i"; done >"$dir/LONG.TXT"

# piped NAME HANDLES ROSTER: the roster on standard input as HANDLES says (as
# windows-launch.exe takes them; k a Unix pipe), with no words.
piped() {
  local name=$1 handles=$2 roster=$dir/$3
  (cd "$dir" && "$linux" <"$roster" >"$dir/LINUX.OUT")
  run_line "$dir" "roundrobin.exe" "$handles" < <(cat "$roster") >"$work/out" 2>"$work/err"
  expect_status "$name" 0 || return 0
  expect_bytes "$name" "standard error" "" "$work/err" || return 0
  if cmp -s "$work/out" "$dir/LINUX.OUT"; then verdict OK; else
    verdict "$name: standard output was [$(head -c 300 "$work/out" | cat -v)]"
  fi
}

for roster in FOUR.TXT FIVE.TXT LONG.TXT; do
  piped "$roster from a Unix pipe" kkk "$roster"
  piped "$roster in messages, one of no bytes among them" mkk "$roster"
  piped "$roster from a pipe that its server disconnects" dkk "$roster"
done

# A roster named as a pipe, served by a one-instance server: the run opens it
# once and never again to ask what it is, which would find the pipe busy, or
# take the server's one session from the run.
(cd "$dir" && "$linux" FOUR.TXT LINUX.TXT >/dev/null)
printf 'yesterday\r\n' >"$dir/NAMED.TXT"  # so that the pairing file is checked against it
pipe='\\.\pipe\roundrobin-roster'
ROUNDROBIN_ROSTER_PIPE=$pipe run_line "$dir" "roundrobin.exe $pipe NAMED.TXT" kkk \
  <"$dir/FOUR.TXT" >"$work/out" 2>"$work/err"
if expect_status "a roster named as a one-instance pipe" 0 &&
  expect_bytes "a roster named as a one-instance pipe" "standard error" "" "$work/err"; then
  if cmp -s "$dir/NAMED.TXT" "$dir/LINUX.TXT"; then verdict OK; else
    verdict "a roster named as a one-instance pipe: NAMED.TXT differs from the Linux build's"
  fi
fi

# The same pipes under the other spellings Windows takes for them, the roster
# and the pairing file each a pipe of one instance: a run that looked a name
# up before its open would take the server's one session, and find it busy.
# Each is read and written as any file, with the Linux build's bytes.
(cd "$dir" && "$linux" FOUR.TXT LINUX.TXT >LINUX.OUT)
for spelling in '\??\pipe\' '\\.\\pipe\' '\\.\.\pipe\' '\\?\GLOBALROOT\Device\NamedPipe\'; do
  name="pipes spelled $spelling"
  rm -f "$dir/COPY.TXT"
  ROUNDROBIN_ROSTER_PIPE='\\.\pipe\roundrobin-roster' ROUNDROBIN_PAIRS_PIPE='\\.\pipe\roundrobin-pairs' \
    ROUNDROBIN_PAIRS_COPY=COPY.TXT \
    run_line "$dir" "roundrobin.exe ${spelling}roundrobin-roster ${spelling}roundrobin-pairs" kkk \
    <"$dir/FOUR.TXT" >"$work/out" 2>"$work/err"
  if expect_status "$name" 0 && expect_bytes "$name" "standard error" "" "$work/err"; then
    if ! cmp -s "$work/out" "$dir/LINUX.OUT"; then
      verdict "$name: standard output was [$(head -c 300 "$work/out" | cat -v)]"
    elif ! cmp -s "$dir/COPY.TXT" "$dir/LINUX.TXT"; then
      verdict "$name: the pairing pipe got [$(head -c 300 "$dir/COPY.TXT" | cat -v)]"
    else
      verdict OK
    fi
  fi
done
