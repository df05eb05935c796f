# The Win32 file system and clock behind the engine's seams.
add_library(kadrix_win32_fs STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Win32Directory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Win32EarlierJournals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Win32FileSystem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Win32LocalTime.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Win32LogFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Win32Path.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Win32ReadFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Win32Clock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Win32JournalFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Win32JournalStore.cpp
)
target_include_directories(kadrix_win32_fs PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kadrix_win32_fs PUBLIC kadrix_win32_text)
# ntdll for opening a directory relative to its parent; shell32 for the
# local application data folder.
target_link_libraries(kadrix_win32_fs PUBLIC kadrix_engine ntdll shell32)
