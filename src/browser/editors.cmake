target_sources(myodex_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CZelEditGroupCtrl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZelEditGroupCtrl.h
  ${CMAKE_CURRENT_LIST_DIR}/CZelEditPersonCtrl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZelEditPersonCtrl.h
  ${CMAKE_CURRENT_LIST_DIR}/FEditGroupForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FEditGroupForm.h
  ${CMAKE_CURRENT_LIST_DIR}/FEditPersonForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FEditPersonForm.h
)
