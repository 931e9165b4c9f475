# kelvaro_carried_fonts(<regular variable> <bold variable>)
#
# Cuts the two faces of Liberation Sans that the program carries to the
# characters that it can show (cutfonts.py), into the calling folder of the
# build, and sets the variables to the cut files. Call it in the folder of a
# target that uses them. Also sets KELVARO_QTBASE_DE to Qt's German texts, on
# whose characters the cut depends, and KELVARO_LCONVERT to Qt's tool that
# reads them.

# The Qt that runs on this machine: in a cross-build the static Qt's very
# version, so its translations fit.
if(QT_HOST_PATH)
    set(KELVARO_HOST_TRANSLATIONS ${QT_HOST_PATH}/share/qt6/translations)
    set(KELVARO_HOST_TOOLS ${QT_HOST_PATH}/lib/qt6/bin)
else()
    set(KELVARO_HOST_TRANSLATIONS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS})
    set(KELVARO_HOST_TOOLS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS})
endif()
find_file(KELVARO_QTBASE_DE qtbase_de.qm
    PATHS ${KELVARO_HOST_TRANSLATIONS} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_program(KELVARO_LCONVERT lconvert PATHS ${KELVARO_HOST_TOOLS} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT KELVARO_LCONVERT)
    message(FATAL_ERROR "lconvert not found in ${KELVARO_HOST_TOOLS}: install qt6-l10n-tools")
endif()
execute_process(COMMAND /usr/bin/python3 -c "import fontTools.subset" RESULT_VARIABLE fontToolsMissing OUTPUT_QUIET ERROR_QUIET)
if(fontToolsMissing)
    message(FATAL_ERROR "fontTools not found for /usr/bin/python3: install python3-fonttools")
endif()

function(kelvaro_carried_fonts regularVariable boldVariable)
    kelvaro_font_file(regularFont "Liberation Sans" LiberationSans-Regular.ttf fonts-liberation2)
    kelvaro_font_file(boldFont "Liberation Sans" LiberationSans-Bold.ttf fonts-liberation2)
    set(form ${PROJECT_SOURCE_DIR}/app/form/tform1.ui)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${PROJECT_SOURCE_DIR}/app/*.cpp ${PROJECT_SOURCE_DIR}/app/*.h)
    set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/cutfonts.py)
    set(folder ${CMAKE_CURRENT_BINARY_DIR}/carriedfonts)
    set(cut ${folder}/LiberationSans-Regular.ttf ${folder}/LiberationSans-Bold.ttf)
    add_custom_command(OUTPUT ${cut}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND /usr/bin/python3 ${script} ${form} ${KELVARO_QTBASE_DE} ${KELVARO_LCONVERT} ${folder}
                ${regularFont} ${boldFont} -- ${sources}
        DEPENDS ${script} ${form} ${KELVARO_QTBASE_DE} ${regularFont} ${boldFont} ${sources}
        COMMENT "Cutting the carried faces to the program's characters"
        VERBATIM)
    set(${regularVariable} ${folder}/LiberationSans-Regular.ttf PARENT_SCOPE)
    set(${boldVariable} ${folder}/LiberationSans-Bold.ttf PARENT_SCOPE)
endfunction()
