#!/usr/bin/env bash
# Holds the Linux edition built for s390x, a big-endian machine whose char is
# unsigned, to the host's build: every shared case (tests/edition_cases.sh),
# run under qemu-s390x-static, byte for byte in the pairing file, standard
# output and the messages, and status for status.
#
# Usage: run_s390x_cases.sh roundrobin-s390x roundrobin [WHY]
#   WHY  why roundrobin-s390x was not built, when it is given as "-"
# Exits 77, which CTest reports as skipped, when QEMU or the program is missing.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
other=$1 host=$(realpath "$2") why=${3:-}

if [ "$other" = - ]; then
  echo "roundrobin-s390x was not built: $why; the s390x edition was not run"
  exit 77
fi
command -v qemu-s390x-static >/dev/null || {
  echo "qemu-s390x-static is not installed (apt-get install qemu-user-static): the s390x edition was not run"
  exit 77
}
other=$(realpath "$other")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
edition=$work/s390x
lin=$work/host
linux=$host
mkdir -p "$edition" "$lin"
. "$here/../edition_harness.sh"
. "$here/../edition_cases.sh"
drive=C

# The case under QEMU, with the words as the host's build takes them.
declare -A status_of
run_case() {  # run_case N 'WORDS' [stdin]
  local n=$1 words input=/dev/null
  words=$(linux_words "$2")
  [ "${3:-}" != stdin ] || input=R$n.TXT
  status_of[$n]=0
  set -f
  (cd "$edition" && qemu-s390x-static "$other" $words <"$input" >"O$n.TXT" 2>"E$n.TXT") ||
    status_of[$n]=$?
  set +f
}
status_of_case() { printf '%s' "${status_of[$1]}"; }
edition_words() { cat; }  # the same system: its words byte for byte

edition_cases
hold_cases lf
summary
