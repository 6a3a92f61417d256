#!/usr/bin/env bash
# Runs the Windows edition under Wine and holds it to the Linux build.
#
# Usage: run_windows_cases.sh MODE PREFIX roundrobin.exe windows-launch.exe roundrobin [WHY]
#   MODE   prefix-setup, prefix-cleanup (the Wine prefix the other modes share),
#          cases, command-line, failures, pipes, break or imports
#   WHY    why roundrobin.exe was not built, when it is given as "-"
# Exits 77, which CTest reports as skipped, when Wine or the program is missing.
set -euo pipefail
trap 'echo "run_windows_cases.sh stopped at line $LINENO of ${BASH_SOURCE[0]}"' ERR

# Debian's Wine has no preloader to keep its low addresses free: the loader
# sits just under the 2 GB line, and a heap that starts at a random place
# after it can reach the page Wine must map there, so that now and then a
# start fails ("failed to map the shared user data") with status 1 before the
# program runs. The runner goes on with the address space laid out the same
# every time, which every Wine it starts inherits.
if [ -z "${ROUNDROBIN_FIXED_LAYOUT:-}" ] && setarch "$(uname -m)" -R true 2>/dev/null; then
  export ROUNDROBIN_FIXED_LAYOUT=1
  exec setarch "$(uname -m)" -R bash "$0" "$@"
fi
mode=$1 prefix=$2 exe=$3 launch=$4 linux=$5 why=${6:-}

export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
unset DISPLAY WAYLAND_DISPLAY
# script runs its command with $SHELL, which may be unset (then /bin/sh) or a
# shell that is no Bourne shell at all; these commands are written for bash.
export SHELL=$BASH

case $mode in
prefix-setup)
  # Without Wine or the program every test says so itself, and needs no prefix.
  if [ "$exe" = - ] || ! command -v wine >/dev/null; then exit 0; fi
  rm -rf "$prefix"
  mkdir -p "$prefix"
  # The first start fills the prefix, which takes seconds; later ones are quick.
  timeout 300 wine wineboot --init </dev/null >/dev/null 2>&1
  # No display: the desktop that a console brings up would wait for one.
  timeout 60 wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f </dev/null \
    >/dev/null 2>&1
  # A drive of the tests' own, M:, whose folder a test points where it needs
  # it: Wine's mount manager learns the drive letters only as the prefix's
  # services start.
  ln -s ../other-drive "$prefix/dosdevices/m:"
  # Then one server and the prefix's services for every test, started again
  # with that driver and apart from any terminal: started by a run on a
  # pseudo-terminal, they would hold it open, and the run would seem to last
  # until they leave.
  wineserver -k || true
  wineserver -p30 </dev/null >/dev/null 2>&1
  timeout 60 wine wineboot </dev/null >/dev/null 2>&1
  exit 0
  ;;
prefix-cleanup)
  if command -v wineserver >/dev/null && [ -d "$prefix" ]; then wineserver -k 2>/dev/null || true; fi
  rm -rf "$prefix"
  exit 0
  ;;
esac

if [ "$exe" = - ]; then
  echo "roundrobin.exe was not built: $why; the Windows edition was not run"
  exit 77
fi
if [ "$mode" = imports ]; then
  if ! command -v x86_64-w64-mingw32-objdump >/dev/null; then
    echo "x86_64-w64-mingw32-objdump is not installed: the import table was not read"
    exit 77
  fi
elif ! command -v wine >/dev/null; then
  echo "wine is not installed: the Windows edition was not run (apt-get install wine)"
  exit 77
fi

# A short folder under /tmp: its full Windows spelling must stay within 79 bytes.
work=$(mktemp -d /tmp/rrwin.XXXXXX)
cleanup() {
  chattr -R -i "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
bin=$work/bin
mkdir -p "$bin"
cp "$exe" "$bin/roundrobin.exe"
cp "$launch" "$bin/launch.exe"

here=$(dirname "$0")
. "$here/../edition_harness.sh"

# The Windows spelling of a Unix path, through Wine's drive Z:.
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# run_line DIR LINE [HANDLES [HOW]]: runs the command line LINE, byte for
# byte, in DIR, with the standard handles of the caller (HANDLES and HOW as
# windows-launch.exe takes them); the status is in $status.
run_line() {
  local dir=$1 line=$2 handles=${3:-kkk} how=${4:-a}
  printf '%s' "$line" >"$work/command"
  set +e
  (cd "$dir" && timeout 120 wine "$bin/launch.exe" "$(winpath "$work/command")" "$handles" "$how")
  status=$?
  set -e
}

# Runs the Linux build in DIR with the given arguments; the status is in $status.
run_linux() {
  local dir=$1
  shift
  set +e
  (cd "$dir" && "$linux" "$@")
  status=$?
  set -e
}

# expect NAME WHAT EXPECTED-BYTES FILE: the file holds exactly the bytes.
expect_bytes() {
  local name=$1 what=$2 expected=$3 file=$4
  if [ "$(cat -v "$file" 2>/dev/null || echo '(missing)')" != "$(printf '%s' "$expected" | cat -v)" ]; then
    verdict "$name: $what was [$(cat -v "$file" 2>/dev/null || echo '(missing)')], not [$(printf '%s' "$expected" | cat -v)]"
    return 1
  fi
}

expect_status() {
  local name=$1 expected=$2
  if [ "$status" != "$expected" ]; then
    # 120 to 122 are windows-launch.exe's own: it says why on standard error.
    verdict "$name: exit status $status, not $expected$(
      [ "$status" -ge 120 ] 2>/dev/null && [ "$status" -le 122 ] && cat "$work/err" 2>/dev/null)"
    return 1
  fi
}

source "$here/mode_${mode//-/_}.sh"

summary
