// Win32-style types and constants of the emulated class library.
//
// The program's code is written against Win32 names; these are our own
// definitions of them with their customary values. Widths are fixed: LONG and
// DWORD are 32 bits on every platform, because records such as LOGFONT are
// stored byte for byte in files and settings.
#pragma once

#include <cstddef>
#include <cstdint>

// A forward declaration is enough because HWND is only a pointer to it. Code that calls through a
// handle, or converts it to a widget, must include the Qt header itself.
class QObject;

namespace jx {

// ---- Scalar types --------------------------------------------------------

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using INT = int;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using CHAR = char;
using TCHAR = char;
using WCHAR = wchar_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using DWORD_PTR = std::uintptr_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using COLORREF = DWORD;
using LPSTR = char*;
using LPCSTR = const char*;
using LPTSTR = char*;
using LPCTSTR = const char*;
using LPWSTR = wchar_t*;
using LPCWSTR = const wchar_t*;
using LPVOID = void*;
using LPCVOID = const void*;
using HRESULT = LONG;

// Handles are pointers to Qt objects; windows are their widgets.
using HANDLE = void*;
using HWND = QObject*;
using HINSTANCE = void*;
using HMODULE = void*;
using HMENU = void*;
using HICON = void*;
using HCURSOR = void*;
using HBITMAP = void*;
using HBRUSH = void*;
using HPEN = void*;
using HFONT = void*;
using HRGN = void*;
using HDC = void*;
using HGDIOBJ = void*;
using HGLOBAL = void*;
using HACCEL = void*;

// Some C libraries define these as macros; then theirs serve.
#ifndef TRUE
inline constexpr BOOL TRUE = 1;
#endif
#ifndef FALSE
// The guard is needed because a macro ignores namespaces: with FALSE defined as 0, this line would
// read "BOOL 0 = 0" and not compile.
inline constexpr BOOL FALSE = 0;
#endif

// ---- Records ---------------------------------------------------------------

struct tagPOINT {
    // Signed, because points left of or above the origin are ordinary, for example on a second
    // screen to the left of the main one.
    LONG x;
    LONG y;
};
using POINT = tagPOINT;
using LPPOINT = POINT*;

struct tagSIZE {
    // Extents, not coordinates: cx is a width and cy a height.
    LONG cx;
    LONG cy;
};
using SIZE = tagSIZE;
using LPSIZE = SIZE*;

struct tagRECT {
    // The right and bottom edges lie just outside the area, so width is right - left. A rectangle
    // from 10 to 110 is 100 wide and covers columns 10 to 109. QRect::right() differs: it names
    // the last column inside, here 109.
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using RECT = tagRECT;
using LPRECT = RECT*;
using LPCRECT = const RECT*;

// One queued message. What wParam and lParam hold depends on the message: numbers, packed pairs of
// words, or a pointer.
struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
using MSG = tagMSG;
using LPMSG = MSG*;

// Part of the stored LOGFONT layout: 28 bytes of fields plus 256 of face name make the 284 bytes
// asserted below. Win32's own value is 32, so records laid out with that length do not match this
// one.
inline constexpr int LF_FACESIZE = 256;

// Font description; stored whole (284 bytes) by font options, so its layout
// is part of the settings format.
struct tagLOGFONTA {
    // By the Win32 convention a negative height gives the character height and a positive one the
    // cell height, which includes the internal leading. A 12-point font at 96 dots per inch is
    // -(12 * 96 / 72) = -16.
    LONG lfHeight;
    LONG lfWidth;
    // Escapement and orientation are in tenths of a degree, so 900 is a quarter turn.
    LONG lfEscapement;
    LONG lfOrientation;
    // Win32 weights run to 1000, with 400 for normal and 700 for bold.
    LONG lfWeight;
    // These eight single bytes follow five LONGs, so they start at offset 20 and end at 28 with no
    // padding. Widening one would shift the face name and every stored record.
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    // Holds up to 255 bytes of name and the terminating zero.
    char lfFaceName[LF_FACESIZE];
};
using LOGFONTA = tagLOGFONTA;
using LOGFONT = tagLOGFONTA;
using LPLOGFONT = LOGFONT*;

// The records contain only LONGs, so a size other than these would mean that LONG is no longer
// four bytes wide.
static_assert(sizeof(POINT) == 8 && sizeof(SIZE) == 8 && sizeof(RECT) == 16);
static_assert(sizeof(LOGFONT) == 284, "LOGFONT is persisted as 284 bytes");
// The total alone would not notice two fields swapped or a gap moved, so the start of the byte
// fields and of the name are pinned as well.
static_assert(offsetof(LOGFONT, lfItalic) == 20 && offsetof(LOGFONT, lfFaceName) == 28);

// ---- Helpers ---------------------------------------------------------------

constexpr WORD LOWORD(DWORD_PTR v) { return static_cast<WORD>(v & 0xFFFF); }
// Takes bits 16 to 31 and drops anything above, also where the argument has 64 bits.
// HIWORD(0x12345678) is 0x1234 and LOWORD of it 0x5678.
constexpr WORD HIWORD(DWORD_PTR v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(DWORD_PTR v) { return static_cast<BYTE>(v & 0xFF); }
// Bits 8 to 15 only: HIBYTE(0x1234) is 0x12. The upper word of a larger value plays no part.
constexpr BYTE HIBYTE(DWORD_PTR v) { return static_cast<BYTE>((v >> 8) & 0xFF); }
// The high word is widened before the shift; shifted as a promoted int, a value of 0x8000 or more
// would reach the sign bit. MAKELONG(0x5678, 0x1234) is 0x12345678, and LOWORD and HIWORD take it
// apart again.
constexpr DWORD MAKELONG(WORD lo, WORD hi) { return DWORD(lo) | (DWORD(hi) << 16); }
// The low byte comes first: MAKEWORD(0x34, 0x12) is 0x1234.
constexpr WORD MAKEWORD(BYTE lo, BYTE hi) { return WORD(lo | (WORD(hi) << 8)); }
// The packed value is an unsigned 32-bit number, so on a 64-bit platform it widens with zeros and
// stays positive even when the high word is 0xFFFF. Signed halves have to be read back with
// GET_X_LPARAM and GET_Y_LPARAM.
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) { return LPARAM(MAKELONG(lo, hi)); }
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) { return WPARAM(MAKELONG(lo, hi)); }
// The cast to SHORT brings back the sign that packing into a word lost: a low word of 0xFFF6 reads
// as -10. Plain LOWORD would give 65526 for a point left of the origin.
constexpr int GET_X_LPARAM(LPARAM lp) { return static_cast<SHORT>(LOWORD(DWORD_PTR(lp))); }
constexpr int GET_Y_LPARAM(LPARAM lp) { return static_cast<SHORT>(HIWORD(DWORD_PTR(lp))); }

// Red is in the lowest byte: RGB(255, 128, 0) is 0x000080FF. This is the reverse of the 0xRRGGBB
// notation and of the byte order in RGBQUAD, so colors need converting between them.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) { return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16); }
constexpr BYTE GetRValue(COLORREF c) { return LOBYTE(c); }
// The shift brings green into the low byte and LOBYTE cuts off the blue above it: 0x000080FF >> 8
// is 0x80, or 128.
constexpr BYTE GetGValue(COLORREF c) { return LOBYTE(c >> 8); }
constexpr BYTE GetBValue(COLORREF c) { return LOBYTE(c >> 16); }

// ---- Window messages -------------------------------------------------------

inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_ENABLE = 0x000A;
inline constexpr UINT WM_SETREDRAW = 0x000B;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUERYENDSESSION = 0x0011;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
inline constexpr UINT WM_ENDSESSION = 0x0016;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
// WM_WININICHANGE further down has the same value, so one switch cannot have a case for both.
inline constexpr UINT WM_SETTINGCHANGE = 0x001A;
inline constexpr UINT WM_ACTIVATEAPP = 0x001C;
inline constexpr UINT WM_CANCELMODE = 0x001F;
inline constexpr UINT WM_SETCURSOR = 0x0020;
inline constexpr UINT WM_MOUSEACTIVATE = 0x0021;
inline constexpr UINT WM_GETMINMAXINFO = 0x0024;
inline constexpr UINT WM_DRAWITEM = 0x002B;
inline constexpr UINT WM_MEASUREITEM = 0x002C;
inline constexpr UINT WM_SETFONT = 0x0030;
inline constexpr UINT WM_GETFONT = 0x0031;
inline constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
inline constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
inline constexpr UINT WM_NOTIFY = 0x004E;
inline constexpr UINT WM_CONTEXTMENU = 0x007B;
inline constexpr UINT WM_NCCREATE = 0x0081;
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_NCHITTEST = 0x0084;
inline constexpr UINT WM_NCPAINT = 0x0085;
inline constexpr UINT WM_NCACTIVATE = 0x0086;
inline constexpr UINT WM_GETDLGCODE = 0x0087;
// Bounds for range tests, not a message of its own: it equals WM_KEYDOWN. The range up to
// WM_KEYLAST takes in the character and the system-key messages too.
inline constexpr UINT WM_KEYFIRST = 0x0100;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_DEADCHAR = 0x0103;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_SYSCHAR = 0x0106;
inline constexpr UINT WM_KEYLAST = 0x0109;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_HSCROLL = 0x0114;
inline constexpr UINT WM_VSCROLL = 0x0115;
inline constexpr UINT WM_INITMENU = 0x0116;
inline constexpr UINT WM_INITMENUPOPUP = 0x0117;
inline constexpr UINT WM_MENUSELECT = 0x011F;
inline constexpr UINT WM_ENTERIDLE = 0x0121;
// These seven consecutive messages ask for the colors of one kind of control each. WM_CTLCOLOR,
// defined further down, is the single number the message maps use.
inline constexpr UINT WM_CTLCOLORMSGBOX = 0x0132;
inline constexpr UINT WM_CTLCOLOREDIT = 0x0133;
inline constexpr UINT WM_CTLCOLORLISTBOX = 0x0134;
inline constexpr UINT WM_CTLCOLORBTN = 0x0135;
inline constexpr UINT WM_CTLCOLORDLG = 0x0136;
inline constexpr UINT WM_CTLCOLORSCROLLBAR = 0x0137;
inline constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
// Equals WM_MOUSEMOVE, and WM_MOUSELAST equals WM_MOUSEWHEEL, so a test of the range includes both
// moves and the wheel.
inline constexpr UINT WM_MOUSEFIRST = 0x0200;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
// Each button has three consecutive numbers, down, up and double click, in the order left, right,
// middle. A right-button message is therefore the matching left one plus 3.
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
inline constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
inline constexpr UINT WM_MOUSELAST = 0x020A;
inline constexpr UINT WM_PARENTNOTIFY = 0x0210;
inline constexpr UINT WM_ENTERMENULOOP = 0x0211;
inline constexpr UINT WM_EXITMENULOOP = 0x0212;
inline constexpr UINT WM_SIZING = 0x0214;
inline constexpr UINT WM_CAPTURECHANGED = 0x0215;
inline constexpr UINT WM_MOVING = 0x0216;
inline constexpr UINT WM_MDICREATE = 0x0220;
inline constexpr UINT WM_MDIDESTROY = 0x0221;
inline constexpr UINT WM_MDIACTIVATE = 0x0222;
inline constexpr UINT WM_MDIRESTORE = 0x0223;
inline constexpr UINT WM_MDINEXT = 0x0224;
inline constexpr UINT WM_MDIMAXIMIZE = 0x0225;
inline constexpr UINT WM_MDITILE = 0x0226;
inline constexpr UINT WM_MDICASCADE = 0x0227;
inline constexpr UINT WM_MDIICONARRANGE = 0x0228;
inline constexpr UINT WM_MDIGETACTIVE = 0x0229;
inline constexpr UINT WM_MDISETMENU = 0x0230;
inline constexpr UINT WM_DROPFILES = 0x0233;
inline constexpr UINT WM_CUT = 0x0300;
inline constexpr UINT WM_COPY = 0x0301;
inline constexpr UINT WM_PASTE = 0x0302;
inline constexpr UINT WM_CLEAR = 0x0303;
inline constexpr UINT WM_UNDO = 0x0304;
inline constexpr UINT WM_HOTKEY = 0x0312;
inline constexpr UINT WM_PRINT = 0x0317;
inline constexpr UINT WM_PRINTCLIENT = 0x0318;
// Start of the range for an application's own messages; WM_USER below it starts the range private
// to a window class. New private numbers must stay at or above the base, or they collide with the
// messages listed here.
inline constexpr UINT WM_APP = 0x8000;
inline constexpr UINT WM_USER = 0x0400;

// ---- Show commands ---------------------------------------------------------

inline constexpr int SW_HIDE = 0;
// SW_NORMAL is the same value, as SW_MAXIMIZE is for SW_SHOWMAXIMIZED; code that compares commands
// cannot tell the names apart.
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_NORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_MAXIMIZE = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWMINNOACTIVE = 7;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;
inline constexpr int SW_SHOWDEFAULT = 10;

// ---- Virtual keys ----------------------------------------------------------

inline constexpr UINT VK_LBUTTON = 0x01;
inline constexpr UINT VK_RBUTTON = 0x02;
inline constexpr UINT VK_CANCEL = 0x03;
inline constexpr UINT VK_MBUTTON = 0x04;
inline constexpr UINT VK_BACK = 0x08;
inline constexpr UINT VK_TAB = 0x09;
inline constexpr UINT VK_CLEAR = 0x0C;
inline constexpr UINT VK_RETURN = 0x0D;
// This code does not distinguish the left from the right key; VK_LSHIFT and VK_RSHIFT further down
// do. GetKeyState handles only this general one, and likewise only VK_CONTROL for Control.
inline constexpr UINT VK_SHIFT = 0x10;
inline constexpr UINT VK_CONTROL = 0x11;
inline constexpr UINT VK_MENU = 0x12;
inline constexpr UINT VK_PAUSE = 0x13;
inline constexpr UINT VK_CAPITAL = 0x14;
inline constexpr UINT VK_ESCAPE = 0x1B;
inline constexpr UINT VK_SPACE = 0x20;
inline constexpr UINT VK_PRIOR = 0x21;
inline constexpr UINT VK_NEXT = 0x22;
inline constexpr UINT VK_END = 0x23;
inline constexpr UINT VK_HOME = 0x24;
inline constexpr UINT VK_LEFT = 0x25;
inline constexpr UINT VK_UP = 0x26;
inline constexpr UINT VK_RIGHT = 0x27;
inline constexpr UINT VK_DOWN = 0x28;
inline constexpr UINT VK_SELECT = 0x29;
inline constexpr UINT VK_PRINT = 0x2A;
inline constexpr UINT VK_EXECUTE = 0x2B;
inline constexpr UINT VK_SNAPSHOT = 0x2C;
inline constexpr UINT VK_INSERT = 0x2D;
inline constexpr UINT VK_DELETE = 0x2E;
inline constexpr UINT VK_HELP = 0x2F;
// The gap before this holds the digits 0x30 to 0x39 and the letters 0x41 to 0x5A. They have no
// names here because their codes are the ASCII codes of the digit and the capital letter.
inline constexpr UINT VK_LWIN = 0x5B;
inline constexpr UINT VK_RWIN = 0x5C;
inline constexpr UINT VK_APPS = 0x5D;
// The ten keypad digits are consecutive, so the digit is the code minus VK_NUMPAD0: 0x67 is 7.
// They differ from the digits of the main row.
inline constexpr UINT VK_NUMPAD0 = 0x60;
inline constexpr UINT VK_NUMPAD1 = 0x61;
inline constexpr UINT VK_NUMPAD2 = 0x62;
inline constexpr UINT VK_NUMPAD3 = 0x63;
inline constexpr UINT VK_NUMPAD4 = 0x64;
inline constexpr UINT VK_NUMPAD5 = 0x65;
inline constexpr UINT VK_NUMPAD6 = 0x66;
inline constexpr UINT VK_NUMPAD7 = 0x67;
inline constexpr UINT VK_NUMPAD8 = 0x68;
inline constexpr UINT VK_NUMPAD9 = 0x69;
inline constexpr UINT VK_MULTIPLY = 0x6A;
inline constexpr UINT VK_ADD = 0x6B;
inline constexpr UINT VK_SEPARATOR = 0x6C;
inline constexpr UINT VK_SUBTRACT = 0x6D;
inline constexpr UINT VK_DECIMAL = 0x6E;
inline constexpr UINT VK_DIVIDE = 0x6F;
// Function keys are consecutive too: key n is VK_F1 + n - 1, so F5 is 0x74.
inline constexpr UINT VK_F1 = 0x70;
inline constexpr UINT VK_F2 = 0x71;
inline constexpr UINT VK_F3 = 0x72;
inline constexpr UINT VK_F4 = 0x73;
inline constexpr UINT VK_F5 = 0x74;
inline constexpr UINT VK_F6 = 0x75;
inline constexpr UINT VK_F7 = 0x76;
inline constexpr UINT VK_F8 = 0x77;
inline constexpr UINT VK_F9 = 0x78;
inline constexpr UINT VK_F10 = 0x79;
inline constexpr UINT VK_F11 = 0x7A;
inline constexpr UINT VK_F12 = 0x7B;
inline constexpr UINT VK_NUMLOCK = 0x90;
inline constexpr UINT VK_SCROLL = 0x91;
inline constexpr UINT VK_LSHIFT = 0xA0;
inline constexpr UINT VK_RSHIFT = 0xA1;
inline constexpr UINT VK_LCONTROL = 0xA2;
inline constexpr UINT VK_RCONTROL = 0xA3;
inline constexpr UINT VK_LMENU = 0xA4;
inline constexpr UINT VK_RMENU = 0xA5;
inline constexpr UINT VK_OEM_1 = 0xBA;
inline constexpr UINT VK_OEM_PLUS = 0xBB;
inline constexpr UINT VK_OEM_COMMA = 0xBC;
inline constexpr UINT VK_OEM_MINUS = 0xBD;
inline constexpr UINT VK_OEM_PERIOD = 0xBE;
inline constexpr UINT VK_OEM_2 = 0xBF;
inline constexpr UINT VK_OEM_3 = 0xC0;
inline constexpr UINT VK_OEM_4 = 0xDB;
inline constexpr UINT VK_OEM_5 = 0xDC;
inline constexpr UINT VK_OEM_6 = 0xDD;
// The highest key code defined here, 222 in decimal, which is the limit GetKeyState tests against.
inline constexpr UINT VK_OEM_7 = 0xDE;

// ---- Cursor resource ids ---------------------------------------------------

inline constexpr UINT IDC_ARROW = 32512;
inline constexpr UINT IDC_IBEAM = 32513;
inline constexpr UINT IDC_WAIT = 32514;
inline constexpr UINT IDC_CROSS = 32515;
inline constexpr UINT IDC_UPARROW = 32516;
inline constexpr UINT IDC_SIZE = 32640;
inline constexpr UINT IDC_ICON = 32641;
inline constexpr UINT IDC_SIZENWSE = 32642;
inline constexpr UINT IDC_SIZENESW = 32643;
inline constexpr UINT IDC_SIZEWE = 32644;
inline constexpr UINT IDC_SIZENS = 32645;
inline constexpr UINT IDC_SIZEALL = 32646;
inline constexpr UINT IDC_NO = 32648;
inline constexpr UINT IDC_HAND = 32649;
inline constexpr UINT IDC_APPSTARTING = 32650;
inline constexpr UINT IDC_HELP = 32651;

// ---- Dialog results and message boxes --------------------------------------

inline constexpr int IDOK = 1;
// A message box answers one of these codes, which start at 1; 0 is left to mean that no button was
// pressed.
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int IDCLOSE = 8;
inline constexpr int IDHELP = 9;

// The low four bits hold a number, not separate flags: MB_OKCANCEL | MB_YESNO would be 5, which is
// MB_RETRYCANCEL. Choose one, and mask with MB_TYPEMASK before comparing.
inline constexpr UINT MB_OK = 0x00000000;
inline constexpr UINT MB_OKCANCEL = 0x00000001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
inline constexpr UINT MB_YESNOCANCEL = 0x00000003;
inline constexpr UINT MB_YESNO = 0x00000004;
inline constexpr UINT MB_RETRYCANCEL = 0x00000005;
inline constexpr UINT MB_TYPEMASK = 0x0000000F;
inline constexpr UINT MB_ICONHAND = 0x00000010;
inline constexpr UINT MB_ICONERROR = 0x00000010;
inline constexpr UINT MB_ICONSTOP = 0x00000010;
inline constexpr UINT MB_ICONQUESTION = 0x00000020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
inline constexpr UINT MB_ICONWARNING = 0x00000030;
inline constexpr UINT MB_ICONASTERISK = 0x00000040;
inline constexpr UINT MB_ICONINFORMATION = 0x00000040;
// Isolates the icon, which is again a number: 0x30 is the warning icon, although it contains the
// bits of both 0x10 and 0x20. MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 is 0x124; the masks give
// 4 for the buttons and 0x20 for the icon.
inline constexpr UINT MB_ICONMASK = 0x000000F0;
inline constexpr UINT MB_DEFBUTTON1 = 0x00000000;
inline constexpr UINT MB_DEFBUTTON2 = 0x00000100;
inline constexpr UINT MB_DEFBUTTON3 = 0x00000200;
inline constexpr UINT MB_APPLMODAL = 0x00000000;
inline constexpr UINT MB_SYSTEMMODAL = 0x00001000;
inline constexpr UINT MB_TASKMODAL = 0x00002000;

// ---- Window styles and long indexes ----------------------------------------

inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
// The top bit, so a style with it turns negative once stored in a LONG. Bit work on styles is best
// done as DWORD, as ModifyStyleEx does.
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_MINIMIZE = 0x20000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
inline constexpr DWORD WS_MAXIMIZE = 0x01000000;
// Two bits, WS_BORDER and WS_DLGFRAME together. A test for a nonzero AND also succeeds on a window
// with just a border; compare the masked value with WS_CAPTION itself.
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_DLGFRAME = 0x00400000;
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_HSCROLL = 0x00100000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
// Shares its bit with WS_MINIMIZEBOX, as WS_TABSTOP does with WS_MAXIMIZEBOX. On a control the bit
// concerns keyboard navigation, on a framed window the title-bar button, so the kind of window
// must be known before it is read.
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
// Comes to 0x00CF0000; WS_OVERLAPPED adds nothing, being 0.
inline constexpr DWORD WS_OVERLAPPEDWINDOW = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
inline constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;

// The indexes are negative because in Win32 values from 0 up address a window's extra bytes.
// GetWindowLongA reads GWL_ID and GWL_STYLE and answers 0 for other indexes.
inline constexpr int GWL_WNDPROC = -4;
inline constexpr int GWL_HINSTANCE = -6;
inline constexpr int GWL_ID = -12;
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWL_USERDATA = -21;

// The first five flags switch something off: without SWP_NOSIZE and SWP_NOMOVE the size and
// position arguments are meant to apply. SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER, 0x0007, asks to
// keep all three as they are.
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOREDRAW = 0x0008;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_FRAMECHANGED = 0x0020;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;

// ---- Scroll codes ----------------------------------------------------------

inline constexpr UINT SB_LINEUP = 0;
// The horizontal names repeat the vertical values, here and in the pairs below. The direction
// comes from the message, WM_HSCROLL or WM_VSCROLL, not from the code.
inline constexpr UINT SB_LINELEFT = 0;
inline constexpr UINT SB_LINEDOWN = 1;
inline constexpr UINT SB_LINERIGHT = 1;
inline constexpr UINT SB_PAGEUP = 2;
inline constexpr UINT SB_PAGELEFT = 2;
inline constexpr UINT SB_PAGEDOWN = 3;
inline constexpr UINT SB_PAGERIGHT = 3;
inline constexpr UINT SB_THUMBPOSITION = 4;
inline constexpr UINT SB_THUMBTRACK = 5;
inline constexpr UINT SB_TOP = 6;
inline constexpr UINT SB_LEFT = 6;
inline constexpr UINT SB_BOTTOM = 7;
inline constexpr UINT SB_RIGHT = 7;
inline constexpr UINT SB_ENDSCROLL = 8;
// The following four select a bar and are not scroll codes, though the numbers overlap: SB_CTL and
// SB_PAGEUP are both 2.
inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;
inline constexpr int SB_CTL = 2;
inline constexpr int SB_BOTH = 3;

// ---- Mouse-key flags of mouse messages --------------------------------------

inline constexpr UINT MK_LBUTTON = 0x0001;
// Bits that can be combined, unlike the virtual-key codes: Shift with the left button is 0x0005.
// The numbers differ as well, for example 0x0010 here against 0x04 for the middle button.
inline constexpr UINT MK_RBUTTON = 0x0002;
inline constexpr UINT MK_SHIFT = 0x0004;
inline constexpr UINT MK_CONTROL = 0x0008;
inline constexpr UINT MK_MBUTTON = 0x0010;

// ---- Hit-test codes ----------------------------------------------------------

inline constexpr int HTERROR = -2;
// Negative codes are no place in the window: by the Win32 convention this one passes the hit on to
// a window underneath.
inline constexpr int HTTRANSPARENT = -1;
inline constexpr int HTNOWHERE = 0;
inline constexpr int HTCLIENT = 1;
inline constexpr int HTCAPTION = 2;

// ---- Waits -----------------------------------------------------------------

inline constexpr DWORD INFINITE = 0xFFFFFFFF;

// ---- Times -----------------------------------------------------------------

// A point in time: 100-nanosecond intervals since 1601-01-01 00:00 UTC.
struct tagFILETIME {
    // The low half comes first, and it wraps about every 429 seconds (2^32 * 100 ns), so the
    // halves have to be joined before comparing or subtracting: (high << 32) | low in 64 bits. The
    // record is aligned to four bytes only, so it should not be read through a 64-bit pointer.
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
using FILETIME = tagFILETIME;
using LPFILETIME = FILETIME*;

// Calendar fields of a point in time; the day of the week counts from
// Sunday (0).
struct tagSYSTEMTIME {
    WORD wYear;
    // Counts from 1 for January, unlike tm_mon of the C library. The year is the full number, not
    // an offset from 1900.
    WORD wMonth;
    // Stands before the day of the month, so a list of initial values must not go straight from
    // month to day.
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    // Finer parts of a FILETIME than a millisecond have no field here, so converting there and
    // back loses them.
    WORD wSecond;
    WORD wMilliseconds;
};
using SYSTEMTIME = tagSYSTEMTIME;
using LPSYSTEMTIME = SYSTEMTIME*;

// ---- Paths -----------------------------------------------------------------

// Room of a path buffer, terminating zero included.
inline constexpr int MAX_PATH = 260;

// ---- Device-independent bitmaps ------------------------------------------

// Bitmap information header, little-endian, 40 bytes; raster images and BMP
// files keep it byte for byte.
struct tagBITMAPINFOHEADER {
    // The size of this header, which also tells readers of the format which version of the header
    // follows.
    DWORD biSize;
    LONG biWidth;
    // In the BMP format a positive height means that rows are stored from the bottom up, a
    // negative one from the top down. Take the absolute value before working out a size.
    LONG biHeight;
    WORD biPlanes;
    // Rows are padded to four bytes: ((width * bits + 31) / 32) * 4. Five pixels of 24 bits are
    // 120 bits, giving 16 bytes per row and not 15.
    WORD biBitCount;
    DWORD biCompression;
    // The format allows 0 here for uncompressed images, so the size then has to be computed from
    // row length and height.
    DWORD biSizeImage;
    // Dots per metre: 96 dots per inch is about 3780.
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    // By the format, 0 means the full palette for the bit depth, for example 256 entries at 8
    // bits.
    DWORD biClrUsed;
    DWORD biClrImportant;
};
using BITMAPINFOHEADER = tagBITMAPINFOHEADER;
using LPBITMAPINFOHEADER = BITMAPINFOHEADER*;

// Palette entry: blue, green, red, 0.
struct tagRGBQUAD {
    // Blue first in memory, whereas a COLORREF keeps red in its lowest byte. Copying the four
    // bytes across would swap red and blue.
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};
using RGBQUAD = tagRGBQUAD;

inline constexpr DWORD BI_RGB = 0;

// Headers and palette entries are exchanged with files as raw bytes, so padding in either would
// misplace all that follows.
static_assert(sizeof(BITMAPINFOHEADER) == 40 && sizeof(RGBQUAD) == 4);

// ---- Notifications -------------------------------------------------------

// Header of a WM_NOTIFY message: sender handle, sender control id, code.
struct tagNMHDR {
    // A pointer to this header travels in lParam, and the code tells which larger record it is the
    // start of.
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};
using NMHDR = tagNMHDR;
using LPNMHDR = NMHDR*;

// A spin control's step: the position before it and the change asked for.
struct NMUPDOWN {
    // Has to stay the first member: the receiver is given an NMHDR pointer and converts it to this
    // record.
    NMHDR hdr;
    int iPos;
    // Signed, negative for a step down: position 5 with a delta of -1 proposes 4.
    int iDelta;
};

// Control notification codes carried in the high word of WM_COMMAND's wParam.
inline constexpr UINT BN_CLICKED = 0;
// Codes are unique within one kind of control, not overall: 5 is also CBN_EDITCHANGE, and
// CBN_SELCHANGE and LBN_SELCHANGE are both 1. The control id in the low word is needed to read
// them.
inline constexpr UINT BN_DOUBLECLICKED = 5;
inline constexpr UINT EN_SETFOCUS = 0x0100;
inline constexpr UINT EN_KILLFOCUS = 0x0200;
// Packed with MAKEWPARAM: id 1001 and this code give 0x030003E9, from which LOWORD takes the id
// and HIWORD the code.
inline constexpr UINT EN_CHANGE = 0x0300;
inline constexpr UINT EN_UPDATE = 0x0400;
inline constexpr UINT CBN_SELCHANGE = 1;
inline constexpr UINT CBN_DBLCLK = 2;
inline constexpr UINT CBN_KILLFOCUS = 4;
inline constexpr UINT CBN_EDITCHANGE = 5;
inline constexpr UINT CBN_SELENDOK = 9;
inline constexpr UINT LBN_SELCHANGE = 1;
inline constexpr UINT LBN_DBLCLK = 2;

// ---- Window creation -------------------------------------------------------

// What a window is created with; handed to PreCreateWindow and OnCreate.
struct tagCREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    // Height stands before width, and y before x below, as in the Win32 record. Assign the fields
    // by name; a list in the usual x, y, width, height order would fill them wrongly.
    int cy;
    int cx;
    int y;
    int x;
    // Signed, while the WS_ constants are DWORD, so combining them needs casts.
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};
using CREATESTRUCT = tagCREATESTRUCTA;
using LPCREATESTRUCT = CREATESTRUCT*;

// ---- Window messages of the message maps ----------------------------------

inline constexpr UINT WM_CTLCOLOR = 0x0019;
// This and the next three messages belong to owner-drawn lists, together with WM_DRAWITEM and
// WM_MEASUREITEM above.
inline constexpr UINT WM_DELETEITEM = 0x002D;
inline constexpr UINT WM_VKEYTOITEM = 0x002E;
inline constexpr UINT WM_CHARTOITEM = 0x002F;
inline constexpr UINT WM_COMPAREITEM = 0x0039;
inline constexpr UINT WM_HELP = 0x0053;
inline constexpr UINT WM_DISPLAYCHANGE = 0x007E;
inline constexpr UINT WM_MOUSELEAVE = 0x02A3;

// ---- Drawing -----------------------------------------------------------------

using LPINT = int*;

// Pen description; the width is the point's x (y is written equal to it).
struct tagLOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;
    COLORREF lopnColor;
};
using LOGPEN = tagLOGPEN;
using LPLOGPEN = LOGPEN*;

