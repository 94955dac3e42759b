# The end-to-end tests of salvor-cli schedule and backup --scheduled.
salvor_add_gtest(schedule_cli_test
  ${CMAKE_SOURCE_DIR}/cli/ScheduleCli_test.cpp
)
if(TARGET schedule_cli_test)
  add_dependencies(schedule_cli_test salvor-cli)
endif()
