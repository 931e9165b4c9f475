# Read by cpack before it packs: the time of the last commit becomes
# SOURCE_DATE_EPOCH, which the DEB generator stamps on every file and on the
# archive itself, so two packages of one commit have the same bytes. A time
# the caller already set wins, as the convention has it.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    return()
endif()
if(CPACK_KELVARO_GIT)
    execute_process(
        COMMAND "${CPACK_KELVARO_GIT}" log -1 --format=%ct
        WORKING_DIRECTORY "${CPACK_KELVARO_SOURCE_DIR}"
        OUTPUT_VARIABLE commit_time
        OUTPUT_STRIP_TRAILING_WHITESPACE
        ERROR_QUIET
    )
endif()
if(commit_time MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} "${commit_time}")
else()
    message(WARNING "${CPACK_KELVARO_SOURCE_DIR} is not a git checkout: the package carries"
                    " today's time; set SOURCE_DATE_EPOCH to make it reproducible")
endif()