// Font metrics in the order GetTextMetrics fills them.
struct tagTEXTMETRICA {
    LONG tmHeight;
    // By the Win32 definition, ascent and descent add up to the height. Internal leading is part
    // of the ascent, while external leading is extra space between lines: ascent 13, descent 3 and
    // external leading 1 give height 16 and a line step of 17.
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};
using TEXTMETRIC = tagTEXTMETRICA;
using LPTEXTMETRIC = TEXTMETRIC*;

// Description of a bitmap.
struct tagBITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    // Bytes from one row to the next, padding included. Step through rows with this, not with
    // width times pixel size.
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};
using BITMAP = tagBITMAP;
using LPBITMAP = BITMAP*;

// Extra settings of DrawTextEx.
struct tagDRAWTEXTPARAMS {
    // The caller sets the size of the record first; by the Win32 convention uiLengthDrawn is the
    // one field that the call fills in.
    UINT cbSize;
    int iTabLength;
    int iLeftMargin;
    int iRightMargin;
    UINT uiLengthDrawn;
};
using DRAWTEXTPARAMS = tagDRAWTEXTPARAMS;
using LPDRAWTEXTPARAMS = DRAWTEXTPARAMS*;

// Pen styles.
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_DASHDOT = 3;
inline constexpr int PS_DASHDOTDOT = 4;
// Draws no line at all, which is how a shape is filled without an outline.
inline constexpr int PS_NULL = 5;

