# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (the POSIX thread
# model, which std::thread and std::mutex need).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_prefix x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_prefix}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_prefix}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_prefix}-windres)

# Libraries and headers from the MinGW sysroot only; programs (juceaide) and
# CMake packages (JUCE's) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# Tests run under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)

# Debian's JUCE: its CMake package lives under the build machine's own
# multiarch folder, which a cross build does not search.
if(NOT JUCE_DIR)
    file(GLOB juce_packages /usr/lib/*-linux-gnu/cmake/JUCE-*)
    list(GET juce_packages 0 juce_package)
    set(JUCE_DIR ${juce_package} CACHE PATH "Debian's JUCE CMake package")
endif()
