add_executable(screen_tracking_bar_test ${CMAKE_CURRENT_LIST_DIR}/tracking_bar_test.cpp)
rwc_target(screen_tracking_bar_test)
target_link_libraries(screen_tracking_bar_test PRIVATE rwc_screen_trackbar rwc_test_support
                                               GTest::gtest_main)
rwc_discover_tests(screen_tracking_bar_test)
