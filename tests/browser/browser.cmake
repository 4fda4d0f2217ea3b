# A second program on the same database file, for the change watch.
add_executable(browser_person_helper ${CMAKE_CURRENT_LIST_DIR}/BrowserPersonHelper.cpp)
target_link_libraries(browser_person_helper PRIVATE myodex_core)

myodex_add_test(browser_tests WIDGETS SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/BrowserCtrlTest.cpp
  LIBS myodex_template_db
)
target_compile_definitions(browser_tests PRIVATE
  MYODEX_BROWSER_PERSON_HELPER="$<TARGET_FILE:browser_person_helper>")
add_dependencies(browser_tests browser_person_helper)
