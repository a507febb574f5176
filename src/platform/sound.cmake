# The sound card behind the PC speaker. Only the programs that play tones link this player, and
# even they load libasound only when the first tone plays (so ALSA's headers are needed to build,
# not its library to link); without ALSA's development files it builds the silent player instead.
find_package(ALSA QUIET)
add_library(rwc_platform_sound STATIC alsa_tone_player.cpp)
target_link_libraries(rwc_platform_sound PUBLIC rwc_platform)
if(ALSA_FOUND)
  target_include_directories(rwc_platform_sound PRIVATE ${ALSA_INCLUDE_DIRS})
  target_link_libraries(rwc_platform_sound PRIVATE ${CMAKE_DL_LIBS})
  target_compile_definitions(rwc_platform_sound PRIVATE RWC_HAVE_ALSA=1)
else()
  message(STATUS "ALSA not found: tones are silent pauses")
  target_compile_definitions(rwc_platform_sound PRIVATE RWC_HAVE_ALSA=0)
endif()
rwc_target(rwc_platform_sound)
