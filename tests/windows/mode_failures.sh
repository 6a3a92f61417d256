# Failures, each with its message on handle 2 (ending CR LF), its status, and
# what the files hold afterwards.
source "$here/../edition_cases.sh"  # for names
dir=$work/fail
mkdir -p "$dir/SUB"
printf 'A\r\nB\r\n' >"$dir/R.TXT"
printf 'A\nB\n' >"$dir/LF.TXT"
names 33 >"$dir/BIG.TXT"
ln "$dir/R.TXT" "$dir/LINK.TXT"
roster=$(cat "$dir/R.TXT")
long=$(printf 'N%.0s' $(seq 80))
pairs=$'A B xxxx_1\r\n'
round=$'Round 1\r\n'
message() { printf 'roundrobin: %s\r\n' "$1"; }

# The words the text rules use, which every edition shares: the Linux build's
# message for the same run, with CR LF at its end.
says=$work/linux-says
mkdir -p "$says"
cp "$dir/R.TXT" "$dir/LF.TXT" "$dir/BIG.TXT" "$says/"
linux_says() {
  (cd "$says" && "$linux" "$@" </dev/null 2>&1 >/dev/null || true) | sed 's/$/\r/'
}
too_long=$(linux_says "$long" P.TXT | tr -d '\r' | sed 's/^.*\.\.\.'"'"': //')

# fails NAME 'LINE' STATUS STDERR STDOUT [CLOSED [LETTER]]: a run of LINE in
# the folder, with the standard handles CLOSED names closed (launch_letters).
remade=0
fails() {
  local name=$1
  local handles
  handles=$(launch_letters "${6:-}" "${7:-n}")
  run_line "$dir" "$2" "$handles" </dev/null >"$work/out" 2>"$work/err"
  # A start that Wine itself fails (see the fixed layout in
  # run_windows_cases.sh, where setarch cannot give one) ends with status 1
  # and leaves no trace: no byte on either stream, not even the pairing file.
  # Such a run is made once more, and says so; a fault of the program's own
  # leaves the same again and still fails.
  if [ -n "$4$5" ] && [ ! -s "$work/out" ] && [ ! -s "$work/err" ]; then
    echo "$name: the run left no trace (status $status); made once more"
    remade=$((remade + 1))
    run_line "$dir" "$2" "$handles" </dev/null >"$work/out" 2>"$work/err"
  fi
  if expect_status "$name" "$3" && expect_bytes "$name" "standard error" "$4" "$work/err" &&
    expect_bytes "$name" "standard output" "$5" "$work/out"; then verdict OK; fi
}

# holds NAME FILE BYTES: afterwards the file holds exactly these bytes.
holds() {
  if expect_bytes "$1" "$2" "$3" "$dir/$2"; then verdict OK; fi
}

# A roster that cannot be opened leaves the pairing file as it was.
printf 'kept\r\n' >"$dir/P1.TXT"
printf 'kept\r\n' >"$dir/P4.TXT"
fails "a missing roster" "roundrobin.exe NOPE.TXT P1.TXT" 1 \
  "$(message "cannot open 'NOPE.TXT': file not found")" ""
holds "a missing roster" P1.TXT $'kept\r\n'
fails "a missing folder" 'roundrobin.exe R.TXT NOSUCH\P2.TXT' 1 \
  "$(message "cannot create 'NOSUCH\\P2.TXT': path not found")" ""
fails "a missing folder for the roster" 'roundrobin.exe NOSUCH\R.TXT P3.TXT' 1 \
  "$(message "cannot open 'NOSUCH\\R.TXT': path not found")" ""
fails "a folder as the roster" "roundrobin.exe SUB P4.TXT" 1 \
  "$(message "cannot open 'SUB': access denied")" ""
holds "a folder as the roster" P4.TXT $'kept\r\n'
fails "a folder as the pairing file" "roundrobin.exe R.TXT SUB" 1 \
  "$(message "cannot create 'SUB': access denied")" ""
fails "a name Windows does not allow" "roundrobin.exe R.TXT P<.TXT" 1 \
  "$(message "cannot create 'P<.TXT': invalid file name")" ""

# A drive letter that is not there: Windows says path not found, Wine file not found.
drive=
for letter in q r s t u v w x y; do
  if [ ! -e "$prefix/dosdevices/$letter:" ]; then drive=${letter^^}; break; fi
