# Cross-compiling for 64-bit Windows with MinGW-w64, posix thread model (std::thread,
# std::mutex and std::shared_mutex need it with g++ 12).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KF_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${KF_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KF_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KF_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KF_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests and tools built here run under Wine.
find_program(KF_WINE NAMES wine64 wine)
if(KF_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KF_WINE})
endif()
