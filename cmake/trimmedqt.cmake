# The cross-builds' Qt leaves out what the program does not use
# (QT_TRIMMED_FEATURES in scripts/toolchains.sh, which passes the list):
# each of those features must be known to this Qt and be off in it, so that
# a misspelt name or a feature that Qt turned back on shows here.
set(KELVARO_QT_TRIMMED_FEATURES "" CACHE STRING "The Qt features that the toolchain left out")
separate_arguments(trimmedFeatures UNIX_COMMAND "${KELVARO_QT_TRIMMED_FEATURES}")
foreach(feature IN LISTS trimmedFeatures)
    if(NOT DEFINED QT_FEATURE_${feature})
        message(FATAL_ERROR "The Qt in ${Qt6_DIR} knows no feature ${feature}")
    elseif(QT_FEATURE_${feature})
        message(FATAL_ERROR "The Qt in ${Qt6_DIR} has ${feature}, which its toolchain should leave out")
    endif()
endforeach()
