# Cross-building for 64-bit Windows with Debian's MinGW-w64. The POSIX
# thread model, because Qt needs std::thread and std::mutex, which GCC's
# win32 model lacks. KELVARO_WINDOWS_PREFIX is the static Qt and libjpeg
# that scripts/toolchains.sh builds.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KELVARO_WINDOWS_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${KELVARO_WINDOWS_PREFIX})
# Build tools (moc, uic, rcc) come from the host; everything that is linked
# comes from the Windows side only, never from this machine's Linux libraries.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(PKG_CONFIG_EXECUTABLE "" CACHE FILEPATH "No pkg-config: its answers would be about Linux libraries")
