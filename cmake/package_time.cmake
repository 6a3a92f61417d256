# Read by cpack before it packs: every time in the package is SOURCE_DATE_EPOCH,
# so that two builds of one commit give the same bytes. When it is not given,
# it is the time of the commit being built; where there is no git (an unpacked
# source archive), it is the time of the newest file outside the build
# folders, which for an archive made by `git archive` is the commit's time too.

# The commit's time, when the source folder is the top of a git work tree.
function(commit_time source result)
  find_program(GIT git)
  if(NOT GIT)
    return()
  endif()
  execute_process(COMMAND ${GIT} -C ${source} rev-parse --show-toplevel
                  OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  file(REAL_PATH "${source}" source)
  if(top STREQUAL "")
    return()  # not a work tree, or git cannot read it
  endif()
  file(REAL_PATH "${top}" top)
  if(NOT top STREQUAL source)
    return()  # the work tree of some other project around this folder
  endif()
  execute_process(COMMAND ${GIT} -C ${source} log -1 --format=%ct
                  OUTPUT_VARIABLE time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  set(${result} "${time}" PARENT_SCOPE)
endfunction()

# The newest file time, leaving out hidden entries and build folders.
function(newest_file_time source build result)
  set(newest 0)
  file(GLOB entries LIST_DIRECTORIES true ${source}/*)
  foreach(entry IN LISTS entries)
    get_filename_component(name ${entry} NAME)
    if(name MATCHES "^\\." OR entry STREQUAL build OR EXISTS ${entry}/CMakeCache.txt)
      continue()
    endif()
    if(IS_DIRECTORY ${entry})
      file(GLOB_RECURSE files LIST_DIRECTORIES false ${entry}/*)
    else()
      set(files ${entry})
    endif()
    foreach(file IN LISTS files)
      file(TIMESTAMP ${file} time "%s" UTC)
      if(time GREATER newest)
        set(newest ${time})
      endif()
    endforeach()
  endforeach()
  set(${result} ${newest} PARENT_SCOPE)
endfunction()

if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  commit_time(${CPACK_ROUNDROBIN_SOURCE_DIR} time)
  set(origin "the commit's time")
  if(NOT time MATCHES "^[0-9]+$")
    newest_file_time(${CPACK_ROUNDROBIN_SOURCE_DIR} ${CPACK_ROUNDROBIN_BINARY_DIR} time)
    set(origin "the newest source file's time, with no git")
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${time})
  message(STATUS "Package time ${time}, ${origin}")
else()
  message(STATUS "Package time $ENV{SOURCE_DATE_EPOCH}, from SOURCE_DATE_EPOCH")
endif()
