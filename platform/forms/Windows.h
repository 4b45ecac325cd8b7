// Window handles, messages and the few device-context calls the library makes, as a small stand-in for the
// window system's API. Handles name windowed controls of the forms layer; messages reach a control's WndProc.
// Sending is synchronous; posting goes through the application's queue (platform/forms/Forms.h).
#pragma once

#include "platform/rtl/System.h"

#include <cstdint>

// Opaque handle types: never dereferenced, only compared and looked up.
struct HWND__;
using HWND = HWND__*;
struct HDC__;
using HDC = HDC__*;
struct HGDIOBJ__;
using HGDIOBJ = HGDIOBJ__*;
using HFONT = HGDIOBJ;
using HBITMAP = HGDIOBJ;
using HBRUSH = HGDIOBJ;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;

using UINT = uint32_t;
using DWORD = uint32_t;
using BOOL = int32_t;
using LONG = int32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

// The module handle passed to LoadBitmapA; there is one module, the program.
extern HINSTANCE HInstance;

inline Word LOWORD(intptr_t v) {
    return static_cast<Word>(static_cast<uintptr_t>(v) & 0xFFFF);
}
inline Word HIWORD(intptr_t v) {
    return static_cast<Word>((static_cast<uintptr_t>(v) >> 16) & 0xFFFF);
}
inline LPARAM MAKELPARAM(Word lo, Word hi) {
    return static_cast<LPARAM>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16));
}
inline LRESULT MAKELRESULT(Word lo, Word hi) {
    return static_cast<LRESULT>(MAKELPARAM(lo, hi));
}

// A message as a control's WndProc receives it; Result is what Perform and SendMessage return.
struct TMessage {
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;
};

// The point and size limits a top-level window may take, filled by a form's WM_GETMINMAXINFO handler.
struct TMinMaxInfo {
    TPoint ptReserved;
    TPoint ptMaxSize;
    TPoint ptMaxPosition;
    TPoint ptMinTrackSize;
    TPoint ptMaxTrackSize;
};
using MINMAXINFO = TMinMaxInfo;

// ---- window messages ----
const UINT WM_NULL = 0x0000;
const UINT WM_CREATE = 0x0001;
const UINT WM_DESTROY = 0x0002;
const UINT WM_MOVE = 0x0003;
const UINT WM_SIZE = 0x0005;
const UINT WM_ACTIVATE = 0x0006;
const UINT WM_SETFOCUS = 0x0007;
const UINT WM_KILLFOCUS = 0x0008;
const UINT WM_ENABLE = 0x000A;
const UINT WM_SETTEXT = 0x000C;       // 0, NUL-terminated text -> TRUE
const UINT WM_GETTEXT = 0x000D;       // buffer size (with the NUL), buffer -> characters copied
const UINT WM_GETTEXTLENGTH = 0x000E; // 0, 0 -> text length, line breaks included
const UINT WM_PAINT = 0x000F;
const UINT WM_CLOSE = 0x0010;
const UINT WM_QUIT = 0x0012;
const UINT WM_SHOWWINDOW = 0x0018;
const UINT WM_GETMINMAXINFO = 0x0024; // 0, TMinMaxInfo* -> 0
const UINT WM_HELP = 0x0053;
const UINT WM_KEYDOWN = 0x0100;
const UINT WM_KEYUP = 0x0101;
const UINT WM_CHAR = 0x0102;
const UINT WM_COMMAND = 0x0111; // command id, 0 -> 0
const UINT WM_SYSCOMMAND = 0x0112;
const UINT WM_TIMER = 0x0113;
const UINT WM_MOUSEMOVE = 0x0200;
const UINT WM_LBUTTONDOWN = 0x0201;
const UINT WM_LBUTTONUP = 0x0202;
const UINT WM_LBUTTONDBLCLK = 0x0203;
const UINT WM_RBUTTONDOWN = 0x0204;
const UINT WM_RBUTTONUP = 0x0205;
const UINT WM_USER = 0x0400;

