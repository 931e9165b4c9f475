# What the Windows program carries beside the Linux one: the icon and German
# version information as Windows resources, and, as Qt resources, the
# typeface of its form and Qt's German texts (see broughtfiles_carried.cpp).

# The program decodes its pictures itself: none of Qt's image readers.
qt_import_plugins(kelvaro EXCLUDE_BY_TYPE imageformats)

configure_file(${CMAKE_CURRENT_LIST_DIR}/kelvaro.rc.in ${CMAKE_CURRENT_BINARY_DIR}/kelvaro.rc @ONLY)
target_sources(kelvaro PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/kelvaro.rc)

include(${CMAKE_CURRENT_LIST_DIR}/carriedfiles.cmake)
