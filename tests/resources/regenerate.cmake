# Regenerates the spectrum pictures and the icon into a scratch folder and
# compares them byte for byte with the committed copies.
#   cmake -DGENERATOR=... -DLINES=... -DOUTPUT=... -DCOMMITTED=... -P regenerate.cmake

if(NOT LINES)
    message("Skipped: KELVARO_SOLAR_LINES is not set; configure with "
            "-DKELVARO_SOLAR_LINES=<path>/solar-lines-moore-1966.csv to check the pictures")
    return()
endif()
if(NOT EXISTS "${LINES}")
    message("Skipped: the solar line table ${LINES} (KELVARO_SOLAR_LINES) does not exist")
    return()
endif()

file(REMOVE_RECURSE "${OUTPUT}")
file(MAKE_DIRECTORY "${OUTPUT}")
execute_process(COMMAND "${GENERATOR}" "${LINES}" "${OUTPUT}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the generator failed (${status})")
endif()

set(changed "")
foreach(name overview.bmp magnifier.bmp mainicon.ico)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUTPUT}/${name}" "${COMMITTED}/${name}"
                    RESULT_VARIABLE different)
    if(NOT different EQUAL 0)
        list(APPEND changed "${name}")
    endif()
endforeach()
if(changed)
    message(FATAL_ERROR "regenerated files differ from ${COMMITTED}: ${changed}; "
                        "run the target spectrum-pictures and commit the result if the change is intended")
endif()
file(REMOVE_RECURSE "${OUTPUT}")
