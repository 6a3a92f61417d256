# An edition built by another compiler, or by this one for another machine
# (DOS: -m16 and no library): one CMake project has one C++ compiler and one
# set of options, so such an edition is a project of its own (a platform's
# cross/ folder) that the top-level build configures with a toolchain file
# and builds through ExternalProject. CMake then drives the cross compiler as it drives
# this one (flags, header dependencies, install rules, CPack), and this build's
# own options (sanitizers, LTO, -static) stay out of it. Plain custom commands
# would have to do all of that by hand. This file serves both sides.

# add_cross_edition(TARGET FOLDER TOOLCHAIN BINARY_DIR [SOURCES file...]
#                   [EXTRA_ARGS arg...] BYPRODUCTS file...): configures the
# project in FOLDER for TOOLCHAIN in BINARY_DIR, hands it the shared sources
# and SOURCES (ROUNDROBIN_EDITION_SOURCES: what this build compiles of the
# edition too, named from the top of the tree), and has it put its programs
# at the top of this build folder.
function(add_cross_edition target folder toolchain binary_dir)
  cmake_parse_arguments(PARSE_ARGV 4 edition "" "" "SOURCES;EXTRA_ARGS;BYPRODUCTS")
  include(ExternalProject)
  list(JOIN TEXTIO_SOURCES "|" textio_sources)
  list(JOIN SCHEDULER_SOURCES "|" scheduler_sources)
  list(JOIN edition_SOURCES "|" edition_sources)
  ExternalProject_Add(${target}
    SOURCE_DIR ${folder}
    BINARY_DIR ${binary_dir}
    LIST_SEPARATOR "|"
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${toolchain}
      -DCMAKE_BUILD_TYPE=Release
      -DROUNDROBIN_SOURCE_DIR=${PROJECT_SOURCE_DIR}
      -DROUNDROBIN_CORE_SOURCES=${textio_sources}|${scheduler_sources}
      -DROUNDROBIN_EDITION_SOURCES=${edition_sources}
      -DROUNDROBIN_VERSION=${PROJECT_VERSION}
      -DROUNDROBIN_OUTPUT_DIR=${PROJECT_BINARY_DIR}
      ${edition_EXTRA_ARGS}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON  # the inner build knows when its sources change
    BUILD_BYPRODUCTS ${edition_BYPRODUCTS}
    LOG_CONFIGURE ON
    LOG_OUTPUT_ON_FAILURE ON
  )
endfunction()

# cross_edition_settings(): in the edition's own project, what every edition
# is built with, and `root`, the top of the source tree.
macro(cross_edition_settings)
  if(NOT ROUNDROBIN_SOURCE_DIR OR NOT ROUNDROBIN_CORE_SOURCES)
    message(FATAL_ERROR "Configure this edition through the top-level project")
  endif()
  set(root ${ROUNDROBIN_SOURCE_DIR})
  set(CMAKE_CXX_STANDARD 20)
  set(CMAKE_CXX_STANDARD_REQUIRED ON)
  set(CMAKE_CXX_EXTENSIONS OFF)
  add_compile_options(-Wall -Wextra -Werror -fno-exceptions -fno-rtti)
  add_compile_definitions(ROUNDROBIN_VERSION="${ROUNDROBIN_VERSION}")  # what --version prints
endmacro()
