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
mine=$work/s390x
theirs=$work/host
mkdir -p "$mine" "$theirs"
. "$here/../edition_harness.sh"
. "$here/../edition_cases.sh"
drive=C

# run FOLDER WORDS INPUT PROGRAM...: the case's run; its status in the folder.
run() {
  local folder=$1 words=$2 input=$3 n=$4
  shift 4
  set +e
  if [ "$input" = stdin ]; then
    (cd "$folder" && "$@" $words <"R$n.TXT" >"O$n.TXT" 2>"E$n.TXT")
  else
    (cd "$folder" && "$@" $words </dev/null >"O$n.TXT" 2>"E$n.TXT")
  fi
  echo $? >"$folder/S$n.TXT"
  set -e
}

add_case() {  # add_case NUMBER 'WHAT IT HOLDS' 'WORDS' ROSTER-BYTES [stdin]
  local n=$1 roster=$4 input=${5:-} words
  words=$(linux_words "$3")
  if [ "$roster" != - ]; then
    printf '%s' "$roster" >"$mine/R$n.TXT"
    cp "$mine/R$n.TXT" "$theirs/R$n.TXT"
  fi
  run "$mine" "$words" "$input" "$n" qemu-s390x-static "$other"
  run "$theirs" "$words" "$input" "$n" "$host"
  local what="$2 ($3)" pairs
  pairs=$(pairing_file_of "$3")
  for part in S O E; do
    if ! same "$mine/$part$n.TXT" "$theirs/$part$n.TXT"; then
      verdict "$what: $part$n.TXT differs: [$(cat -v "$mine/$part$n.TXT")], not [$(cat -v "$theirs/$part$n.TXT")]"
      return
    fi
  done
  if [ -n "$pairs" ] && ! same "$mine/$pairs" "$theirs/$pairs"; then
    verdict "$what: $pairs differs"
    return
  fi
  verdict OK
}

edition_cases
summary
