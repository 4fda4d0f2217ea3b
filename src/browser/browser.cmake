target_sources(myodex_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CZelBDBBrowserCtrl.cpp
)