// ---- edit-control messages (zero-based character indexes and lines; a CR LF counts two) ----
const UINT EM_GETSEL = 0x00B0;  // DWORD* start, DWORD* end (either may be 0) -> MAKELONG(start, end)
const UINT EM_SETSEL = 0x00B1;  // start, end; start -1 removes the selection, end -1 = the end
const UINT EM_GETRECT = 0x00B2; // 0, TRect* formatting rectangle
const UINT EM_SCROLL = 0x00B5;
const UINT EM_LINESCROLL = 0x00B6; // characters right, lines down -> TRUE (multi-line only)
const UINT EM_SCROLLCARET = 0x00B7;
const UINT EM_GETMODIFY = 0x00B8;
const UINT EM_SETMODIFY = 0x00B9;
const UINT EM_GETLINECOUNT = 0x00BA; // -> number of lines, 1 when empty
const UINT EM_LINEINDEX = 0x00BB; // line (-1 = the caret's) -> index of its first character, -1 past the last
const UINT EM_LINELENGTH = 0x00C1; // character index -> length of its line
const UINT EM_REPLACESEL = 0x00C2; // can undo, NUL-terminated text
const UINT EM_GETLINE = 0x00C4;    // line, buffer whose first Word is its size -> characters copied, no NUL
const UINT EM_LIMITTEXT = 0x00C5;
const UINT EM_CANUNDO = 0x00C6;
const UINT EM_UNDO = 0x00C7;
const UINT EM_LINEFROMCHAR = 0x00C9; // character index (-1 = the selection's) -> line
const UINT EM_GETFIRSTVISIBLELINE = 0x00CE;
const UINT EM_SETREADONLY = 0x00CF;
const UINT EM_POSFROMCHAR = 0x00D6; // edit form: index -> MAKELONG(x, y), -1 past the end;
                                    // rich-edit form: TPoint*, index
const UINT EM_CHARFROMPOS = 0x00D7;

// ---- private messages of the forms layer (above WM_USER + 0x7000, clear of the library's own) ----
const UINT CM_BASE = WM_USER + 0x7000;
const UINT CM_RELEASE = CM_BASE + 1; // posted by TCustomForm::Release: free the form
const UINT CM_INVOKE = CM_BASE + 2;  // posted by TApplication::PostCall: run a queued call

// ---- virtual keys ----
const Word VK_BACK = 0x08;
const Word VK_TAB = 0x09;
const Word VK_RETURN = 0x0D;
const Word VK_SHIFT = 0x10;
const Word VK_CONTROL = 0x11;
const Word VK_MENU = 0x12;
const Word VK_ESCAPE = 0x1B;
const Word VK_SPACE = 0x20;
const Word VK_PRIOR = 0x21;
const Word VK_NEXT = 0x22;
const Word VK_END = 0x23;
const Word VK_HOME = 0x24;
const Word VK_LEFT = 0x25;
const Word VK_UP = 0x26;
const Word VK_RIGHT = 0x27;
const Word VK_DOWN = 0x28;
const Word VK_DELETE = 0x2E;
const Word VK_F1 = 0x70;
const Word VK_F4 = 0x73;
const Word VK_F10 = 0x79;

// ---- dispatch ----

// Sends to the windowed control of Wnd at once (WndProc) and returns its result; 0 for an unknown handle.
LRESULT SendMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
inline LRESULT SendMessageA(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    return SendMessage(Wnd, Msg, WParam, LParam);
}
// Queues the message for the application's message loop; false for an unknown handle. A message whose window
// is gone by the time it comes up is dropped.
bool PostMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
inline bool PostMessageA(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    return PostMessage(Wnd, Msg, WParam, LParam);
}
bool IsWindow(HWND Wnd);

// ---- device contexts and fonts ----
//
// A device context obtained for a window holds the stock system font, as on the original platform; the line
// height that the edit parsers measure comes from it, not from the control's font.

struct TTextMetric {
    LONG tmHeight = 0;
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0;
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
};
using TEXTMETRIC = TTextMetric;
using TEXTMETRICA = TTextMetric;

const Integer SYSTEM_FONT = 13;
const Integer DEFAULT_GUI_FONT = 17;

HDC GetDC(HWND Wnd);                              // null handle: a screen context
Integer ReleaseDC(HWND Wnd, HDC DC);              // 1 when DC was obtained with GetDC
HGDIOBJ GetStockObject(Integer Index);            // SYSTEM_FONT or DEFAULT_GUI_FONT, else null
HGDIOBJ SelectObject(HDC DC, HGDIOBJ Obj);        // the object selected before, null on failure
BOOL GetTextMetrics(HDC DC, TTextMetric& Metric); // metrics of the font selected into DC
inline BOOL GetTextMetrics(HDC DC, TTextMetric* Metric) {
    return Metric ? GetTextMetrics(DC, *Metric) : 0;
}
inline BOOL GetTextMetricsA(HDC DC, TTextMetric& Metric) {
    return GetTextMetrics(DC, Metric);
}
inline BOOL GetTextMetricsA(HDC DC, TTextMetric* Metric) {
    return GetTextMetrics(DC, Metric);
}
BOOL DeleteObject(HGDIOBJ Obj); // stock objects are not deleted; TRUE either way
