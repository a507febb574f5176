# The import's duplicate check on a long journal, beside its floor in C.
add_executable(import_plan_bench ${CMAKE_CURRENT_LIST_DIR}/import_plan.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/import_duplicates_c.c)
target_link_libraries(import_plan_bench PRIVATE rwc_meru)
target_include_directories(import_plan_bench PRIVATE ${PROJECT_SOURCE_DIR})
rwc_target(import_plan_bench)
