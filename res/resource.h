// Identifiers of Kadrix's resources and controls.
#pragma once

#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_MAIN 102
#define IDR_MAINFRAME 128

// The About entry of the main dialog's system menu. System commands keep
// their low four bits for the system and stay below 0xF000.
#define IDM_ABOUTBOX 0x0010
// The system menu's entry that undoes the latest run.
#define IDM_UNDORUN 0x0020

#define IDC_STATIC (-1)
#define IDC_PATH 1000
#define IDC_START 1001
#define IDC_NAME 1002
#define IDC_RENAME_FOR_SURE 1003
#define IDC_NO_ASK 1004
#define IDC_LOGFILE 1005
#define IDC_BROWSE_FOLDER 1006
#define IDC_PROTOCOL 1007
#define IDC_BROWSE_LOGFILE 1008
#define IDC_CLOSE_AFTER_SCAN 1009
#define IDC_LOGGING 1010
#define IDC_SIMULATE 1011
#define IDC_FILTER 1012
#define IDC_RECURSE 1013
#define IDC_TEST 1014
#define IDC_LIKE_DIRECTORY 1015
#define IDC_BROWSE_PATH 1016
#define IDC_INIT_EACH_DIRECTORY 1017
#define IDC_PROTOCOL_TOGGLE 1018
#define IDC_STATUS 1019
#define IDC_CLOSE 1020
#define IDC_ORDER 1021
