# Machines, movements and lever arms, and the template database.
myodex_add_test(records_catalogue_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CatalogueTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TemplateDatabaseTest.cpp
  LIBS myodex_template_db
)
