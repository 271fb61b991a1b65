/*
 * The main window's layout refers to these constants, and the window tests compare controls and
 * icons against them.
 */
#pragma once
// Numbers of the program's dialog, controls and icons.

constexpr int IDD_TAVRIN_DIALOG = 2;

constexpr int IDC_XFER_LIST = 1001;
constexpr int IDC_LOG_LIST = 1002;
constexpr int IDC_EXIT = 1003;
constexpr int IDC_DOWNLOAD = 1004;
constexpr int IDC_INTRO_TEXT = 1009;
constexpr int IDC_WARNING_TEXT = 1011;
constexpr int IDC_WARNING_ICON = 1012;

constexpr int IDI_APP = 4;
constexpr int IDI_DONE = 7;
constexpr int IDI_ERROR = 8;
// The last frame is IDI_SPINNER_FIRST + IDI_SPINNER_FRAMES - 1, which is 13.
constexpr int IDI_SPINNER_FIRST = 9; // frames 9 to 13
constexpr int IDI_SPINNER_FRAMES = 5;
constexpr int IDI_WARNING = 14;
constexpr int IDI_START = 15;
