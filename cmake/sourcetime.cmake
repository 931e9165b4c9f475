# KELVARO_SOURCE_TIME: the last commit's time, which the zips give their
# files, so that a zip is the same on every build of one commit.
find_package(Git QUIET)
set(KELVARO_SOURCE_TIME "2016-01-01 00:00:00 +0000")
if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ci
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE commitTime OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(commitTime)
        set(KELVARO_SOURCE_TIME "${commitTime}")
    endif()
endif()