done
run_line "$dir" "roundrobin.exe $drive:\\R.TXT P5.TXT" </dev/null >"$work/out" 2>"$work/err"
if expect_status "drive $drive:" 1; then
  case $(cat "$work/err") in
  "$(message "cannot open '$drive:\\R.TXT': path not found")" | \
    "$(message "cannot open '$drive:\\R.TXT': file not found")") verdict OK ;;
  *) verdict "drive $drive: said [$(cat -v "$work/err")]" ;;
  esac
fi

# A read-only pairing file is left as it was. Root writes to one anyway, so
# there it is made immutable instead, where the file system can.
printf 'kept\r\n' >"$dir/RO.TXT"
if [ "$(id -u)" != 0 ]; then
  chmod a-w "$dir/RO.TXT"
elif ! chattr +i "$dir/RO.TXT" 2>/dev/null; then
  echo "a read-only pairing file: not run: root here cannot make a file read-only"
fi
if [ ! -w "$dir/RO.TXT" ] || lsattr "$dir/RO.TXT" 2>/dev/null | grep -q '^[^ ]*i'; then
  fails "a read-only pairing file" "roundrobin.exe R.TXT RO.TXT" 1 \
    "$(message "cannot create 'RO.TXT': access denied")" ""
  holds "a read-only pairing file" RO.TXT $'kept\r\n'
fi

# The devices: NUL reads as empty and takes every byte; CON is the console.
fails "NUL as the roster" "roundrobin.exe NUL P6.TXT" 0 "" ""
holds "NUL as the roster" P6.TXT ""
fails "NUL as the pairing file" "roundrobin.exe R.TXT NUL" 0 "" "$round"

# A device is no roster to guard: CON twice reads the roster typed on the
# console and writes the tagged lines back to it. The console is a
# pseudo-terminal that Wine makes one of; it is made raw first, so that what is
# typed reaches Wine's console as typed.
if command -v script >/dev/null; then
  {
    for _ in $(seq 1 400); do
      grep -q ready "$work/console" 2>/dev/null && break
      sleep 0.05
    done
    printf 'Ann\rBo\r\032\r'
    for _ in $(seq 1 400); do
      grep -q status= "$work/console" 2>/dev/null && break
      sleep 0.05
    done
  } | (cd "$dir" && timeout 60 script -qec \
    "stty raw -echo; echo ready; wine '$bin/roundrobin.exe' CON CON T; echo status=\$?" \
    /dev/null) >"$work/console" 2>&1
  shown=$(sed 's/\x1b\[?25[lh]//g' "$work/console" | tr -d '\r')
  expected=$(printf 'ready\nAnn\nBo\n^Z\nRound 1\nAnn Bo T_1\nstatus=0')
  if [ "$shown" = "$expected" ]; then verdict OK; else
    verdict "CON CON T: the console showed [$(cat -v "$work/console")]"
  fi
else
  echo "CON CON T: not run: script (util-linux) is not installed"
fi

# The roster is never emptied as its own pairing file, under any spelling.
for same in r.txt '.\R.TXT' 'SUB\..\R.TXT' "$(winpath "$dir")\\R.TXT" LINK.TXT; do
  fails "R.TXT $same" "roundrobin.exe R.TXT $same" 1 \
    "$(message "cannot create '$same': it is the file being read")" ""
  holds "R.TXT $same" R.TXT "$roster"
done

# Under Wine a file shows the volume serial of the drive whose folder holds
# the name it was opened by: a hard link in the folder of drive M: (made with
# the prefix) shows another serial than the roster, with the same file index.
# It may be the roster, and is refused, under M: or through Z:.
mkdir -p "$dir/DRIVE"
ln "$dir/R.TXT" "$dir/DRIVE/LINK.TXT"
ln -sfn "$dir/DRIVE" "$prefix/other-drive"
for pair in 'R.TXT M:\LINK.TXT' 'M:\LINK.TXT R.TXT' 'R.TXT DRIVE\LINK.TXT'; do
  fails "$pair, a hard link on another drive" "roundrobin.exe $pair" 1 \
    "$(message "cannot create '${pair#* }': it may be the file being read")" ""
  holds "$pair, a hard link on another drive" R.TXT "$roster"
done
rm "$prefix/other-drive"

