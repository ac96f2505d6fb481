# Run with cmake -P: copies one JUCE source file with Unix line endings and
# applies patches to the copy, in the order given; fails on any hunk that does
# not apply (a JUCE other than the one the patches were made for).
#   -DSOURCE=<JUCE file> -DOUTPUT=<copy> -DPATCHES=<patch|patch...>

file(READ "${SOURCE}" text)
string(REPLACE "\r\n" "\n" text "${text}")
file(WRITE "${OUTPUT}.tmp" "${text}")

string(REPLACE "|" ";" patch_files "${PATCHES}")
foreach(patch_file IN LISTS patch_files)
    execute_process(
        COMMAND patch --silent --forward --no-backup-if-mismatch --reject-file=- "${OUTPUT}.tmp" "${patch_file}"
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        file(REMOVE "${OUTPUT}.tmp")
        message(FATAL_ERROR "${patch_file} does not apply to ${SOURCE}")
    endif()
endforeach()

file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
