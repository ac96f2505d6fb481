# What every target that compiles JUCE modules in this project shares.

find_package(JUCE CONFIG REQUIRED)

# The processor's own sources, relative to source/. The plug-in core and the
# state fuzzer both compile them.
set(VELLORAN_PROCESSOR_SOURCES
    PluginProcessor.cpp
    audio/AudioAnalysis.cpp
    audio/Crossfade.cpp
    audio/DelayedInput.cpp
    audio/DeltaMonitor.cpp
    audio/HostBypass.cpp
    host/LatencyHandOff.cpp
    host/Vst3BlockSplitter.cpp
    host/Vst3HostValues.cpp
    parameters/EngineRecord.cpp
    parameters/ParameterTable.cpp
    parameters/ParameterText.cpp
    parameters/ParameterValues.cpp
    parameters/SwitchParameter.cpp
    settings/CompareSlots.cpp
    settings/PresetFile.cpp
    settings/PresetFileName.cpp
    settings/UndoHistory.cpp
    settings/UserPresetStore.cpp
    state/SavedState.cpp
    state/StateBlockGuard.cpp
    state/StateBlockReader.cpp
    state/StateNumbers.cpp
    state/StateRestore.cpp)

# The editor and its displays, relative to source/. The processor creates the
# editor, so whatever compiles the processor compiles these too.
set(VELLORAN_EDITOR_SOURCES
    PluginEditor.cpp
    editor/ControlList.cpp
    editor/EditorControls.cpp
    editor/EditorLayout.cpp
    editor/EditorPaint.cpp
    editor/ParameterControl.cpp
    editor/PresetBox.cpp
    ui/ChassisLayers.cpp
    ui/ComparisonBar.cpp
    ui/EditorSizeSetting.cpp
    ui/Fonts.cpp
    ui/FrequencyAnalyser.cpp
    ui/HistoryKeys.cpp
    ui/ParameterSlider.cpp
    ui/PixelLayers.cpp
    ui/ModifiedMark.cpp
    ui/PresetMenu.cpp
    ui/FrequencyAndCurveDisplay.cpp
    ui/TubeLookAndFeel.cpp
    ui/TubeVisualComponent.cpp
    ui/ValueReadout.cpp)

# The tube images, compiled in as BinaryData in this order: dark, lit and bloom
# of each model at 260 x 340, then the same 21 at 520 x 680 (the 2x set, names
# ending in _2x), so the first 21 resources keep their places. Creates the
# target velloran_tube_images once.
function(velloran_add_tube_images)
    if(TARGET velloran_tube_images)
        return()
    endif()
    set(images)
    foreach(suffix "" _2x)
        foreach(model 300b el34 kt88 12ax7 2a3 6l6gc 6sn7)
            foreach(layer dark lit bloom)
                list(APPEND images ${PROJECT_SOURCE_DIR}/resources/tube_${model}_${layer}${suffix}.png)
            endforeach()
        endforeach()
    endforeach()
    juce_add_binary_data(velloran_tube_images HEADER_NAME BinaryData.h NAMESPACE BinaryData SOURCES ${images})
    set_target_properties(velloran_tube_images PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

# The typeface every text of the editor is drawn with, regular and bold, compiled
# in so the editor does not depend on the fonts a machine has. Creates the target
# velloran_fonts once.
function(velloran_add_fonts)
    if(TARGET velloran_fonts)
        return()
    endif()
    juce_add_binary_data(velloran_fonts HEADER_NAME FontData.h NAMESPACE FontData SOURCES
        ${PROJECT_SOURCE_DIR}/resources/fonts/DejaVuSans.ttf
        ${PROJECT_SOURCE_DIR}/resources/fonts/DejaVuSans-Bold.ttf)
    set_target_properties(velloran_fonts PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

# The product's version, from the project, for the code that shows it (the
# editor's size menu, the renderer's --version).
set(VELLORAN_VERSION_DEFINITION VELLORAN_VERSION="${PROJECT_VERSION}")

# JUCE settings for this product. The plug-in needs no web browser, no curl, no
# splash screen and no usage reporting; the VST3 build must not claim a VST2 id.
set(VELLORAN_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_JACK_CLIENT_NAME="Velloran")

# The Standalone plays through JACK when a JACK server runs: JUCE loads
# libjack at run time (dlopen), so nothing links it and nothing needs it.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    list(APPEND VELLORAN_JUCE_DEFINITIONS JUCE_JACK=1)
endif()

# Debian's JUCE leaves out the bundled image and audio codecs and expects the
# system libraries instead.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(VELLORAN_SYSTEM_CODECS REQUIRED IMPORTED_TARGET
        flac vorbis vorbisenc vorbisfile ogg zlib libpng libjpeg)
endif()

# Adds the JUCE modules to a static library so that they are compiled into it
# once, and passes their include paths and definitions on to whatever links it.
function(velloran_add_juce_modules target)
    target_link_libraries(${target} PRIVATE ${ARGN})
    target_compile_definitions(${target} PUBLIC ${VELLORAN_JUCE_DEFINITIONS} ${VELLORAN_PLATFORM_JUCE_DEFINITIONS})
    if(TARGET PkgConfig::VELLORAN_SYSTEM_CODECS)
        target_link_libraries(${target} PUBLIC PkgConfig::VELLORAN_SYSTEM_CODECS)
    elseif(WIN32)
        target_link_libraries(${target} PUBLIC ZLIB::ZLIB velloran_image_codecs)
    endif()
    target_include_directories(${target} SYSTEM INTERFACE
        $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} INTERFACE
        $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# The JUCE modules in a library of their own, compiled once and without the
# project's warning flags: JUCE's code is not ours to change. Whatever links it
# gets the modules' headers as system headers, so only our own code warns.
function(velloran_add_juce_library target)
    add_library(${target} STATIC)
    velloran_add_juce_modules(${target} ${ARGN})
    if(MINGW)
        # JUCE announces with #warning that it draws text without DirectWrite there.
        target_compile_options(${target} PRIVATE -Wno-cpp)
    endif()
endfunction()
