# Makes the .deb of the build folder BUILD into the empty folder OUT, so
# that the tests find exactly one package there.
file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND "${CPACK}" -G DEB -B "${OUT}"
                WORKING_DIRECTORY "${BUILD}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cpack failed")
endif()
