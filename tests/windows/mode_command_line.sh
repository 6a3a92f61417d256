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
# cmd's own redirections keep every other writer out of their files: a
# pairing file that is the file cmd redirects standard output or standard
# error into cannot be opened to be judged, and is refused as in use, status
# 1, the run writing nothing, rather than shared or emptied.
printf '@"%s\\roundrobin.exe" R.TXT SH.TXT Shared > SH.TXT\r\n' "$(winpath "$bin")" >"$dir/REDIR.BAT"
printf '@echo status %%ERRORLEVEL%% > SH.ST\r\n' >>"$dir/REDIR.BAT"
printf '@"%s\\roundrobin.exe" R.TXT SE.TXT Kept 2> SE.TXT\r\n' "$(winpath "$bin")" >>"$dir/REDIR.BAT"
printf '@echo status %%ERRORLEVEL%% > SE.ST\r\n' >>"$dir/REDIR.BAT"
(cd "$dir" && timeout 120 wine cmd /c REDIR.BAT </dev/null >"$dir/out" 2>"$dir/err") || true
for file in SH SE; do
  shown=$(tr -d '\r' <"$dir/$file.TXT" 2>/dev/null)
  if [ "$(tr -d '\r\n ' <"$dir/$file.ST" 2>/dev/null)" = status1 ] &&
    { [ $file = SH ] && [ -z "$shown" ] && grep -q "^roundrobin: cannot create 'SH.TXT': file in use by another program" "$dir/err" ||
      [ "$shown" = "roundrobin: cannot create 'SE.TXT': file in use by another program" ]; }; then
    verdict OK
  else
    verdict "$file.TXT, cmd's own redirection, as the pairing file: status [$(cat "$dir/$file.ST" 2>&1)], [$shown], err [$(head -c 200 "$dir/err")]"
  fi
done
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

# Started as cmd and PowerShell start a program, with the line in UTF-16, the
# words are taken in the ANSI code page with no character fitted to a
# look-alike: a name that the code page cannot spell would reach another
# file, as ＲＥＡＤＭＥ.TXT does README.TXT. Such a line is refused before
# anything is opened. The runs are held to code page 1252.
spell=$dir/spell
mkdir -p "$spell/SUB"
cp "$dir/R.TXT" "$spell/R.TXT"
cp "$bin/roundrobin.exe" "$bin/ｒｒ.exe"
(cd "$dir/linux" && "$linux" R.TXT P.TXT T >"$spell/LINUX.OUT" && mv P.TXT "$spell/LINUX.TXT")
unspelled=$'roundrobin: the command line holds a character that the ANSI code page (1252) cannot spell\r'

# spelled NAME FOLDER HOW LINE STATUS PAIRS: a run of LINE in FOLDER under
# spell, started as HOW says (a or w, as windows-launch.exe takes it). A run
# refused (status 1) says why, and none touches README.TXT; one that runs
# writes the Linux build's lines for R.TXT P.TXT T, its pairing file to PAIRS.
spelled() {
  local name=$1 folder=$spell/$2 how=$3 line=$4 expected=$5 pairs=${6:-}
  printf 'kept\r\n' >"$spell/README.TXT"
  rm -f "$spell"/P*.TXT
  LC_ALL=C.UTF-8 run_line "$folder" "$line" kkk "$how" </dev/null >"$work/out" 2>"$work/err"
  expect_status "$name" "$expected" || return 0
  expect_bytes "$name" README.TXT $'kept\r\n' "$spell/README.TXT" || return 0
  if [ "$expected" = 1 ]; then
    expect_bytes "$name" "standard error" "$unspelled" "$work/err" &&
      expect_bytes "$name" "standard output" "" "$work/out" &&
      expect_bytes "$name" "the folder" "" <(cd "$spell" && ls P*.TXT 2>/dev/null) && verdict OK
  elif expect_bytes "$name" "standard error" "" "$work/err"; then
    if cmp -s "$work/out" "$spell/LINUX.OUT" && cmp -s "$spell/$pairs" "$spell/LINUX.TXT"; then
      verdict OK
    else
      verdict "$name: $pairs [$(cat -v "$spell/$pairs" 2>&1 | head -c 200)]"
    fi
  fi
}

spelled "a full-width pairing file name" . w 'roundrobin.exe R.TXT ＲＥＡＤＭＥ.TXT T' 1
spelled "a full-width roster name" . w 'roundrobin.exe ＲＥＡＤＭＥ.TXT P.TXT T' 1
spelled "full-width dots and backslash" SUB w 'roundrobin.exe ..\R.TXT ．．＼README.TXT T' 1
spelled "a word after the third" . w 'roundrobin.exe R.TXT P.TXT T Ｘ' 1
spelled "a name in the code page" . w 'roundrobin.exe R.TXT PÉ.TXT T' 0 PÉ.TXT
spelled "a name in the code page, as bytes" . a $'roundrobin.exe R.TXT P\xc9.TXT T' 0 PÉ.TXT
spelled "a program name outside the code page" . w \
  "\"$(winpath "$bin")\\ｒｒ.exe\" R.TXT P.TXT T" 0 P.TXT
