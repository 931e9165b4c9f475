# The build for this machine runs the generators; a cross-build takes them
# from there (KELVARO_HOST_BUILD), as they would not run here.
set(KELVARO_HOST_BUILD "" CACHE PATH "A build of this project for this machine, whose generators a cross-build runs")
if(NOT EXISTS "${KELVARO_HOST_BUILD}/app/kelvaro-rawpixels")
    message(FATAL_ERROR "KELVARO_HOST_BUILD must name a finished build for this machine"
                        " (its app/kelvaro-rawpixels runs at build time); scripts/windows and scripts/web set it")
endif()
add_executable(kelvaro-rawpixels IMPORTED)
set_target_properties(kelvaro-rawpixels PROPERTIES IMPORTED_LOCATION ${KELVARO_HOST_BUILD}/app/kelvaro-rawpixels)
add_executable(kelvaro-spectrumgen IMPORTED)
set_target_properties(kelvaro-spectrumgen PROPERTIES
    IMPORTED_LOCATION ${KELVARO_HOST_BUILD}/tools/spectrum/kelvaro-spectrumgen)