# The roster is guarded by its whole name even when its open fails: here its
# full spelling is too long for the tool, and its short one is not created.
deep=$(printf 'D%.0s' $(seq 90))
mkdir -p "$dir/$deep"
cp "$dir/R.TXT" "$dir/$deep/R.TXT"
full="$(winpath "$dir")\\$deep\\R.TXT"
fails "R.TXT by a name too long, and by a short one" "roundrobin.exe $full $deep\\R.TXT" 1 \
  "$(message "cannot open '${full:0:79}...': $too_long")" ""
holds "R.TXT by a name too long" "$deep/R.TXT" "$roster"

# A name too long for the system's own calls as well (260 bytes and more)
# cannot even be looked up: the create it guards against is refused.
dots=$(printf '.\\%.0s' $(seq 128))R.TXT
fails "R.TXT by a name the system cannot look up" "roundrobin.exe $dots R.TXT" 1 \
  "$(message "cannot open '${dots:0:79}...': $too_long")" ""
holds "R.TXT by a name the system cannot look up" R.TXT "$roster"

# A file is told by its whole 128-bit index: two files whose indexes (under
# Wine the inode numbers) differ in one byte alone, the lowest or the next,
# are two files, and the second is written as any other pairing file.
mkdir -p "$dir/MANY"
for i in $(seq 1 300); do : >"$dir/MANY/F$i.TXT"; done
declare -A inode_of
for file in "$dir"/MANY/F*.TXT; do inode_of[$(stat -c %i "$file")]=$file; done
for byte in 0 1; do
  pair=
  for inode in "${!inode_of[@]}"; do
    for bit in 1 2 4 8 16 32 64 128; do
      other=$((inode ^ (bit << (8 * byte))))
      if [ -n "${inode_of[$other]:-}" ]; then pair="${inode_of[$inode]##*/} ${inode_of[$other]##*/}"; break 2; fi
    done
  done
  if [ -z "$pair" ]; then
    echo "two files whose indexes differ in byte $byte alone: not run: none among 300 new files"
    continue
  fi
  printf 'A\r\nB\r\n' >"$dir/MANY/${pair% *}"
  printf 'kept\r\n' >"$dir/MANY/${pair#* }"
  fails "MANY\\${pair% *} MANY\\${pair#* }, indexes that differ in byte $byte alone" \
    "roundrobin.exe MANY\\${pair% *} MANY\\${pair#* } T" 0 "" "$round"
  holds "indexes that differ in byte $byte alone" "MANY/${pair#* }" $'A B T_1\r\n'
done

# The system's own words where there are no fixed ones, on one line with no
# end of sentence: a name that is a loop of symbolic links.
ln -s LOOP.TXT "$dir/LOOP.TXT"
fails "a roster that is a loop of links" "roundrobin.exe LOOP.TXT P14.TXT" 1 \
  "$(message "cannot open 'LOOP.TXT': The filename cannot be resolved")" ""

# A write that fails says why, as on Linux: a full device takes none of the
# pairing lines, and standard output a pipe that nobody reads any more.
fails "the pairing file a full device" 'roundrobin.exe R.TXT Z:\dev\full T' 1 \
  "$(message "cannot write 'Z:\\dev\\full': disk full")" "$round"
(cd "$dir" && perl -e 'pipe(R, W) or die; close R; open(STDOUT, ">&W") or die; close W; exec @ARGV' \
  timeout 120 wine "$bin/roundrobin.exe" R.TXT) </dev/null 2>"$work/err" && status=0 || status=$?
if expect_status "standard output a pipe with no reader" 1 &&
  expect_bytes "standard output a pipe with no reader" "standard error" \
    "$(message "cannot write standard output: broken pipe")" "$work/err"; then verdict OK; fi

# A write the system takes in part is taken up again: standard output appends
# to a file of 100 bytes with the file size limit at 1,024, so that a write
# of 128 bytes puts 28 and the next fails with the system's own code (Wine's
# for EFBIG, a general failure), not as a short count would (disk full). The
# file keeps what went out, once. The Wine server runs already, apart from
# the limit, which would stop it.
names 32 >"$dir/NAMES.TXT"
head -c 100 /dev/zero | tr '\0' x >"$dir/LIMIT.TXT"
cp "$dir/LIMIT.TXT" "$dir/LIMIT.EXPECTED"
(cd "$dir" && "$linux" NAMES.TXT >NAMES.OUT)
head -c 924 "$dir/NAMES.OUT" >>"$dir/LIMIT.EXPECTED"
(cd "$dir" && trap '' XFSZ && ulimit -f 1 && exec timeout 120 wine "$bin/roundrobin.exe" NAMES.TXT) \
  </dev/null >>"$dir/LIMIT.TXT" 2>"$work/err" && status=0 || status=$?
