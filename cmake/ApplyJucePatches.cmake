# Run with cmake -P: copies SOURCE to OUTPUT and applies PATCHES to it in
# order. A patch that does not apply exactly (another JUCE version) fails the
# build instead of being half applied.

set(partial ${OUTPUT}.partial)
file(COPY_FILE ${SOURCE} ${partial})

foreach(patch_file IN LISTS PATCHES)
    execute_process(
        COMMAND ${PATCH_PROGRAM} --batch --fuzz=0 --no-backup-if-mismatch --reject-file=- --silent ${partial} ${patch_file}
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        file(REMOVE ${partial})
        message(FATAL_ERROR "${patch_file} does not apply to ${SOURCE}")
    endif()
endforeach()

file(RENAME ${partial} ${OUTPUT})
