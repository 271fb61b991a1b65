#pragma once
// The few Windows names the program's logic is written against, given their
// Linux meaning once, here.
#include <cerrno>
#include <cstdint>

using SOCKET = int;
constexpr SOCKET INVALID_SOCKET = -1;
constexpr int SOCKET_ERROR = -1;

using UINT_PTR = std::uintptr_t;
using COLORREF = std::uint32_t;

// An icon is named by its resource number; 0 is no icon.
using HICON = int;

constexpr COLORREF RGB(unsigned r, unsigned g, unsigned b) {
    return (r & 0xff) | ((g & 0xff) << 8) | ((b & 0xff) << 16);
}
constexpr unsigned GetRValue(COLORREF c) {
    return c & 0xff;
}
constexpr unsigned GetGValue(COLORREF c) {
    return (c >> 8) & 0xff;
}
constexpr unsigned GetBValue(COLORREF c) {
    return (c >> 16) & 0xff;
}

// Message box types and answers.
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_TYPEMASK = 0xf;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONEXCLAMATION = 0x30;
constexpr unsigned MB_ICONMASK = 0xf0;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Socket events a CAsyncSocket can be asked to report.
constexpr long FD_READ = 0x01;
constexpr long FD_WRITE = 0x02;
constexpr long FD_CLOSE = 0x20;

// Socket errors keep their POSIX values.
constexpr int WSAEWOULDBLOCK = EWOULDBLOCK;
constexpr int WSAEMSGSIZE = EMSGSIZE;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;
