# The benchmark of opening meru's History on a long journal.
add_executable(history_open_bench ${CMAKE_CURRENT_LIST_DIR}/history_open.cpp)
target_link_libraries(history_open_bench PRIVATE rwc_meru)
target_compile_features(history_open_bench PRIVATE cxx_std_20)
rwc_target(history_open_bench)
