# The kinds of control as the page numbers them, made from the table that the
# page's access.js and the web build's fields are made from too.
set(KELVARO_PAGE_MESSAGES ${CMAKE_CURRENT_LIST_DIR}/pagemessages.py)
set(pageKinds ${CMAKE_CURRENT_BINARY_DIR}/pageaccess/pagekinds.h)
add_custom_command(OUTPUT ${pageKinds}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/pageaccess
    COMMAND /usr/bin/python3 ${KELVARO_PAGE_MESSAGES} kinds ${pageKinds}
    DEPENDS ${KELVARO_PAGE_MESSAGES}
    COMMENT "Making the kinds of the page's controls"
    VERBATIM)
target_sources(kelvaropageaccess PRIVATE ${pageKinds})
target_include_directories(kelvaropageaccess PUBLIC ${CMAKE_CURRENT_BINARY_DIR}/pageaccess)
set(KELVARO_PAGE_MESSAGES ${KELVARO_PAGE_MESSAGES} PARENT_SCOPE)
