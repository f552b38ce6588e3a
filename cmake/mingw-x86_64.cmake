# The test build: the same sources as a 64-bit program, which wine64 runs on kernels
# that execute no 32-bit user code.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(NORQ_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
