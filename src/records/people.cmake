# Groups, persons, tests and performances with their tables.
target_sources(myodex_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CForceCurveBlob.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CGroupZelDataCtrl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CPersonZelDataCtrl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZelGroup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZelPerformance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZelPerson.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZelTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZelTestDataCtrl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZelTestPerformanceDataCtrl.cpp
)
