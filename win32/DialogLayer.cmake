# The thin dialog layer: application object, dialog base, data exchange,
# list box and the selection dialogs.
add_library(kadrix_win32_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/DataExchange.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ListBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ResourceString.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WinApp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Wnd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/XelWndTool.cpp
)
target_include_directories(kadrix_win32_ui PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kadrix_win32_ui PUBLIC kadrix_win32_text)
target_link_libraries(kadrix_win32_ui PUBLIC user32 gdi32 comdlg32 shell32 ole32 comctl32)
# The integer fields read numbers as the engine does (Numbers.h).
target_link_libraries(kadrix_win32_ui PUBLIC kadrix_engine)
