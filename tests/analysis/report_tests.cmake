# The export writers against files worked out by hand for a small fixture.
myodex_add_test(export_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ExportFileTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExportResultsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExportAnalysisTest.cpp
)
target_compile_definitions(export_tests PRIVATE MYODEX_GOLDEN_DIR="${CMAKE_CURRENT_LIST_DIR}/golden")

# The browser's results export on a database file and the application's save dialog.
myodex_add_test(export_browser_tests WIDGETS SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ExportBrowserTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExportDialogTest.cpp
)
target_compile_definitions(export_browser_tests PRIVATE MYODEX_GOLDEN_DIR="${CMAKE_CURRENT_LIST_DIR}/golden")

# The printed reports, read back from PDF files with pdftotext, and the preview window.
# The proposed file names and folders of their save dialogs.
myodex_add_test(report_tests WIDGETS SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ReportTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SaveLocationTest.cpp
)
