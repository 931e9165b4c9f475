# The numbers that several tests expect of the program, written once in
# expected.json for the C++ and the Python tests alike, as the header
# expected.h of the library kelvaroexpected: a number as an int, a pair as
# a QSize, four as a QRect.
if(TARGET kelvaroexpected)
    return()
endif()
set(expectedJson ${CMAKE_CURRENT_LIST_DIR}/expected.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${expectedJson})
file(READ ${expectedJson} json)
string(JSON count LENGTH "${json}")
math(EXPR last "${count} - 1")
set(declarations "")
foreach(i RANGE ${last})
    string(JSON name MEMBER "${json}" ${i})
    string(JSON type TYPE "${json}" ${name})
    if(type STREQUAL "NUMBER")
        string(JSON value GET "${json}" ${name})
        string(APPEND declarations "inline constexpr int ${name} = ${value};\n")
    elseif(type STREQUAL "ARRAY")
        string(JSON length LENGTH "${json}" ${name})
        set(values "")
        math(EXPR lastValue "${length} - 1")
        foreach(j RANGE ${lastValue})
            string(JSON value GET "${json}" ${name} ${j})
            list(APPEND values ${value})
        endforeach()
        list(JOIN values ", " values)
        if(length EQUAL 2)
            string(APPEND declarations "inline constexpr QSize ${name}(${values});\n")
        elseif(length EQUAL 4)
            string(APPEND declarations "inline constexpr QRect ${name}(${values});\n")
        else()
            message(FATAL_ERROR "${expectedJson}: ${name} has ${length} numbers, neither a size nor a rectangle")
        endif()
    else()
        message(FATAL_ERROR "${expectedJson}: ${name} is neither a number nor a list of numbers")
    endif()
endforeach()
set(expectedDir ${CMAKE_BINARY_DIR}/tests/expected)
file(CONFIGURE OUTPUT ${expectedDir}/expected.h CONTENT
"// Made from tests/expected.json by tests/expected.cmake.
#pragma once

#include <QRect>
#include <QSize>

namespace Expected {

${declarations}
} // namespace Expected
")
add_library(kelvaroexpected INTERFACE)
target_include_directories(kelvaroexpected INTERFACE ${expectedDir})
target_link_libraries(kelvaroexpected INTERFACE Qt6::Core)
