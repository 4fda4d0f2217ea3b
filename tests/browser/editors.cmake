myodex_add_test(editor_tests WIDGETS SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/EditorsTest.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/CModalScript.cpp
)
