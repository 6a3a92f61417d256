# The zip, roundrobin-VERSION-win64.zip: roundrobin.exe, README.txt and
# LICENSE.txt with CR LF line ends, and the manual page as HTML, side by side
# with no folder.
install(TARGETS roundrobin RUNTIME DESTINATION .)

set(documents)
foreach(text README.md LICENSE)
  get_filename_component(name ${text} NAME_WE)
  set(copy ${CMAKE_CURRENT_BINARY_DIR}/${name}.txt)
  add_custom_command(OUTPUT ${copy}
    COMMAND ${CMAKE_COMMAND} -DIN=${root}/${text} -DOUT=${copy}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/crlf.cmake
    DEPENDS ${root}/${text} ${CMAKE_CURRENT_SOURCE_DIR}/crlf.cmake VERBATIM)
  list(APPEND documents ${copy})
endforeach()
find_program(MANDOC mandoc)
if(MANDOC)
  set(page ${CMAKE_CURRENT_BINARY_DIR}/roundrobin.html)
  add_custom_command(OUTPUT ${page}
    COMMAND ${MANDOC} -T html ${root}/docs/roundrobin.1 > ${page}
    DEPENDS ${root}/docs/roundrobin.1 VERBATIM)
  list(APPEND documents ${page})
else()
  message(WARNING "mandoc not found: the zip gets no manual page (apt-get install mandoc)")
endif()
add_custom_target(documents ALL DEPENDS ${documents})
install(FILES ${documents} DESTINATION .)

set(CPACK_PACKAGE_NAME roundrobin)
set(CPACK_PACKAGE_VENDOR "The roundrobin developers")
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME roundrobin-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
# Every time in the zip is SOURCE_DATE_EPOCH, by default the commit's time, as
# in the Debian package.
set(CPACK_PROJECT_CONFIG_FILE ${root}/cmake/package_time.cmake)
set(CPACK_ROUNDROBIN_SOURCE_DIR ${root})
set(CPACK_ROUNDROBIN_BINARY_DIR ${ROUNDROBIN_OUTPUT_DIR})
include(CPack)
