# Machines, movements and lever arms, and the template database written out at start.
target_sources(myodex_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CTemplateDatabase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZelLeverArmDataCtrl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZelMachine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZelMachineDataCtrl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZelMovementDataCtrl.cpp
)
