#!/usr/bin/env bash
# Holds the start of a DOS program, up to the symbol processorChecked, to 8086
# code: an older processor must get as far as the refusal. Disassembled for
# the 8086, no instruction may carry an operand- or address-size prefix (66h,
# 67h) or use the two-byte opcodes (0Fh) that came with the 286 and 386.
#
# Usage: check_start_8086.sh PROGRAM.COM PROGRAM.map
set -euo pipefail
com=$1 map=$2

if ! command -v objdump >/dev/null; then
  echo "objdump is not installed: the start-up was not disassembled (apt-get install binutils)"
  exit 77
fi

end=$(awk '$2 == "processorChecked" {print $1}' "$map")
if [ -z "$end" ]; then
  echo "FAILED: $map names no processorChecked"
  exit 1
fi
listing=$(objdump -D -b binary -m i8086 --adjust-vma=0x100 --stop-address=$((end)) "$com" |
  awk -F'\t' 'NF >= 3 && $1 ~ /^ *[0-9a-f]+:$/')
echo "$listing"

failed=0
while IFS=$'\t' read -r address bytes instruction; do
  set -- $bytes
  # Segment overrides, LOCK and REP may stand before the opcode.
  while [ $# -gt 1 ] && [[ $1 =~ ^(26|2e|36|3e|f0|f2|f3)$ ]]; do shift; done
  case $1 in
  66 | 67 | 0f)
    echo "FAILED: at ${address//[ :]/} '$instruction' is not 8086 code"
    failed=1
    ;;
  esac
  if [[ $instruction == *"(bad)"* ]]; then
    echo "FAILED: at ${address//[ :]/} the bytes are no 8086 instruction"
    failed=1
  fi
done <<<"$listing"

# The check itself: the flags go through PUSHF and POPF, and the refusal ends
# the process (INT 21h with 4C01h) before processorChecked.
count=$(grep -c . <<<"$listing")
grep -q $'\tpushf' <<<"$listing" && grep -q $'\tpopf' <<<"$listing" ||
  { echo "FAILED: no flags test before processorChecked"; failed=1; }
grep -q 'mov    $0x4c01,%ax' <<<"$listing" ||
  { echo "FAILED: no end with status 1 before processorChecked"; failed=1; }
echo "$count instructions up to processorChecked at $end"
[ "$failed" -eq 0 ]