// Stock objects.
inline constexpr int NULL_PEN = 8;
inline constexpr int ANSI_VAR_FONT = 12;
inline constexpr int DEFAULT_GUI_FONT = 17;

// Character sets.
inline constexpr BYTE ANSI_CHARSET = 0;
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE SYMBOL_CHARSET = 2;

// Region kinds and combination modes.
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;
// The combination modes reuse the numbers of the region kinds above, so 1 is NULLREGION as a
// result but RGN_AND as a mode.
inline constexpr int RGN_AND = 1;
inline constexpr int RGN_OR = 2;
inline constexpr int RGN_XOR = 3;
// Keeps what is in the first region and not in the second, so here the order of the operands
// matters.
inline constexpr int RGN_DIFF = 4;
inline constexpr int RGN_COPY = 5;

// Text alignment.
inline constexpr UINT TA_NOUPDATECP = 0;
inline constexpr UINT TA_UPDATECP = 1;
inline constexpr UINT TA_LEFT = 0;
inline constexpr UINT TA_RIGHT = 2;
// Includes the bit of TA_RIGHT, as TA_BASELINE (24) includes that of TA_BOTTOM (8). Mask the
// horizontal part with 6 or the vertical with 24 and compare for equality; testing for TA_RIGHT
// alone would also match centered text.
inline constexpr UINT TA_CENTER = 6;
inline constexpr UINT TA_TOP = 0;
inline constexpr UINT TA_BOTTOM = 8;
inline constexpr UINT TA_BASELINE = 24;

