# What the page carries beside the Linux program: as on Windows, the
# typeface of its form and Qt's German texts (see broughtfiles_carried.cpp).

# The program decodes its pictures itself: none of Qt's image readers.
qt_import_plugins(kelvaro EXCLUDE_BY_TYPE imageformats)
kelvaro_web_program(kelvaro)

include(${CMAKE_CURRENT_LIST_DIR}/carriedfiles.cmake)
