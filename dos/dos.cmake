# Building the DOS edition: real-mode code for a 386 or later, made by the
# host's GCC with -m16, for a machine with no system library. The top-level
# build checks that compiler and hands it in (see dos/CMakeLists.txt).
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
