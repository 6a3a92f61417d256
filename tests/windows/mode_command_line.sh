# The raw command line: the words are the text after the program's name, by
# the word rules and with no quoting, whatever Windows or a shell would do.
dir=$work/line
mkdir -p "$dir/linux"
printf 'Ann\r\nBo\r\nCy\r\nDee\r\n' >"$dir/R.TXT"
cp "$dir/R.TXT" "$dir/linux/R.TXT"
cp "$bin/roundrobin.exe" "$bin/round robin.exe"

# line_case NAME LINE LINUX-ARGUMENT...: the run of LINE writes what the Linux
# build writes for the arguments: the pairing file P.TXT, standard output, status.
line_case() {
  local name=$1 line=$2
  shift 2
  rm -f "$dir/P.TXT" "$dir/linux/P.TXT"
  run_line "$dir" "$line" </dev/null >"$dir/out" 2>"$dir/err"
  local winstatus=$status
  run_linux "$dir/linux" "$@" </dev/null >"$dir/linux/out" 2>/dev/null
  if [ "$winstatus" != "$status" ]; then
    verdict "$name: exit status $winstatus, $status on Linux"
  elif ! cmp -s "$dir/out" "$dir/linux/out"; then
    verdict "$name: standard output differs"
  elif ! cmp -s "$dir/P.TXT" "$dir/linux/P.TXT"; then
    verdict "$name: P.TXT differs: [$(cat -v "$dir/P.TXT" 2>&1 | head -c 200)]"
  else
    verdict OK
  fi
}

line_case "a quote is an ordinary byte" 'roundrobin.exe R.TXT P.TXT "Spring Open"' \
  R.TXT P.TXT '"Spring'
if grep -q '^Ann Dee "Spring_1'$'\r''$' "$dir/P.TXT"; then verdict OK; else
  verdict "the tag of 'R.TXT P.TXT \"Spring Open\"' is not \"Spring"
fi
line_case "tabs separate the name and the words" $'roundrobin.exe\tR.TXT\tP.TXT\tTabs' \
  R.TXT P.TXT Tabs
# A batch file's "%~dp0"roundrobin.exe quotes only a part of the name: the
# name goes on to the first space outside quotes, and the roster stays a roster.
printf '@"%s\\"roundrobin.exe R.TXT P.TXT Quoted\r\n' "$(winpath "$bin")" >"$dir/PART.BAT"
rm -f "$dir/P.TXT" "$dir/linux/P.TXT"
(cd "$dir" && timeout 120 wine cmd /c PART.BAT </dev/null >"$dir/out" 2>"$dir/err") || true
run_linux "$dir/linux" R.TXT P.TXT Quoted </dev/null >"$dir/linux/out" 2>/dev/null
if cmp -s "$dir/R.TXT" "$dir/linux/R.TXT" && cmp -s "$dir/P.TXT" "$dir/linux/P.TXT" &&
  cmp -s "$dir/out" "$dir/linux/out"; then verdict OK; else
  verdict "a partly quoted name: R.TXT [$(cat -v "$dir/R.TXT")], P.TXT [$(cat -v "$dir/P.TXT" 2>&1 | head -c 200)], out [$(cat -v "$dir/out" | head -c 200)]"
fi
line_case "a quoted name may hold a space" '"round robin.exe" R.TXT P.TXT Spaced' \
  R.TXT P.TXT Spaced
line_case "control bytes separate words" $'roundrobin.exe R.TXT\x01P.TXT\x1fA\x02B' \
  R.TXT P.TXT A
spaces=$(printf '%12000s' '')
tabs=$(printf '%12000s' '' | tr ' ' '\t')
line_case "a long tail" "roundrobin.exe${spaces}R.TXT${tabs}P.TXT${spaces:0:5000}Long" \
  R.TXT P.TXT Long
line_case "words after the third are ignored" 'roundrobin.exe R.TXT P.TXT One Two Three' \
  R.TXT P.TXT One

# No words at all: the roster is standard input, and everything goes to standard output.
run_line "$dir" "roundrobin.exe" <"$dir/R.TXT" >"$dir/out" 2>"$dir/err"
winstatus=$status
run_linux "$dir/linux" <"$dir/R.TXT" >"$dir/linux/out" 2>/dev/null
if [ "$winstatus" = "$status" ] && cmp -s "$dir/out" "$dir/linux/out" && [ ! -s "$dir/err" ]; then
  verdict OK
else
  verdict "no words, < R.TXT > OUT: status $winstatus, output [$(cat -v "$dir/out")]"
fi
