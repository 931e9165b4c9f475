# Regenerates the info picture into OUTPUT_DIR and requires it to equal the
# committed COMMITTED file byte for byte.
file(REMOVE_RECURSE "${OUTPUT_DIR}")
file(MAKE_DIRECTORY "${OUTPUT_DIR}")
execute_process(COMMAND "${GENERATOR}" "${OUTPUT_DIR}" RESULT_VARIABLE generated)
if(NOT generated EQUAL 0)
    message(FATAL_ERROR "${GENERATOR} failed: ${generated}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUTPUT_DIR}/info.jpg" "${COMMITTED}"
                RESULT_VARIABLE different)
if(NOT different EQUAL 0)
    message(FATAL_ERROR "The regenerated info.jpg differs from ${COMMITTED}; "
                        "build the info-picture target if the change is intended.")
endif()
