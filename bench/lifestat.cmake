# The benchmark of lifestat's chart on a real clock.
add_executable(lifestat_chart_bench ${CMAKE_CURRENT_LIST_DIR}/lifestat_chart.cpp)
target_link_libraries(lifestat_chart_bench PRIVATE rwc_lifestat)
target_compile_features(lifestat_chart_bench PRIVATE cxx_std_20)
rwc_target(lifestat_chart_bench)