// DrawText formats.
inline constexpr UINT DT_TOP = 0x0000;
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
// In Win32 this and DT_BOTTOM take effect only together with DT_SINGLELINE.
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_BOTTOM = 0x0008;
inline constexpr UINT DT_WORDBREAK = 0x0010;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_NOCLIP = 0x0100;
// Measures the text into the rectangle instead of drawing it.
inline constexpr UINT DT_CALCRECT = 0x0400;
// Without it, Win32 takes an ampersand as a mark to underline the next character, so text from
// users or files should be drawn with this flag.
inline constexpr UINT DT_NOPREFIX = 0x0800;
inline constexpr UINT DT_END_ELLIPSIS = 0x8000;

// ExtTextOut options.
inline constexpr UINT ETO_OPAQUE = 0x0002;
inline constexpr UINT ETO_CLIPPED = 0x0004;

// Background modes.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// Binary raster operations.
inline constexpr int R2_NOT = 6;
// The ordinary mode, which writes the pen color. R2_NOT inverts what is on the surface, so drawing
// the same line twice restores it.
inline constexpr int R2_COPYPEN = 13;

// Device capabilities.
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;

// ---- Common dialogs --------------------------------------------------------

using LPPRINTHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using LPSETUPHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using LPCFHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

// Print record, 120 bytes in the 64-bit layout.
struct tagPDA {
    // Four bytes followed by an 8-byte handle, so the 64-bit layout has a gap after this field.
    // Another follows the five WORDs, which end at 54 while hInstance starts at 56.
    DWORD lStructSize;
    HWND hwndOwner;
    HGLOBAL hDevMode;
    HGLOBAL hDevNames;
    HDC hDC;
    DWORD Flags;
    WORD nFromPage;
    WORD nToPage;
    WORD nMinPage;
    WORD nMaxPage;
    WORD nCopies;
    HINSTANCE hInstance;
    LPARAM lCustData;
    LPPRINTHOOKPROC lpfnPrintHook;
    LPSETUPHOOKPROC lpfnSetupHook;
    LPCSTR lpPrintTemplateName;
    LPCSTR lpSetupTemplateName;
    HGLOBAL hPrintTemplate;
    HGLOBAL hSetupTemplate;
};
using PRINTDLG = tagPDA;
using LPPRINTDLG = PRINTDLG*;

