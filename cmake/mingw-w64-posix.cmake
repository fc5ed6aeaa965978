# Cross-builds the Windows executable and its tests with Debian's mingw-w64
# compilers (the posix thread model, for std::thread in GoogleTest), and runs
# what was built under Wine:
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-posix.cmake

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KALIPTO_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KALIPTO_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KALIPTO_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KALIPTO_MINGW_TRIPLET}-windres)

# Only the target's own tree is searched for libraries and headers, so that
# the build machine's GoogleTest is never picked up; programs still come
# from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${KALIPTO_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes and the thread library linked in, so that the
# executables need only the system's own DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(KALIPTO_WINE NAMES wine64 wine)
if(KALIPTO_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KALIPTO_WINE})
endif()
