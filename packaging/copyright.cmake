# cmake -DLICENSE=file -DOUT=file -P copyright.cmake: the Debian package's
# copyright file, in Debian's machine-readable format, made from LICENSE so
# that the two never say different things.
file(READ ${LICENSE} text)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" notice "${text}")
set(holder ${CMAKE_MATCH_1})
string(FIND "${text}" "Permission" start)
string(SUBSTRING "${text}" ${start} -1 terms)
string(STRIP "${terms}" terms)
# A field's continuation lines begin with a space; an empty one is " .".
string(REPLACE "\n\n" "\n.\n" terms "${terms}")
string(REPLACE "\n" "\n " terms "${terms}")
file(WRITE ${OUT} "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: roundrobin

Files: *
Copyright: ${holder}
License: Expat
 ${terms}
")