// Font choice record, 104 bytes in the 64-bit layout.
struct tagCHOOSEFONTA {
    DWORD lStructSize;
    HWND hwndOwner;
    HDC hDC;
    LPLOGFONT lpLogFont;
    // In tenths of a point by the Win32 convention: 120 is a 12-point font.
    INT iPointSize;
    DWORD Flags;
    COLORREF rgbColors;
    LPARAM lCustData;
    LPCFHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
    HINSTANCE hInstance;
    LPSTR lpszStyle;
    // On 64-bit platforms it ends at 90, so nSizeMin starts at 92 and nSizeMax ends at 100; four
    // bytes of tail padding make 104.
    WORD nFontType;
    INT nSizeMin;
    INT nSizeMax;
};
using CHOOSEFONT = tagCHOOSEFONTA;
using LPCHOOSEFONT = CHOOSEFONT*;

// The sizes hold for 8-byte pointers, so the first condition lets builds with other pointer sizes
// pass unchecked.
static_assert(sizeof(void*) != 8 || (sizeof(PRINTDLG) == 120 && sizeof(CHOOSEFONT) == 104));

// Zero, so it cannot be tested with AND: all pages are meant when neither PD_SELECTION nor
// PD_PAGENUMS is set.
inline constexpr DWORD PD_ALLPAGES = 0x00000000;
inline constexpr DWORD PD_SELECTION = 0x00000001;
inline constexpr DWORD PD_PAGENUMS = 0x00000002;
inline constexpr DWORD PD_NOSELECTION = 0x00000004;
inline constexpr DWORD PD_NOPAGENUMS = 0x00000008;
inline constexpr DWORD PD_PRINTSETUP = 0x00000040;
inline constexpr DWORD PD_RETURNDC = 0x00000100;
inline constexpr DWORD PD_RETURNIC = 0x00000200;
inline constexpr DWORD PD_ENABLEPRINTHOOK = 0x00001000;
inline constexpr DWORD PD_ENABLESETUPHOOK = 0x00002000;
inline constexpr DWORD PD_USEDEVMODECOPIES = 0x00040000;
inline constexpr DWORD PD_HIDEPRINTTOFILE = 0x00100000;

