# The activity importer's benchmark: a long ride's FIT file and a folder of 1,000 of them, read
# beside the bare C program that reads the same bytes.
add_executable(bench_read_bytes ${CMAKE_CURRENT_LIST_DIR}/read_bytes.c)
rwc_target(bench_read_bytes)

add_executable(import_bench ${CMAKE_CURRENT_LIST_DIR}/import_files.cpp)
target_link_libraries(import_bench PRIVATE rwc_import)
# The FIT writer the tests use makes the files.
target_include_directories(import_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/import)
rwc_target(import_bench)
