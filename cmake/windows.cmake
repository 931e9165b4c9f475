# The Windows build's own settings, cross-built with MinGW-w64.
#
# One kelvaro.exe with nothing beside it: the C++ and thread runtimes are
# linked in. MinGW's stack protector and fortified calls live in libssp,
# which the compiler driver links when it sees the flag at link time too.
# The linker's default already asks for ASLR and DEP; its time stamp is
# left out, so two builds of one commit give the same bytes, and so are its
# symbols, which no one debugs a school installation with.
# GCC 12 for MinGW crashes on some sources with -fstack-clash-protection,
# so it stays off here.
add_link_options(-static -s -fstack-protector-strong LINKER:--no-insert-timestamp)

# The build for this machine runs the generators; a cross-build takes them
# from there (KELVARO_HOST_BUILD), as they would not run here.
set(KELVARO_HOST_BUILD "" CACHE PATH "A build of this project for this machine, whose generators the Windows build runs")
if(NOT EXISTS "${KELVARO_HOST_BUILD}/app/kelvaro-rawpixels")
    message(FATAL_ERROR "KELVARO_HOST_BUILD must name a finished build for this machine"
                        " (its app/kelvaro-rawpixels runs at build time); scripts/windows sets it")
endif()
add_executable(kelvaro-rawpixels IMPORTED)
set_target_properties(kelvaro-rawpixels PROPERTIES IMPORTED_LOCATION ${KELVARO_HOST_BUILD}/app/kelvaro-rawpixels)
add_executable(kelvaro-spectrumgen IMPORTED)
set_target_properties(kelvaro-spectrumgen PROPERTIES
    IMPORTED_LOCATION ${KELVARO_HOST_BUILD}/tools/spectrum/kelvaro-spectrumgen)
