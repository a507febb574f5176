# The real devices: tones, the spooler, printing through a private CUPS server, and libraries
# loaded while a program runs.
add_executable(platform_devices_test devices_tone_test.cpp devices_spooler_test.cpp
                                    devices_printer_test.cpp file_io_test.cpp shared_library_test.cpp)
rwc_target(platform_devices_test)
target_link_libraries(platform_devices_test PRIVATE rwc_platform GTest::gtest_main)
rwc_discover_tests(platform_devices_test)

add_executable(spooler_print_probe ${PROJECT_SOURCE_DIR}/tests/e2e/spooler/print_probe.cpp)
rwc_target(spooler_print_probe)
target_link_libraries(spooler_print_probe PRIVATE rwc_platform)

add_test(NAME e2e_spooler_report
  COMMAND sh ${PROJECT_SOURCE_DIR}/tests/e2e/spooler/run.sh $<TARGET_FILE:spooler_print_probe>
          ${PROJECT_SOURCE_DIR}/tests/e2e/spooler/expected_page.txt)
set_tests_properties(e2e_spooler_report PROPERTIES TIMEOUT 120)
