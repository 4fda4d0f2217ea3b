# The country list is plain data and may be used outside the windows (the Paradox import).
target_sources(myodex_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DBLMapper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DBLMapper.h
)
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
