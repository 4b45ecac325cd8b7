/*
 * Reads a top-level window's place, size and maximised state straight from the X server through
 * XCB, asks the window manager for changes, and reports its answers. Connection yields an XCB
 * connection only when Qt runs on its xcb platform, so every entry point backs out early on any
 * other. Atoms interns the four atoms once per connection, and every reader shares them. WmRead
 * combines the window's geometry, root-relative origin, _NET_WM_STATE and frame extents into one
 * TWmWindow, while WmAskPlace and WmAskNotMaximised send requests and flush them at once. The
 * TAnswerFilter installed by WmOnAnswer turns configure and property events into calls of the
 * single stored handler.
 */
#include "platform/backend/QtWindowManager.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#if defined(VL_HAVE_XCB) && QT_CONFIG(xcb)
#include <xcb/xcb.h>

namespace {

xcb_connection_t* Connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !qGuiApp) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// XCB replies are allocated with malloc and owned by the caller; the unique_ptr frees them with
// std::free on every return path, and a null reply stays null.
template <class T> using TReply = std::unique_ptr<T, decltype(&std::free)>;
template <class T> TReply<T> Reply(T* Value) { return TReply<T>(Value, &std::free); }

struct TAtoms {
    xcb_atom_t State = XCB_ATOM_NONE, MaxVert = XCB_ATOM_NONE, MaxHorz = XCB_ATOM_NONE, Extents = XCB_ATOM_NONE;
};

// Atoms are the server's, the same for every connection to it; asked for again when the connection changes.
const TAtoms& Atoms(xcb_connection_t* C) {
    static xcb_connection_t* askedOn = nullptr;
    static TAtoms atoms;
    // Cached by connection pointer, so a new application object with a new connection gets the
    // atoms interned afresh.
    if (askedOn == C) return atoms;
    const char* names[] = {"_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ",
                           "_NET_FRAME_EXTENTS"};
    xcb_atom_t* fields[] = {&atoms.State, &atoms.MaxVert, &atoms.MaxHorz, &atoms.Extents};
    xcb_intern_atom_cookie_t cookies[4];
    // All four requests go out before any reply is awaited, so the round trips overlap.
    for (int i = 0; i < 4; ++i)
        cookies[i] = xcb_intern_atom(C, 0, static_cast<uint16_t>(std::strlen(names[i])), names[i]);
    for (int i = 0; i < 4; ++i) {
        auto r = Reply(xcb_intern_atom_reply(C, cookies[i], nullptr));
        *fields[i] = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
    askedOn = C;
    return atoms;
}

// Left, right, top and bottom of the frame the window manager drew around the window; zero without one.
struct TExtents {
    int Left = 0, Right = 0, Top = 0, Bottom = 0;
};

TExtents ExtentsOf(xcb_connection_t* C, xcb_window_t W) {
    TExtents e;
    auto r = Reply(xcb_get_property_reply(
        C, xcb_get_property(C, 0, W, Atoms(C).Extents, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    // The property must be 32-bit values at least 16 bytes long, four values in the order left,
    // right, top, bottom; a window without the property keeps all four at zero.
    if (r && r->format == 32 && xcb_get_property_value_length(r.get()) >= 16) {
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
        e = TExtents{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3])};
    }
    return e;
}

xcb_window_t RootOf(xcb_connection_t* C, xcb_window_t W) {
    auto g = Reply(xcb_get_geometry_reply(C, xcb_get_geometry(C, W), nullptr));
    return g ? g->root : xcb_window_t{XCB_WINDOW_NONE};
}

// The gravity the window manager reads a requested position with (ICCCM 4.1.2.3): with static gravity the
// position is the window's own, with the default north-west gravity it is the frame's corner.
bool StaticGravity(xcb_connection_t* C, xcb_window_t W) {
    auto r = Reply(xcb_get_property_reply(
        C, xcb_get_property(C, 0, W, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 18), nullptr));
    // The size hints property is 18 words of 32 bits; a short or missing one counts as the default
    // gravity.
    if (!r || r->format != 32 || xcb_get_property_value_length(r.get()) < 18 * 4) return false;
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
    const uint32_t winGravityGiven = 1u << 9;
    // Word 0 holds the flags, with bit 9 saying the window gravity is given, and word 17 holds
    // that gravity.
    return (v[0] & winGravityGiven) && v[17] == XCB_GRAVITY_STATIC;
}

// A function-local static holds the single handler that WmOnAnswer sets and the filter calls.
std::function<void(WId, TWmAnswer)>& AnswerCall() {
    static std::function<void(WId, TWmAnswer)> call;
    return call;
}

// Sees the server's events before Qt handles them and passes on those in which the window manager answers.
class TAnswerFilter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& Type, void* Message, qintptr*) override {
        // Always returns false, so Qt still handles every event itself; only XCB events are looked
        // at, and none while no handler is set.
        if (Type != "xcb_generic_event_t" || !AnswerCall()) return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(Message);
        xcb_window_t window = XCB_WINDOW_NONE;
        TWmAnswer what = TWmAnswer::Silence;
        // The top bit of response_type marks an event sent by a client; masking it treats such
        // events like the server's own.
        switch (event->response_type & 0x7f) {
        case XCB_CONFIGURE_NOTIFY:
            window = reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window;
            what = TWmAnswer::Place;
            break;
        // A property change counts only for _NET_WM_STATE or _NET_FRAME_EXTENTS; any configure
        // notify counts as a new place or size.
        case XCB_PROPERTY_NOTIFY: {
            const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            xcb_connection_t* c = Connection();
            if (c && (p->atom == Atoms(c).State || p->atom == Atoms(c).Extents)) {
                window = p->window;
                what = p->atom == Atoms(c).State ? TWmAnswer::State : TWmAnswer::Frame;
            }
            break;
        }
        default:
            break;
        }
        if (window != XCB_WINDOW_NONE) AnswerCall()(static_cast<WId>(window), what);
        return false;
    }
};

} // namespace

