# The typeface of the form and Qt's German texts as Qt resources, for the
# programs that cannot count on the system to have them (see
# broughtfiles_carried.cpp).
kelvaro_font_file(regularFont "Liberation Sans" LiberationSans-Regular.ttf fonts-liberation2)
kelvaro_font_file(boldFont "Liberation Sans" LiberationSans-Bold.ttf fonts-liberation2)
set_source_files_properties(${regularFont} PROPERTIES QT_RESOURCE_ALIAS fonts/LiberationSans-Regular.ttf)
set_source_files_properties(${boldFont} PROPERTIES QT_RESOURCE_ALIAS fonts/LiberationSans-Bold.ttf)

# The host's Qt is the static Qt's very version, so its translations fit.
find_file(KELVARO_QTBASE_DE qtbase_de.qm
    PATHS ${QT_HOST_PATH}/share/qt6/translations NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set_source_files_properties(${KELVARO_QTBASE_DE} PROPERTIES QT_RESOURCE_ALIAS translations/qtbase_de.qm)

qt_add_resources(kelvaroplatform broughtfiles
    PREFIX /
    FILES ${regularFont} ${boldFont} ${KELVARO_QTBASE_DE}
    OPTIONS --format-version 1
)
