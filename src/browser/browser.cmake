target_sources(myodex_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CDataReference.h
  ${CMAKE_CURRENT_LIST_DIR}/CaZelDBBrowserCtrl.h
  ${CMAKE_CURRENT_LIST_DIR}/CZelBDBBrowserCtrl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FBaseDBBrowserForm.cpp
)
