# The real-clock benchmark of weekstat's tracking bar.
add_executable(weekstat_bar_clock ${CMAKE_CURRENT_LIST_DIR}/weekstat_bar_clock.cpp)
target_link_libraries(weekstat_bar_clock PRIVATE rwc_screen_trackbar)
rwc_target(weekstat_bar_clock)
