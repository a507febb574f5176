# Tests of the shared dialogs, each run on a bare screen and the headless keyboard.
foreach(name help_viewer options_menu print_setup)
  add_executable(screen_dialogs_${name}_test ${CMAKE_CURRENT_LIST_DIR}/dialogs_${name}_test.cpp)
  rwc_target(screen_dialogs_${name}_test)
  target_link_libraries(screen_dialogs_${name}_test
    PRIVATE rwc_test_support rwc_screen_dialogs GTest::gtest_main)
  rwc_discover_tests(screen_dialogs_${name}_test)
endforeach()
