# Groups, persons, tests and performances against real database files.
myodex_add_test(records_people_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/PeopleTablesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TestTablesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WholeTableLoadTest.cpp
)
