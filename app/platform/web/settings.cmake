# The web build's own settings, cross-built with Debian's emscripten: the
# page, the tests that load it in browsers of this machine, and the
# benchmark's empty page.
set(platformPlugin QWasmIntegrationPlugin)
include(${PROJECT_SOURCE_DIR}/cmake/staticqt.cmake)
set(KELVARO_PRODUCT_FOLDERS packaging/web)
set(KELVARO_BENCH_FOLDERS bench/web)
set(KELVARO_TEST_FOLDERS tests/web)

# An error that escapes an event handler reaches the program's safety net
# (TApplication::notify), as on the desktop. Emscripten throws but never
# catches unless told, and Qt's settings for programs (on its Platform
# target, Qt 6.4 and 6.8 as the toolchains build them: QTBUG-110288) tell
# it not to: the program's code is built to catch, and the link follows it.
# It can go when the toolchains' Qt is built with exceptions.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
get_target_property(qtLinkOptions Qt6::Platform INTERFACE_LINK_OPTIONS)
list(TRANSFORM qtLinkOptions REPLACE "DISABLE_EXCEPTION_CATCHING=1" "DISABLE_EXCEPTION_CATCHING=0")
set_target_properties(Qt6::Platform PROPERTIES INTERFACE_LINK_OPTIONS "${qtLinkOptions}")

# Qt's web plugin (Qt 6.4 and 6.8) carries three typefaces (1.1 MB) for
# programs that bring none, with no switch to leave them out (no upstream
# report known); the program brings its own (broughtfiles_carried.cpp), and
# the page loads faster without them. A Qt that names the plugin's resource
# target otherwise fails here, at configure time.
set_target_properties(Qt6::QWasmIntegrationPlugin_resources_1 PROPERTIES IMPORTED_OBJECTS_RELEASE "")

# Qt 6.4's widgets carry the styles' standard images, the common and the
# Mac ones (360 KB of PNG that no packing shrinks, a seventh of the page's
# bytes), for file dialogs, dock and title bars, tool bar extensions and
# dialog button icons; nothing on the form draws one, and the message box's
# icons are drawn from Qt's code. No switch leaves them out (no upstream
# report known). A Qt 6.4 whose targets hold them otherwise fails here.
# Qt 6.8, as Debian 13's toolchain builds it, has no such target for them
# (where they are instead is not examined yet): there the images stay.
if(Qt6_VERSION VERSION_LESS 6.8)
    set(styleImages "")
    foreach(number RANGE 1 9)
        set(resources Qt6::Widgets_resources_${number})
        if(TARGET ${resources})
            get_target_property(objects ${resources} IMPORTED_OBJECTS_RELEASE)
            if(objects MATCHES "/qrc_qstyle1?\\.cpp\\.o$")
                set_target_properties(${resources} PROPERTIES IMPORTED_OBJECTS_RELEASE "")
                list(APPEND styleImages ${resources})
            endif()
        endif()
    endforeach()
    if(NOT styleImages)
        message(FATAL_ERROR "The Qt in ${Qt6_DIR} has no resource target for its styles' images")
    endif()
    add_library(kelvarostyleimages STATIC ${PROJECT_SOURCE_DIR}/app/platform/web/styleimages_web.cpp)
    set_property(TARGET Qt6::Widgets APPEND PROPERTY INTERFACE_LINK_LIBRARIES kelvarostyleimages)
endif()

# Pages start their programs with the page's own loader (packaging/web),
# and nothing of the glue code evaluates text as code, so that a page can
# forbid it.
add_link_options("SHELL:-s DYNAMIC_EXECUTION=0" "SHELL:-s ENVIRONMENT=web")
# Whatever the page's code loses in speed is won back many times over in
# loading: a fifth fewer bytes to fetch.
add_link_options(-Oz)

# kelvaro_web_program(TARGET): the page's loader starts each program by the
# one name that Qt 6.4 gives every program's start function; later Qts name
# it after the target unless told (not a fault of Qt's; it goes with
# Qt 6.4 if the loader then takes each program's own name). Call it where
# TARGET is made: Qt reads
# the name when it finishes that folder's targets.
function(kelvaro_web_program target)
    set_target_properties(${target} PROPERTIES QT_WASM_EXPORT_NAME createQtAppInstance)
endfunction()
