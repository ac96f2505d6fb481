# JUCE faults mended by small patches, each in cmake/juce-patches with its
# reason. The patches are applied at build time to a copy of Debian's file in
# the build tree; the module source that includes the file is copied next to
# it, so that its relative #include finds the patched copy. JUCE itself is
# never changed.

set(VELLORAN_JUCE_PATCH_DIR ${CMAKE_CURRENT_LIST_DIR}/juce-patches)
set(VELLORAN_APPLY_JUCE_PATCHES ${CMAKE_CURRENT_LIST_DIR}/ApplyJucePatches.cmake)

# velloran_use_patched_juce_file(<target>
#     UNIT <the module source the target compiles, relative to JUCE's modules>
#     FILE <the file the patches change, relative to JUCE's modules>
#     PATCHES <patch files in cmake/juce-patches, applied in this order>)
# The target compiles the copy of UNIT instead of JUCE's, with FILE patched.
function(velloran_use_patched_juce_file target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "UNIT;FILE" "PATCHES")
    find_program(VELLORAN_PATCH_PROGRAM patch REQUIRED)

    set(copies ${CMAKE_CURRENT_BINARY_DIR}/juce-patched/${target})
    set(unit_copy ${copies}/${arg_UNIT})
    set(file_copy ${copies}/${arg_FILE})
    list(TRANSFORM arg_PATCHES PREPEND ${VELLORAN_JUCE_PATCH_DIR}/)

    configure_file(${JUCE_MODULES_DIR}/${arg_UNIT} ${unit_copy} COPYONLY)
    add_custom_command(OUTPUT ${file_copy}
        COMMAND ${CMAKE_COMMAND} -DSOURCE=${JUCE_MODULES_DIR}/${arg_FILE} -DOUTPUT=${file_copy}
                "-DPATCHES=${arg_PATCHES}" -DPATCH_PROGRAM=${VELLORAN_PATCH_PROGRAM}
                -P ${VELLORAN_APPLY_JUCE_PATCHES}
        DEPENDS ${JUCE_MODULES_DIR}/${arg_FILE} ${arg_PATCHES} ${VELLORAN_APPLY_JUCE_PATCHES}
        COMMENT "Patching JUCE's ${arg_FILE} for ${target}"
        VERBATIM)

    # The patched file is included, not compiled on its own; listing it makes
    # the target wait for it.
    set_source_files_properties(${file_copy} PROPERTIES HEADER_FILE_ONLY ON)
    set_source_files_properties(${JUCE_MODULES_DIR}/${arg_UNIT} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    target_sources(${target} PRIVATE ${unit_copy} ${file_copy})
endfunction()
