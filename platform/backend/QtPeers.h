// The Qt widgets behind the controls: one peer class per control class, the queue that carries a person's
// input from Qt's events to the model, and the painter that serves the model's canvases. Only the Qt
// backend's own sources include this header.
#pragma once

#include "platform/backend/QtText.h"
#include "platform/forms/Controls.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QPainter;
class QKeyEvent;

// ---- input from Qt to the model ----

// Queues a model call that a Qt event asked for; it runs from our message loop (RunQtInput), never inside
// Qt's event delivery, so that the model may free windows freely. A call whose control is gone is dropped.
void QueueInput(TControl* Control, std::function<void(TControl&)> Action);
void QueueInput(std::function<void()> Action);

// Virtual key and shift state of a Qt key event (0 for a key the model has no code for).
Word VirtualKeyOf(const QKeyEvent& Event);
TShiftState ShiftStateOf(Qt::KeyboardModifiers Modifiers);

// ---- peers ----

class TQtPeer : public TControlPeer {
public:
    explicit TQtPeer(TControl& Control) : FControl(Control) {}
    ~TQtPeer() override;

    // Makes the widget (CreateWidget), places it in the parent's widget and reads the whole model state.
    void Init();
    void Changed(TPeerChange What) override;

    TControl& Control() const { return FControl; }
    QWidget* Widget() const { return FWidget; }
    // Where the widgets of child controls go, and where the model's client point (0, 0) lies in it.
    virtual QWidget* ChildArea() const { return FWidget; }
    // The text the widget shows, for inspection.
    virtual string ShownText() const;
    // The same as Qt holds it.
    virtual QString ShownQString() const { return AnsiToQString(ShownText()); }
    virtual Integer ShownIndex() const { return -1; }

    // A key pressed while the widget (or a part of it) has Qt's focus; true when the peer took it. The
    // default gives the key and its characters to the model.
    virtual bool Key(QKeyEvent& Event);
    // Qt moved its focus into the widget.
    virtual void FocusIn();

    // The peer that owns a widget (walking up its parents), or null.
    static TQtPeer* Of(const QObject* Object);
    static TQtPeer* Of(const TControl* Control);
    static void StackChildren(TWinControl* Parent);

protected:
    virtual QWidget* CreateWidget(QWidget* Parent) = 0;
    // Mirrors one kind of change; the base handles geometry, visibility, enabling, fonts, colours, focus,
    // z-order and repaints.
    virtual void Update(TPeerChange What);
    void UpdateAll();
    QWidget* ParentArea() const;
    void Place();
    // The context of the peer's signal connections: freed with the peer, which ends them.
    QObject* Guard();
    // While true, signals of the widget come from the model's own pushes and must not go back.
    bool FPushing = false;

private:
    TControl& FControl;
    QPointer<QWidget> FWidget;
    std::unique_ptr<QObject> FGuard;
};

// The peer of a control, by class; null for a class no peer shows.
std::unique_ptr<TQtPeer> MakeQtPeer(TControl& Control);
// Whether the window system has told where the form's window is since it was last shown.
bool FormWindowPlaced(const TControl& Form);

// The painter a model canvas draws through while a widget paints.
class TQtCanvasPeer : public TCanvasPeer {
public:
    explicit TQtCanvasPeer(QPainter& Painter) : FPainter(Painter) {}
    void FillRect(const TRect& Rect, TColor Color) override;
    void Line(Integer X1, Integer Y1, Integer X2, Integer Y2, const TPen& Pen) override;
    void TextOut(Integer X, Integer Y, const string& Text, const TFont& Font, TColor Background) override;
    void SetPixel(Integer X, Integer Y, TColor Color) override;
    void DrawGraphic(const TRect& Rect, const TGraphic& Graphic) override;

private:
    QPainter& FPainter;
};

// Sets Canvas.Peer for the lifetime of the object.
class TCanvasPainting {
public:
    TCanvasPainting(TCanvas& Canvas, QPainter& Painter);
    ~TCanvasPainting();

private:
    TCanvas& FCanvas;
    TQtCanvasPeer FPeer;
    TCanvasPeer* FOld;
};

// A bitmap as a Qt image; with Transparent, the colour of the bottom-left pixel is shown through.
class TBitmap;
QImage QtImageOf(const TBitmap& Bitmap, bool Transparent);
TBitmap BitmapOfImage(const QImage& Image);

// The stock glyph of a bit button kind (OK: a green check, Cancel: a red cross ...), 18 x 18 pixels.
QPixmap StockGlyph(Integer Kind);

// A one-pixel frame of the classic look: TopLeft along the top and left edges, BottomRight along the others.
void DrawFrame(QPainter& Painter, const QRect& Rect, const QColor& TopLeft, const QColor& BottomRight);