inline constexpr DWORD CF_SCREENFONTS = 0x00000001;
inline constexpr DWORD CF_PRINTERFONTS = 0x00000002;
inline constexpr DWORD CF_ENABLEHOOK = 0x00000008;
// Asks for the dialog to start from the font in lpLogFont, which must then be filled in
// beforehand.
inline constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x00000040;
inline constexpr DWORD CF_EFFECTS = 0x00000100;

// Dialog template record (never built by this program).
struct DLGTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    WORD cdit;
    SHORT x;
    SHORT y;
    SHORT cx;
    SHORT cy;
};
using LPCDLGTEMPLATE = const DLGTEMPLATE*;

// ---- Sizes, scroll-bar styles and framework window ids ------------------------

inline constexpr UINT SIZE_RESTORED = 0;
// These codes arrive in the wParam of WM_SIZE and are a numbering of their own: minimized is 1
// here but 2 among the show commands.
inline constexpr UINT SIZE_MINIMIZED = 1;
inline constexpr UINT SIZE_MAXIMIZED = 2;

inline constexpr DWORD SBS_HORZ = 0x0000;
inline constexpr DWORD SBS_VERT = 0x0001;

inline constexpr UINT WM_WININICHANGE = 0x001A;

// Panes of a splitter: first + row * 16 + column; its shared scroll bars:
// horizontal of column c at HSCROLL_FIRST + c, vertical of row r at
// VSCROLL_FIRST + r.
inline constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
// Sixteen rows of sixteen columns fit: row 2, column 3 is 0xE900 + 35 = 0xE923, and row 15, column
// 15 is this last id. A column of 16 would take the id of the next row.
inline constexpr UINT AFX_IDW_PANE_LAST = 0xE9FF;
inline constexpr UINT AFX_IDW_HSCROLL_FIRST = 0xEA00;
// Sixteen after the first horizontal bar, so column 15 ends at 0xEA0F just before it.
inline constexpr UINT AFX_IDW_VSCROLL_FIRST = 0xEA10;

