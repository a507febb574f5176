# The bytes of a full repaint on a pseudo-terminal read by libvterm, beside the least possible.
pkg_check_modules(VTERM REQUIRED IMPORTED_TARGET vterm)
add_executable(repaint_bytes_bench ${CMAKE_CURRENT_LIST_DIR}/repaint_bytes.cpp)
rwc_target(repaint_bytes_bench)
target_link_libraries(repaint_bytes_bench PRIVATE PkgConfig::VTERM util)
