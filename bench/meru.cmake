# meru's cost against the number of participants in rwc.db2.
add_executable(meru_records ${CMAKE_CURRENT_LIST_DIR}/meru_records.cpp)
target_link_libraries(meru_records PRIVATE rwc_meru)
rwc_target(meru_records)