// Splitter style: panes can be split and joined by the user.
inline constexpr DWORD SPLS_DYNAMIC_SPLIT = 0x0001;

// ---- Owner-drawn controls ---------------------------------------------------

inline constexpr UINT ODT_MENU = 1;
inline constexpr UINT ODT_LISTBOX = 2;
inline constexpr UINT ODA_DRAWENTIRE = 0x0001;
// The action says why drawing is asked for, while ODS_SELECTED in the state says how the item
// should look. A change of selection is reported both when an item gains it and when it loses it.
inline constexpr UINT ODA_SELECT = 0x0002;
inline constexpr UINT ODS_SELECTED = 0x0001;

// What an owner-drawn control asks its parent to draw, measure, compare or
// forget about one item.
struct tagDRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    // Holds ODA_ bits, and itemState below holds ODS_ bits. ODA_DRAWENTIRE and ODS_SELECTED are
    // both 1, so mixing up the fields goes unnoticed by the compiler.
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    ULONG_PTR itemData;
};
using DRAWITEMSTRUCT = tagDRAWITEMSTRUCT;
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;

struct tagMEASUREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    // The width and height are the answer: the parent writes them into the record before it
    // returns from WM_MEASUREITEM.
    UINT itemWidth;
    UINT itemHeight;
    ULONG_PTR itemData;
};
using MEASUREITEMSTRUCT = tagMEASUREITEMSTRUCT;
using LPMEASUREITEMSTRUCT = MEASUREITEMSTRUCT*;

