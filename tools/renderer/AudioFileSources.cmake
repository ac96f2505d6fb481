# The renderer's audio file reading, relative to this folder: the renderer and
# the audio file fuzzer both compile it. FLAC only where there is a FLAC library
# (not in the Windows build).
set(VELLORAN_AUDIO_FILE_SOURCES
    AudioFileHeader.cpp
    AudioFileIO.cpp
    FileKind.cpp
    InterruptCleanup.cpp)
if(NOT WIN32)
    list(APPEND VELLORAN_AUDIO_FILE_SOURCES FlacFrameCount.cpp)
endif()
