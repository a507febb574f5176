# The animated percent tracking bars: only weekstat draws them, so only it carries their pacing.
add_library(rwc_screen_trackbar STATIC ${CMAKE_CURRENT_LIST_DIR}/tracking_bar.cpp)
target_link_libraries(rwc_screen_trackbar PUBLIC rwc_screen_pacing)
rwc_target(rwc_screen_trackbar)
