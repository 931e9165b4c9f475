# What the page carries beside the Linux program: as on Windows, the
# typeface of its form and Qt's German texts (see broughtfiles_carried.cpp).

# The program decodes its pictures itself: none of Qt's image readers.
qt_import_plugins(kelvaro EXCLUDE_BY_TYPE imageformats)
kelvaro_web_program(kelvaro)

include(${CMAKE_CURRENT_LIST_DIR}/carriedfiles.cmake)

# The program's memory: what it starts with and the most it may grow to.
# The default maximum (emscripten's 2 GB under Qt 6.4, Qt's 4 GB from 6.7
# on) is far beyond its need, and Safari on iPads and iPhones is reported
# to refuse or end pages that reserve so much. The need is mostly two
# images of the window (about 8 bytes per device pixel) with Qt 6.4: 58 MiB
# at the start on the largest iPad, and no more over the walk through the
# form and 2,000 random steps; 128 MiB on a 5K screen. Qt 6.8 needs less:
# 64 MiB and 77 MiB. The limit is two and a half times the 5K screen's
# need, and the start on an iPad needs no growing (tests/web/tst_memory.py).
if(Qt6_VERSION VERSION_LESS 6.8)
    set(maximumMemory 320MB)
else()
    set(maximumMemory 192MB)
endif()
set_target_properties(kelvaro PROPERTIES QT_WASM_INITIAL_MEMORY 64MB QT_WASM_MAXIMUM_MEMORY ${maximumMemory})
if(Qt6_VERSION VERSION_LESS 6.7)
    # Before 6.7 Qt sets no maximum of its own and reads no property for it.
    target_link_options(kelvaro PRIVATE "SHELL:-s MAXIMUM_MEMORY=${maximumMemory}")
endif()
