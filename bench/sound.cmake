# The sound benchmark: the timing of a full tracking bar's tones through the sound card.
add_executable(sound_bar ${CMAKE_CURRENT_LIST_DIR}/sound_bar.cpp)
target_link_libraries(sound_bar PRIVATE rwc_platform_sound)
rwc_target(sound_bar)
