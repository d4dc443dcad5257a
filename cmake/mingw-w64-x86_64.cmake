# Cross build for 64-bit Windows with Debian's MinGW-w64 (the posix thread
# model, which std::thread and friends need), run through Wine.
#
# Everything shares one C++ run-time, the DLLs libstdc++-6, libgcc_s_seh-1
# and libwinpthread-1 that the Qt DLLs need anyway: a program linked with its
# own static copy beside them would have two heaps and two sets of exception
# tables in one process.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
# A Qt for Windows (cmake/qt-windows.sh gives one) is searched beside the
# MinGW root when its prefix is given.
set(MAROVINE_QT_PREFIX "" CACHE PATH "Qt for Windows to build against")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MAROVINE_QT_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${MAROVINE_QT_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
