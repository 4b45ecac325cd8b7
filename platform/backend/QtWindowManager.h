// A top-level window as the X server holds it under a window manager, read and asked for directly. Qt keeps a
// copy of each window's state and geometry that it updates some time after the window manager's answers, and it
// sends no request for a geometry it believes the window already has; a form that must end up in a place of its
// own reads the server instead and asks the window manager again until it is there. On a platform other than X
// (the offscreen one of the tests) nothing is read and nothing is asked.
#pragma once

#include <QPoint>
#include <QSize>
#include <QWidget>
#include <functional>

// An X server is behind the windows.
bool WmAvailable();

struct TWmWindow {
    bool Known = false;     // the server answered for the window
    bool Maximised = false; // its _NET_WM_STATE holds a maximised state, in either direction
    QPoint FrameTopLeft;    // the top-left corner of the window manager's frame, on the screen
    QSize Size;             // the window's own size inside that frame
};

TWmWindow WmRead(WId Window);
// Asks the window manager to take back a maximised state in both directions.
void WmAskNotMaximised(WId Window);
// Asks the window manager for the frame's top-left corner at FrameTopLeft and the window's size at Size.
void WmAskPlace(WId Window, QPoint FrameTopLeft, QSize Size);
// What the server reported of a window: a new _NET_WM_STATE, new frame extents, a new place or size. Silence
// is no report at all, for a caller that reads the server after waiting in vain.
enum class TWmAnswer { State, Frame, Place, Silence };

// Answer is called each time the server reports that the window manager changed one of the application's
// windows. It runs from Qt's event handling, before Qt has seen the change itself. The last one given is used.
void WmOnAnswer(std::function<void(WId Window, TWmAnswer What)> Answer);
