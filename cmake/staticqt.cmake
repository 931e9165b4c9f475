# The cross-builds' Qt: static, built by scripts/toolchains.sh, with the
# platform plugin <platformPlugin> linked into the program.
#
# A static Qt links its platform plugins into each program only when
# their packages are loaded with Qt's own; Debian's Qt source turns that
# off by default (Qt 6.8), which leaves a program that cannot start. Not a
# fault of Qt's: upstream offers distributions this switch
# (codereview.qt-project.org/c/qt/qtbase/+/515440). It stays as long as
# the toolchains are built from Debian's source; on upstream's default it
# changes nothing.
set(QT_SKIP_AUTO_PLUGIN_INCLUSION OFF)
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets)
if(NOT TARGET Qt6::${platformPlugin})
    message(FATAL_ERROR "The static Qt in ${Qt6_DIR} brought no platform plugin (${platformPlugin})")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/trimmedqt.cmake)
# The static Qt built libjpeg-turbo from its own copy for its JPEG
# reader; the program decodes with that one, so it carries one libjpeg.
find_package(Qt6 REQUIRED COMPONENTS JpegPrivate BundledLibjpeg)
add_library(JPEG::JPEG INTERFACE IMPORTED)
target_link_libraries(JPEG::JPEG INTERFACE Qt6::JpegPrivate Qt6::BundledLibjpeg)
include(${CMAKE_CURRENT_LIST_DIR}/hostgenerators.cmake)
