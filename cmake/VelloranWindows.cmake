# What the Windows build (cross-compiled with MinGW-w64) needs beyond the shared
# settings. Included from the top level before any target exists.

# Each program and plug-in is one file: the C and C++ runtimes and the thread
# library are linked in, so nothing beside it is needed.
add_link_options(-static -static-libgcc -static-libstdc++)

# GCC cannot align the stack beyond 16 bytes on 64-bit Windows, so 32- and
# 64-byte vectors it keeps on the stack may sit unaligned: the assembler turns
# every aligned vector move into its unaligned twin (same speed on aligned data,
# and the arithmetic is untouched).
add_compile_options(-Wa,-muse-unaligned-vector-move)

# No FLAC or Ogg Vorbis for MinGW in Debian: the Windows build reads and writes
# WAV and AIFF.
set(VELLORAN_PLATFORM_JUCE_DEFINITIONS JUCE_USE_FLAC=0 JUCE_USE_OGGVORBIS=0)

# zlib from Debian's MinGW package, linked statically.
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)

# PNG and JPEG through the stb decoders behind the libpng and libjpeg interfaces
# JUCE's image code is written against (Debian has neither library for MinGW).
find_path(VELLORAN_STB_DIR stb_image.h PATHS /usr/include/stb NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
add_library(velloran_image_codecs STATIC ${PROJECT_SOURCE_DIR}/source/platform/image-codecs/ImageCodecs.cpp)
target_include_directories(velloran_image_codecs PUBLIC ${PROJECT_SOURCE_DIR}/source/platform/image-codecs)
target_include_directories(velloran_image_codecs SYSTEM PRIVATE ${VELLORAN_STB_DIR})
target_link_libraries(velloran_image_codecs PRIVATE velloran_warnings)
