# The cases that every other edition runs and holds to the Linux build: the
# pairing file byte for byte, standard output byte for byte, and the exit
# status. Sourced by each edition's runner, which defines
#   add_case NUMBER 'WORDS' ROSTER-BYTES [stdin]
# (ROSTER-BYTES '-' leaves the roster out; stdin redirects it as standard
# input). In WORDS, CON and NUL are the devices and $drive:\ is the folder
# that holds the case's files; the runner sets drive and spells that folder as
# its edition does.

names() { for i in $(seq 1 "$1"); do printf 'P%d\r\n' "$i"; done; }

edition_cases() {
  add_case 1 "R1.TXT P1.TXT" $'A\r\nB\r\nC\r\nD\r\n'
  add_case 2 "R2.TXT P2.TXT CLUB" $'A\r\nB\r\nC\r\nD\r\nE\r\n'
  add_case 3 "R3.TXT P3.TXT" ''
  add_case 4 "R4.TXT P4.TXT" $'Solo\r\n'
  add_case 5 "R5.TXT P5.TXT" $'A\r\nB\r\nC\r\n'
  add_case 6 "R6.TXT P6.TXT" "$(names 32)"
  add_case 7 "R7.TXT P7.TXT" $'\r\nB\r\n\r\nD\r\nE'
  add_case 8 "R8.TXT P8.TXT" $'Ann\r\nBo\x1aB\r\nCy\r\n'
  add_case 9 "R9.TXT P9.TXT" "$(printf 'x%.0s' $(seq 300))"$'\r\nB\r\nC\r\n'
  add_case 10 "" $'A\r\nB\r\nC\r\nD\r\n' stdin
  add_case 11 "NOPE.TXT P11.TXT" -
  add_case 12 "R12.TXT P12.TXT" "$(names 33)"
  add_case 13 "R13.TXT CON" $'A\r\nB\r\nC\r\n'
  add_case 14 "R14.TXT NUL" $'A\r\nB\r\nC\r\n'
  add_case 15 "R15.TXT P15.TXT \"Spring Open\" more" $'A\r\nB\r\n'
  add_case 16 "R16.TXT P16.TXT" $'A\nB\nC\n'
  add_case 17 "R17.TXT R17.TXT" $'A\r\nB\r\n'
  add_case 18 "R18.TXT $drive:\\R18.TXT" $'A\r\nB\r\n'
  add_case 19 "R19.TXT $(printf 'N%.0s' $(seq 80))" $'A\r\nB\r\n'
}