bool WmAvailable() {
    return Connection() != nullptr;
}

TWmWindow WmRead(WId Window) {
    TWmWindow w;
    xcb_connection_t* c = Connection();
    if (!c || !Window) return w;
    const auto win = static_cast<xcb_window_t>(Window);
    const TAtoms& atoms = Atoms(c);
    // Both requests go out before either reply is awaited.
    const xcb_get_geometry_cookie_t geometryAsked = xcb_get_geometry(c, win);
    const xcb_get_property_cookie_t stateAsked = xcb_get_property(c, 0, win, atoms.State, XCB_ATOM_ATOM, 0, 64);
    auto geometry = Reply(xcb_get_geometry_reply(c, geometryAsked, nullptr));
    auto state = Reply(xcb_get_property_reply(c, stateAsked, nullptr));
    // Without geometry or a translated origin, Known stays false and the other fields keep their
    // defaults.
    if (!geometry) return w;
    // The geometry's x and y are relative to the parent, which is the frame under a reparenting
    // window manager, so the window's origin is translated to root coordinates instead.
    auto origin =
        Reply(xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, win, geometry->root, 0, 0), nullptr));
    if (!origin) return w;
    if (state && state->format == 32) {
        const auto* atomsHeld = static_cast<const xcb_atom_t*>(xcb_get_property_value(state.get()));
        // The length is in bytes, four to each 32-bit atom.
        const int count = xcb_get_property_value_length(state.get()) / 4;
        for (int i = 0; i < count; ++i)
            if (atomsHeld[i] == atoms.MaxVert || atomsHeld[i] == atoms.MaxHorz) w.Maximised = true;
    }
    const TExtents e = ExtentsOf(c, win);
    // The frame corner is the window's screen origin less the left and top extents: origin (105,
    // 130) with left 5 and top 30 gives (100, 100).
    w.FrameTopLeft = QPoint(origin->dst_x - e.Left, origin->dst_y - e.Top);
    w.Size = QSize(geometry->width, geometry->height);
    w.Known = true;
    return w;
}

void WmAskNotMaximised(WId Window) {
    xcb_connection_t* c = Connection();
    if (!c || !Window) return;
    const auto win = static_cast<xcb_window_t>(Window);
    const xcb_window_t root = RootOf(c, win);
    if (root == XCB_WINDOW_NONE) return;
    // The window manager's protocol (EWMH _NET_WM_STATE): remove (0) both maximised states, asked by an
    // application (1).
    xcb_client_message_event_t e;
    // Zeroed so the unused data word and any padding go out as zero.
    std::memset(&e, 0, sizeof e);
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = win;
    e.type = Atoms(c).State;
    e.data.data32[0] = 0;
    e.data.data32[1] = Atoms(c).MaxVert;
    e.data.data32[2] = Atoms(c).MaxHorz;
    e.data.data32[3] = 1;
    // Sent to the root window with the substructure masks, where the window manager receives
    // client messages about its windows.
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&e));
    // Flushed so the request leaves now rather than at XCB's next flush.
    xcb_flush(c);
}

void WmAskPlace(WId Window, QPoint FrameTopLeft, QSize Size) {
    xcb_connection_t* c = Connection();
    if (!c || !Window) return;
    const auto win = static_cast<xcb_window_t>(Window);
    QPoint at = FrameTopLeft;
    // With static gravity the requested point is the window's own, so the frame corner is moved in
    // by the extents: (100, 100) with left 5 and top 30 asks for (105, 130).
    if (StaticGravity(c, win)) {
        const TExtents e = ExtentsOf(c, win);
        at += QPoint(e.Left, e.Top);
    }
    // Width and height are kept at least 1, since X rejects a size of zero.
    const uint32_t values[] = {static_cast<uint32_t>(at.x()), static_cast<uint32_t>(at.y()),
                               static_cast<uint32_t>(std::max(1, Size.width())),
                               static_cast<uint32_t>(std::max(1, Size.height()))};
    xcb_configure_window(c, win,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    xcb_flush(c);
}

void WmOnAnswer(std::function<void(WId, TWmAnswer)> Answer) {
    AnswerCall() = std::move(Answer);
    // One filter for each application object the program makes (tests make several, one after another).
    static TAnswerFilter filter;
    static QPointer<QCoreApplication> installedOn;
    // Installed again only on an application object other than the last one; QPointer turns null
    // when that object is destroyed, so a new object at the same address still gets the filter.
    if (QCoreApplication* app = QCoreApplication::instance(); app && installedOn != app) {
        app->installNativeEventFilter(&filter);
        installedOn = app;
    }
}

#else
// Built without libxcb, or with a Qt that has no X platform: no window is read from a server or asked of a
// window manager directly, as on Qt's platforms other than X.
bool WmAvailable() {
    return false;
}
TWmWindow WmRead(WId) {
    return TWmWindow{};
}
void WmAskNotMaximised(WId) {}
void WmAskPlace(WId, QPoint, QSize) {}
void WmOnAnswer(std::function<void(WId, TWmAnswer)>) {}
#endif
