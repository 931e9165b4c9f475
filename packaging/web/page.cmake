# Puts the page together in DIST from the linked program (PROGRAM.js and
# .wasm), the page's sources in SOURCE, the pages that ask to turn the
# device (written by the tool TURN_PAGES, run by NODE), the icons, the
# licences and the guides, packs its larger files beside themselves with
# BROTLI and GZIP, then zips the folder as it is.

string(REPLACE "|" ";" ICONS "${ICONS}")
string(REPLACE "|" ";" LICENCES "${LICENCES}")
string(REPLACE "|" ";" GUIDES "${GUIDES}")
file(REMOVE_RECURSE ${DIST} ${STAGE})
file(MAKE_DIRECTORY ${DIST}/Lizenzen ${DIST}/Anleitungen)

# The page's policy allows the style sheets that Qt writes into it by
# their digests, and no other inline style.
execute_process(COMMAND /usr/bin/python3 ${SOURCE}/qtstyles.py ${PROGRAM}.wasm
                OUTPUT_VARIABLE KELVARO_QT_STYLES RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "cannot read the style sheets of ${PROGRAM}.wasm")
endif()
configure_file(${SOURCE}/index.html.in ${DIST}/index.html @ONLY)
# The screen-reader layer numbers the kinds of control as the program does.
execute_process(COMMAND /usr/bin/python3 ${PAGE_MESSAGES} script
                OUTPUT_VARIABLE KELVARO_PAGE_KINDS RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "cannot make the kinds of the page's controls")
endif()
configure_file(${SOURCE}/access.js.in ${DIST}/access.js @ONLY)
# The style sheet asks to turn the device on the pages where the program
# will, before the program runs (turnpages.cpp).
execute_process(COMMAND ${NODE} ${TURN_PAGES} OUTPUT_VARIABLE KELVARO_TURN_PAGES
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
if(failed OR NOT KELVARO_TURN_PAGES)
    message(FATAL_ERROR "cannot make the pages that ask to turn the device")
endif()
configure_file(${SOURCE}/kelvaro.css.in ${DIST}/kelvaro.css @ONLY)
foreach(file page.js kelvaro.webmanifest web.config)
    file(COPY_FILE ${SOURCE}/${file} ${DIST}/${file})
endforeach()
file(COPY_FILE ${SOURCE}/htaccess ${DIST}/.htaccess)
file(COPY_FILE ${PROGRAM}.wasm ${DIST}/kelvaro.wasm)
# The program's script names the code it was linked with, so that the
# loader runs it with no other (loader.js).
file(COPY_FILE ${PROGRAM}.js ${DIST}/kelvaro.js)
file(SHA256 ${DIST}/kelvaro.wasm digest)
file(APPEND ${DIST}/kelvaro.js "\nvar kelvaroWasmDigest = \"${digest}\";\n")
set(pageFiles "./" index.html access.js page.js kelvaro.css kelvaro.webmanifest loader.js kelvaro.js kelvaro.wasm)
foreach(icon IN LISTS ICONS)
    get_filename_component(name ${icon} NAME)
    file(COPY_FILE ${icon} ${DIST}/${name})
    list(APPEND pageFiles ${name})
endforeach()
while(LICENCES)
    list(POP_FRONT LICENCES name source)
    file(COPY_FILE ${source} ${DIST}/Lizenzen/${name})
endwhile()
# The guides are read on the school's network; the offline copy keeps only
# the program.
file(COPY ${GUIDES} DESTINATION ${DIST}/Anleitungen)

file(SIZE ${DIST}/kelvaro.wasm KELVARO_WASM_SIZE)
configure_file(${SOURCE}/loader.js.in ${DIST}/loader.js @ONLY)

# The offline copy keeps each file with its digest, by which it knows the
# file to be of this build, and its version is a digest of them all.
set(digests "")
set(entries "")
foreach(file IN LISTS pageFiles)
    if(file STREQUAL "./")
        file(SHA256 ${DIST}/index.html digest)
    else()
        file(SHA256 ${DIST}/${file} digest)
        string(APPEND digests "${digest} ${file}\n")
    endif()
    list(APPEND entries "\"${file}\": \"${digest}\"")
endforeach()
string(SHA256 KELVARO_PAGE_VERSION "${digests}")
string(SUBSTRING ${KELVARO_PAGE_VERSION} 0 16 KELVARO_PAGE_VERSION)
list(JOIN entries ", " KELVARO_PAGE_FILES)
configure_file(${SOURCE}/sw.js.in ${DIST}/sw.js @ONLY)

# Packed copies for servers that send them as they are (.htaccess, the
# guide's nginx block): brotli at its best for browsers that take it, gzip
# for the rest, each smaller than what a server packs on the way. Files
# that fit a network packet or two gain nothing. Both tools write the same
# bytes on every build: brotli keeps no time and gzip -n no name or time.
file(GLOB packable LIST_DIRECTORIES false RELATIVE ${DIST}
     ${DIST}/*.html ${DIST}/*.js ${DIST}/*.css ${DIST}/*.wasm)
foreach(file IN LISTS packable)
    file(SIZE ${DIST}/${file} size)
    if(size LESS 4096)
        continue()
    endif()
    execute_process(COMMAND ${BROTLI} --best --force --output=${DIST}/${file}.br ${DIST}/${file}
                    RESULT_VARIABLE failed)
    if(NOT failed)
        execute_process(COMMAND ${GZIP} -9 -n --keep --force ${DIST}/${file} RESULT_VARIABLE failed)
    endif()
    if(failed)
        message(FATAL_ERROR "cannot pack ${DIST}/${file}")
    endif()
endforeach()

file(MAKE_DIRECTORY ${STAGE})
file(COPY ${DIST}/ DESTINATION ${STAGE}/kelvaro)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip --mtime=${SOURCE_TIME} kelvaro
                WORKING_DIRECTORY ${STAGE} RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "cannot make ${ZIP}")
endif()
