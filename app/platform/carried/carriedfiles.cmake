# The typeface of the form and Qt's German texts as Qt resources, for the
# programs that cannot count on the system to have them (see
# broughtfiles_carried.cpp). The faces are cut to the program's characters:
# whole, they would be an eighth of a first visit to the page.
include(${CMAKE_CURRENT_LIST_DIR}/carriedfonts.cmake)
kelvaro_carried_fonts(regularFont boldFont)
set_source_files_properties(${regularFont} PROPERTIES QT_RESOURCE_ALIAS fonts/LiberationSans-Regular.ttf)
set_source_files_properties(${boldFont} PROPERTIES QT_RESOURCE_ALIAS fonts/LiberationSans-Bold.ttf)
set_source_files_properties(${KELVARO_QTBASE_DE} PROPERTIES QT_RESOURCE_ALIAS translations/qtbase_de.qm)

qt_add_resources(kelvaroplatform broughtfiles
    PREFIX /
    FILES ${regularFont} ${boldFont} ${KELVARO_QTBASE_DE}
    OPTIONS --format-version 1
)
