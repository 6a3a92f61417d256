#!/usr/bin/env bash
# The shared core, scheduler/ and textio/, stands on SystemServices alone, so
# that a platform is added without touching it. This fails when one of its
# sources includes a header other than the core's own and the freestanding
# <stdint.h> and <stddef.h>, or holds assembly.
#
#   shared_core_check.sh ROOT           checks ROOT/scheduler and ROOT/textio
#   shared_core_check.sh --plants ROOT  plants each fault in a copy of them and
#                                       fails unless the check finds every one
set -u

check() {
  local root=$1 status=0 file name line text header
  while IFS= read -r -d '' file; do
    name=${file#"$root"/}
    case $file in
      *.s | *.S | *.asm)
        echo "$name: assembly source in the shared core" >&2
        status=1
        continue
        ;;
    esac
    while IFS= read -r line; do
      text=${line#*:}
      header=
      [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*([<\"][^>\"]*[>\"]) ]] &&
        header=${BASH_REMATCH[1]}
      case $header in
        *..*) ;;
        '<stdint.h>' | '<stddef.h>') continue ;;
        '"scheduler/'*'"' | '"textio/'*'"')
          header=${header#\"}
          [ -f "$root/${header%\"}" ] && continue
          ;;
      esac
      echo "$name:${line%%:*}: includes what the shared core may not: $text" >&2
      status=1
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*(include|import)' "$file")
    while IFS= read -r line; do
      echo "$name:${line%%:*}: assembly in the shared core: ${line#*:}" >&2
      status=1
    done < <(grep -nE '(^|[^[:alnum:]_])(__)?asm(__)?([^[:alnum:]_]|$)' "$file")
  done < <(find "$root/scheduler" "$root/textio" -type f \
    \( -name '*.cpp' -o -name '*.h' -o -name '*.s' -o -name '*.S' -o -name '*.asm' \) -print0 |
    sort -z)
  return $status
}

# Each fault in turn, planted in a copy of the one file it goes into: the
# rest of the core stands beside it as links, which the check does not read
# but finds the headers among.
plants() {
  local root scratch fault status=0 target
  root=$(cd "$1" && pwd)  # the links must be absolute
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' RETURN
  target=$(cd "$root" && find textio -name '*.cpp' | sort | head -n 1)
  local faults=(
    ''
    '#include <string.h>'
    '#include <cstdint>'
    '  #  include <stdio.h>'
    '#include "posix/posix_system.h"'
    '#include "textio/no_such_header.h"'
    '#include "textio/../posix/posix_system.h"'
    '#include_next <stdint.h>'
    'void pause() { asm volatile("pause"); }'
    'void pause() { __asm__("pause"); }'
    '.S file'
  )
  for fault in "${faults[@]}"; do
    rm -rf "$scratch/tree" && mkdir "$scratch/tree"
    cp -Rs "$root/scheduler" "$root/textio" "$scratch/tree/"
    rm "$scratch/tree/$target"
    cp "$root/$target" "$scratch/tree/$target"
    if [ "$fault" = '.S file' ]; then
      printf '  nop\n' >"$scratch/tree/textio/planted.S"
    elif [ -n "$fault" ]; then
      printf '%s\n' "$fault" >>"$scratch/tree/$target"
    fi
    if [ -z "$fault" ]; then
      check "$scratch/tree" || {
        echo "the unplanted copy fails" >&2
        status=1
      }
    elif check "$scratch/tree" 2>/dev/null; then
      echo "not caught: $fault" >&2
      status=1
    else
      echo "caught: $fault"
    fi
  done
  return $status
}

if [ "${1:-}" = --plants ]; then
  plants "$2"
else
  check "$1" && echo "scheduler/ and textio/ include only their own headers, <stdint.h> and <stddef.h>, and hold no assembly"
fi
