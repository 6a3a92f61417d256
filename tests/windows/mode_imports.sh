# The import table: the program runs on a stock Windows, with nothing installed.
dump=$(x86_64-w64-mingw32-objdump -p "$exe")
dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$dump" | sort -u | tr '\n' ' ')
case $dlls in
"KERNEL32.dll " | "KERNEL32.dll msvcrt.dll ") verdict OK ;;
*) verdict "roundrobin.exe imports from: $dlls(KERNEL32.dll only, msvcrt.dll at most)" ;;
esac
if grep -q 'Subsystem[[:space:]]*00000003' <<<"$dump"; then verdict OK; else
  verdict "roundrobin.exe is not a console program"
fi
if grep -q 'file format pei-x86-64' <<<"$dump"; then verdict OK; else
  verdict "roundrobin.exe is not a 64-bit x86 program"
fi
