# The shared dialogs of weekstat and lifestat: help viewer, options menu, print-setup dialog.
add_library(rwc_screen_dialogs STATIC
  ${CMAKE_CURRENT_LIST_DIR}/help_viewer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/options_menu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/print_setup.cpp)
target_link_libraries(rwc_screen_dialogs PUBLIC rwc_screen_core)
rwc_target(rwc_screen_dialogs)
