# The Win32 file system and clock behind the engine's seams.
add_library(kadrix_win32_fs STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Win32FileSystem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Win32Clock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Win32JournalFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Win32JournalStore.cpp
)
target_include_directories(kadrix_win32_fs PUBLIC ${CMAKE_CURRENT_LIST_DIR})
# user32 for CharUpperBuffA, the ANSI code page's case folding; shell32 for
# the local application data folder.
target_link_libraries(kadrix_win32_fs PUBLIC kadrix_engine user32 shell32)
