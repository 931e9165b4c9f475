# The Windows build's own settings, cross-built with MinGW-w64: the program,
# its widget tests and its packages; the generators and the Linux packages
# belong to the build for this machine.
set(platformPlugin QWindowsIntegrationPlugin)
include(${PROJECT_SOURCE_DIR}/cmake/staticqt.cmake)
set(KELVARO_PRODUCT_FOLDERS packaging/windows)
set(KELVARO_BENCH_FOLDERS "")
set(KELVARO_TEST_FOLDERS tests/windows)

# One kelvaro.exe with nothing beside it: the C++ and thread runtimes are
# linked in. MinGW's stack protector and fortified calls live in libssp,
# which the compiler driver links when it sees the flag at link time too.
# The linker's default already asks for ASLR and DEP; its time stamp is
# left out, so two builds of one commit give the same bytes, and so are its
# symbols, which no one debugs a school installation with.
# GCC 12 for MinGW crashes on some sources with -fstack-clash-protection,
# so it stays off here.
add_link_options(-static -s -fstack-protector-strong LINKER:--no-insert-timestamp)

