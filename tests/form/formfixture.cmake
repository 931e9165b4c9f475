# The form's test fixture, built once for all the tests that drive the form.
qt_add_library(kelvaroformfixture STATIC
    ${CMAKE_CURRENT_LIST_DIR}/formfixture.cpp ${CMAKE_CURRENT_LIST_DIR}/formfixture.h)
target_include_directories(kelvaroformfixture PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(kelvaroformfixture PUBLIC kelvaroui kelvaroexpected Qt6::Test)
target_compile_definitions(kelvaroformfixture PRIVATE KELVARO_RESOURCES="${PROJECT_SOURCE_DIR}/resources")