struct tagCOMPAREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    HWND hwndItem;
    // The two items to put in order. In Win32 the reply is negative, zero or positive as the first
    // sorts before, equal to or after the second.
    UINT itemID1;
    ULONG_PTR itemData1;
    UINT itemID2;
    ULONG_PTR itemData2;
    DWORD dwLocaleId;
};
using COMPAREITEMSTRUCT = tagCOMPAREITEMSTRUCT;
using LPCOMPAREITEMSTRUCT = COMPAREITEMSTRUCT*;

struct tagDELETEITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    HWND hwndItem;
    // The application's own value for the item. This message is the last chance to release what it
    // refers to.
    ULONG_PTR itemData;
};
using DELETEITEMSTRUCT = tagDELETEITEMSTRUCT;
using LPDELETEITEMSTRUCT = DELETEITEMSTRUCT*;

// What a window timer would call instead of sending WM_TIMER (never called:
// ticks always reach OnTimer).
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

// The framework's private activation message of top-level windows.
inline constexpr UINT WM_ACTIVATETOPLEVEL = 0x036E;
inline constexpr int HTBOTTOM = 15;

// Scroll-bar information. The record carries one field beyond the Win32
// one: the line step, used when fMask has SIF_LINESIZE.
struct tagSCROLLINFO {
    UINT cbSize;
    // Tells which of the other fields count, so a caller can set the position without knowing the
    // range.
    UINT fMask;
    int nMin;
    int nMax;
    // By the Win32 rule the page shortens the travel: the last position is nMax - nPage + 1 when
    // the page is not 0. A range of 0 to 99 with a page of 10 stops at 90.
    UINT nPage;
    int nPos;
    // The position of the thumb while it is being dragged, which in Win32 is read and not set.
    int nTrackPos;
    int nLineSize;
};
using SCROLLINFO = tagSCROLLINFO;
using LPSCROLLINFO = SCROLLINFO*;
using LPCSCROLLINFO = const SCROLLINFO*;

inline constexpr UINT SIF_RANGE = 0x0001;
inline constexpr UINT SIF_PAGE = 0x0002;
inline constexpr UINT SIF_POS = 0x0004;
inline constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
inline constexpr UINT SIF_TRACKPOS = 0x0010;
inline constexpr UINT SIF_LINESIZE = 0x0020;
// Comes to 0x0017 and leaves out SIF_LINESIZE, so the line step has to be asked for by adding it:
// 0x0037.
inline constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

// RedrawWindow flags.
inline constexpr UINT RDW_INVALIDATE = 0x0001;
inline constexpr UINT RDW_INTERNALPAINT = 0x0002;
inline constexpr UINT RDW_ERASE = 0x0004;
// Opposite of RDW_INVALIDATE. Several flags here come in such pairs, as RDW_ERASE with RDW_NOERASE
// and RDW_FRAME with RDW_NOFRAME; leaving out both is a third choice, not the same as the "no"
// form.
inline constexpr UINT RDW_VALIDATE = 0x0008;
inline constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
inline constexpr UINT RDW_NOERASE = 0x0020;
inline constexpr UINT RDW_NOCHILDREN = 0x0040;
inline constexpr UINT RDW_ALLCHILDREN = 0x0080;
inline constexpr UINT RDW_UPDATENOW = 0x0100;
inline constexpr UINT RDW_ERASENOW = 0x0200;
inline constexpr UINT RDW_FRAME = 0x0400;
inline constexpr UINT RDW_NOFRAME = 0x0800;

} // namespace jx
