# The Linux build's own settings, against the system's Qt: the program, the
# picture generators, the tests, the benchmarks and the Debian package.
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets)
find_package(JPEG REQUIRED)
# The window reads its X11 frame extents itself (restoredbounds_linux.cpp).
find_package(PkgConfig REQUIRED)
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
set(KELVARO_PRODUCT_FOLDERS tools packaging packaging/docs)
set(KELVARO_BENCH_FOLDERS bench)
set(KELVARO_TEST_FOLDERS tests)

add_link_options(LINKER:-z,relro LINKER:-z,now)
include(CheckCXXCompilerFlag)
foreach(flag -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "HAVE${flag}" have_flag)
    check_cxx_compiler_flag(${flag} ${have_flag})
    if(${have_flag})
        add_compile_options(${flag})
    endif()
endforeach()
