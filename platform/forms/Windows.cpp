/*
 * Routes window calls to the forms layer: a handle is looked up with TWinControl::FindControl, so
 * sending reaches that control's Perform, and an unknown handle gets 0 or false. Device contexts
 * live in a map keyed by handle. GetDC adds an entry holding the system font, SelectObject changes
 * its font, GetTextMetrics reads that font's metrics, and ReleaseDC removes the entry.
 */
#include "platform/forms/Windows.h"

#include "platform/forms/Controls.h"
#include "platform/forms/Forms.h"

#include <map>

HINSTANCE HInstance = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x400000));

LRESULT SendMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    TWinControl* control = TWinControl::FindControl(Wnd);
    return control ? control->Perform(Msg, WParam, LParam) : 0;
}

bool IsWindow(HWND Wnd) {
    return TWinControl::FindControl(Wnd) != nullptr;
}

// ---- device contexts ----
//
// A context remembers the font selected into it; a fresh one holds the stock system font. Fonts are the two
// stock objects only, which is all the library selects.

namespace {

struct TDeviceContext {
    HGDIOBJ Font = nullptr;
};

std::map<HDC, TDeviceContext>& Contexts() {
    static std::map<HDC, TDeviceContext> contexts;
    return contexts;
}

// Stock handles are fixed values, so every call returns the same handle and callers can compare
// them by value.
HGDIOBJ StockSystemFont() {
    return reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(0x8A0000 + SYSTEM_FONT));
}

HGDIOBJ StockGuiFont() {
    return reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(0x8A0000 + DEFAULT_GUI_FONT));
}

// The GUI font maps to a default TFontDesc; any other handle, including null, gets the system
// font's description.
TFontDesc DescOf(HGDIOBJ Font) {
    if (Font == StockGuiFont()) return TFontDesc{};
    return SystemFontDesc();
}

} // namespace

// Each call returns a new handle 4 above the last one; handles are never reused, and the window
// argument is ignored.
HDC GetDC(HWND) {
    static uintptr_t next = 0x7D0000;
    next += 4;
    HDC dc = reinterpret_cast<HDC>(next);
    Contexts()[dc].Font = StockSystemFont();
    return dc;
}

// Returns 0 for a handle that was never obtained or was already released.
Integer ReleaseDC(HWND, HDC DC) {
    return Contexts().erase(DC) ? 1 : 0;
}

HGDIOBJ GetStockObject(Integer Index) {
    if (Index == SYSTEM_FONT) return StockSystemFont();
    if (Index == DEFAULT_GUI_FONT) return StockGuiFont();
    return nullptr;
}

HGDIOBJ SelectObject(HDC DC, HGDIOBJ Obj) {
    auto it = Contexts().find(DC);
    // An unknown context or an object other than the two stock fonts returns null and leaves the
    // selection unchanged.
    if (it == Contexts().end() || (Obj != StockSystemFont() && Obj != StockGuiFont())) return nullptr;
    HGDIOBJ previous = it->second.Font;
    it->second.Font = Obj;
    return previous;
}

BOOL GetTextMetrics(HDC DC, TTextMetric& Metric) {
    auto it = Contexts().find(DC);
    if (it == Contexts().end()) return 0;
    Metric = FontMetrics().Metrics(DescOf(it->second.Font));
    return 1;
}

BOOL DeleteObject(HGDIOBJ) {
    return 1;
}
