# The cases that every other edition runs and holds to the Linux build: the
# exit status, standard output, the messages and the pairing file, as
# tests/edition_harness.sh holds them. Sourced by each edition's runner; the
# harness defines
#   add_case NUMBER 'WHAT IT HOLDS' 'WORDS' ROSTER-BYTES [stdin]
# (the number names the case's files; ROSTER-BYTES '-' leaves the roster out;
# stdin redirects it as standard input). A failing case is named by what it
# holds. In WORDS, CON and NUL are the devices and $drive:\ is the folder
# that holds the case's files; the runner sets drive and spells that folder
# as its edition does.

names() { for i in $(seq 1 "$1"); do printf 'P%d\r\n' "$i"; done; }

edition_cases() {
  add_case 1 "four names" "R1.TXT P1.TXT" $'A\r\nB\r\nC\r\nD\r\n'
  add_case 2 "five names and a tag: a bye" "R2.TXT P2.TXT CLUB" $'A\r\nB\r\nC\r\nD\r\nE\r\n'
  add_case 3 "an empty roster" "R3.TXT P3.TXT" ''
  add_case 4 "one name: the bye alone" "R4.TXT P4.TXT" $'Solo\r\n'
  add_case 5 "three names" "R5.TXT P5.TXT" $'A\r\nB\r\nC\r\n'
  add_case 6 "32 names" "R6.TXT P6.TXT" "$(names 32)"
  add_case 7 "blank lines, the last line with no line end" "R7.TXT P7.TXT" $'\r\nB\r\n\r\nD\r\nE'
  add_case 8 "a ^Z inside a line" "R8.TXT P8.TXT" $'Ann\r\nBo\x1aB\r\nCy\r\n'
  add_case 9 "a line of 300 bytes" "R9.TXT P9.TXT" "$(printf 'x%.0s' $(seq 300))"$'\r\nB\r\nC\r\n'
  add_case 10 "the roster on standard input" "" $'A\r\nB\r\nC\r\nD\r\n' stdin
  add_case 11 "a missing roster" "NOPE.TXT P11.TXT" -
  add_case 12 "33 names, refused" "R12.TXT P12.TXT" "$(names 33)"
  add_case 13 "the console as the pairing file" "R13.TXT CON" $'A\r\nB\r\nC\r\n'
  add_case 14 "the null device as the pairing file" "R14.TXT NUL" $'A\r\nB\r\nC\r\n'
  add_case 15 "a quoted tag and a fourth word" "R15.TXT P15.TXT \"Spring Open\" more" $'A\r\nB\r\n'
  add_case 16 "LF line ends" "R16.TXT P16.TXT" $'A\nB\nC\n'
  add_case 17 "the roster as its own pairing file" "R17.TXT R17.TXT" $'A\r\nB\r\n'
  add_case 18 "the roster under another spelling as the pairing file" "R18.TXT $drive:\\R18.TXT" $'A\r\nB\r\n'
  add_case 19 "a pairing file name over 79 bytes" "R19.TXT $(printf 'N%.0s' $(seq 80))" $'A\r\nB\r\n'
  # A roster saved with a byte-order mark; the bytes after it are plain, as a
  # shell string cannot hold UTF-16's NUL bytes.
  add_case 20 "a UTF-16 LE byte-order mark" "R20.TXT P20.TXT" $'\xff\xfeA\r\nB\r\nC\r\n'
  add_case 21 "a UTF-16 BE byte-order mark" "R21.TXT P21.TXT" $'\xfe\xffA\r\nB\r\nC\r\n'
  add_case 22 "a UTF-8 byte-order mark" "R22.TXT P22.TXT" $'\xef\xbb\xbfA\r\nB\r\nC\r\n'
}