if expect_status "standard output at the file size limit" 1 &&
  expect_bytes "standard output at the file size limit" "standard error" \
    "$(message "cannot write standard output: general device failure")" "$work/err"; then
  if cmp -s "$dir/LIMIT.TXT" "$dir/LIMIT.EXPECTED"; then verdict OK; else
    verdict "standard output at the file size limit: it holds $(stat -c %s "$dir/LIMIT.TXT") bytes, not the first 1,024"
  fi
fi

# A device is never the file being read: NUL twice runs, reads nothing, writes nothing.
fails "NUL as both files" "roundrobin.exe NUL NUL" 0 "" ""

# A pairing file that standard output already writes shares its handle: the
# file holds the run in written order, after what it held when appended to.
for redirect in '>' '>>'; do
  printf 'log\r\n' >"$dir/OUT.TXT"
  cp "$dir/OUT.TXT" "$dir/EXPECTED.TXT"
  if [ "$redirect" = '>' ]; then : >"$dir/EXPECTED.TXT"; fi
  printf 'Round 1\r\nA B T_1\r\n' >>"$dir/EXPECTED.TXT"
  if [ "$redirect" = '>' ]; then
    run_line "$dir" "roundrobin.exe R.TXT out.txt T" </dev/null >"$dir/OUT.TXT" 2>"$work/err"
  else
    run_line "$dir" "roundrobin.exe R.TXT out.txt T" </dev/null >>"$dir/OUT.TXT" 2>"$work/err"
  fi
  if expect_status "standard output $redirect OUT.TXT, its own pairing file" 0 &&
    expect_bytes "standard output $redirect OUT.TXT" "standard error" "" "$work/err"; then
    holds "standard output $redirect OUT.TXT, its own pairing file" OUT.TXT "$(cat "$dir/EXPECTED.TXT")"
  fi
done

fails "a long pairing file name" "roundrobin.exe R.TXT $long" 1 "$(linux_says R.TXT "$long")" ""
fails "a long roster name" "roundrobin.exe $long P8.TXT" 1 "$(linux_says "$long" P8.TXT)" ""
printf 'kept\r\n' >"$dir/P9.TXT"  # a refused roster leaves it as it was
fails "more than 32 names" "roundrobin.exe BIG.TXT P9.TXT" 1 "$(linux_says BIG.TXT P9.TXT)" ""
holds "more than 32 names" P9.TXT $'kept\r\n'
fails "LF line ends" "roundrobin.exe LF.TXT P10.TXT" 0 "$(linux_says LF.TXT P10.TXT)" \
  "$round"
fails "a clean run" "roundrobin.exe R.TXT P11.TXT" 0 "" "$round"
holds "a clean run" P11.TXT "$pairs"

# Standard handles that the parent left out (n) or that are not open (b): they
# stay unusable, and the pairing file gets all its lines and nothing else.
for letter in n b; do
  fails "standard output closed ($letter)" "roundrobin.exe R.TXT P12$letter.TXT" 1 \
    "$(message "cannot write standard output: invalid handle")" "" 1 "$letter"
  holds "standard output closed ($letter)" "P12$letter.TXT" "$pairs"
done
fails "no standard error" "roundrobin.exe NOPE.TXT P13.TXT" 1 "" "" 2
fails "no standard input" "roundrobin.exe" 1 \
  "$(message "cannot read standard input: invalid handle")" "" 0

# With no console, CON names nothing that can be looked up: the create says
# what the system said of it, as the roster's open does.
printf 'A\r\nB\r\n' >"$dir/CONR.TXT"
fails "CON as the pairing file, with no console" "roundrobin.exe CONR.TXT CON T" 1 \
  "$(message "cannot create 'CON': invalid handle")" ""
fails "CON as the roster, with no console" "roundrobin.exe CON P9.TXT" 1 \
  "$(message "cannot open 'CON': invalid handle")" ""

# Wine's own start-up fault comes about once in some hundreds of starts: more
# than one such run here is more than it explains.
echo "runs made once more for leaving no trace: $remade"
if [ "$remade" -gt 1 ]; then verdict "$remade runs left no trace: more than Wine's start-up fault explains"; fi
