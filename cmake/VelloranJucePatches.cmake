# JUCE faults mended by small patches, each in cmake/juce-patches with its
# reason. The patches are applied at build time to a copy of Debian's file in
# the build tree; JUCE itself is never changed.

set(VELLORAN_JUCE_PATCH_DIR ${CMAKE_CURRENT_LIST_DIR}/juce-patches)
set(VELLORAN_APPLY_JUCE_PATCHES ${CMAKE_CURRENT_LIST_DIR}/ApplyJucePatches.cmake)

# velloran_patch_juce_file(<out_var> <target>
#     FILE <the file the patches change, relative to JUCE's modules>
#     PATCHES <patch files in cmake/juce-patches, applied in this order>)
# Makes the patched copy at build time; sets out_var to its path.
function(velloran_patch_juce_file out_var target)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "FILE" "PATCHES")
    find_program(VELLORAN_PATCH_PROGRAM patch REQUIRED)

    set(file_copy ${CMAKE_CURRENT_BINARY_DIR}/juce-patched/${target}/${arg_FILE})
    list(TRANSFORM arg_PATCHES PREPEND ${VELLORAN_JUCE_PATCH_DIR}/)
    add_custom_command(OUTPUT ${file_copy}
        COMMAND ${CMAKE_COMMAND} -DSOURCE=${JUCE_MODULES_DIR}/${arg_FILE} -DOUTPUT=${file_copy}
                "-DPATCHES=${arg_PATCHES}" -DPATCH_PROGRAM=${VELLORAN_PATCH_PROGRAM}
                -P ${VELLORAN_APPLY_JUCE_PATCHES}
        DEPENDS ${JUCE_MODULES_DIR}/${arg_FILE} ${arg_PATCHES} ${VELLORAN_APPLY_JUCE_PATCHES}
        COMMENT "Patching JUCE's ${arg_FILE} for ${target}"
        VERBATIM)
    set(${out_var} ${file_copy} PARENT_SCOPE)
endfunction()

# velloran_use_patched_juce_file(<target>
#     UNIT <the module source the target compiles, relative to JUCE's modules>
#     FILE <the file the patches change, relative to JUCE's modules>
#     PATCHES <patch files in cmake/juce-patches, applied in this order>)
# The target compiles a copy of UNIT instead of JUCE's, next to the patched
# FILE, so that the unit's relative #include finds the patched copy.
function(velloran_use_patched_juce_file target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "UNIT;FILE" "PATCHES")
    velloran_patch_juce_file(file_copy ${target} FILE ${arg_FILE} PATCHES ${arg_PATCHES})

    set(unit_copy ${CMAKE_CURRENT_BINARY_DIR}/juce-patched/${target}/${arg_UNIT})
    configure_file(${JUCE_MODULES_DIR}/${arg_UNIT} ${unit_copy} COPYONLY)

    # The patched file is included, not compiled on its own; listing it makes
    # the target wait for it.
    set_source_files_properties(${file_copy} PROPERTIES HEADER_FILE_ONLY ON)
    set_source_files_properties(${JUCE_MODULES_DIR}/${arg_UNIT} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    target_sources(${target} PRIVATE ${unit_copy} ${file_copy})
endfunction()

# velloran_use_own_standalone_app(<target> PATCHES <patches> SOURCES <sources>)
# The Standalone target runs an application of its own (source/standalone)
# around JUCE's Standalone window, which its sources include as a patched copy.
function(velloran_use_own_standalone_app target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "PATCHES;SOURCES")
    set(window juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h)
    velloran_patch_juce_file(window_copy ${target} FILE ${window} PATCHES ${arg_PATCHES})
    get_filename_component(window_folder ${window_copy} DIRECTORY)

    set_source_files_properties(${window_copy} PROPERTIES HEADER_FILE_ONLY ON)
    target_sources(${target} PRIVATE ${window_copy} ${arg_SOURCES})
    target_include_directories(${target} SYSTEM PRIVATE ${window_folder})
    target_compile_definitions(${target} PRIVATE JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1)
endfunction()
