# The release build: a 32-bit Windows program.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(NORQ_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
