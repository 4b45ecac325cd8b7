#include "platform/backend/QtPeers.h"
#include "platform/backend/QtWindowManager.h"

#include "platform/forms/Buttons.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Edits.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/TextPane.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>
#include <QStyleOptionButton>
#include <algorithm>
#include <deque>
#include <optional>
#include <unordered_map>

// ---------------------------------------------------------------------------------------------------------
// The input queue

namespace {

std::deque<std::function<void()>>& InputQueue() {
    static std::deque<std::function<void()>> queue;
    return queue;
}

std::unordered_map<const QObject*, TQtPeer*>& WidgetPeers() {
    static std::unordered_map<const QObject*, TQtPeer*> map;
    return map;
}

} // namespace

void QueueInput(std::function<void()> Action) {
    InputQueue().push_back(std::move(Action));
}

void QueueInput(TControl* Control, std::function<void(TControl&)> Action) {
    QueueInput([Control, Action = std::move(Action)]() {
        if (TControl::Exists(Control)) Action(*Control);
    });
}

bool RunQtInput() {
    bool ran = false;
    // Each call is taken off before it runs: a call may run a nested message loop that takes the next ones.
    while (!InputQueue().empty()) {
        std::function<void()> call = std::move(InputQueue().front());
        InputQueue().pop_front();
        ApplicationInstance().Dispatch(call);
        ran = true;
    }
    return ran;
}

Word VirtualKeyOf(const QKeyEvent& Event) {
    const int k = Event.key();
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<Word>('A' + (k - Qt::Key_A));
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return static_cast<Word>('0' + (k - Qt::Key_0));
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return static_cast<Word>(VK_F1 + (k - Qt::Key_F1));
    switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_Insert:
        return 0x2D;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    default:
        return 0;
    }
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers Modifiers) {
    TShiftState s;
    if (Modifiers & Qt::ShiftModifier) s.Include(ssShift);
    if (Modifiers & Qt::ControlModifier) s.Include(ssCtrl);
    if (Modifiers & Qt::AltModifier) s.Include(ssAlt);
    return s;
}

// ---------------------------------------------------------------------------------------------------------
// TQtPeer

QObject* TQtPeer::Guard() {
    if (!FGuard) FGuard = std::make_unique<QObject>();
    return FGuard.get();
}

TQtPeer::~TQtPeer() {
    FGuard.reset();
    if (!FWidget) return;
    WidgetPeers().erase(FWidget.data());
    FWidget->hide();
    // Deleted from the message loop: the widget may be on the stack of Qt's own event delivery.
    FWidget->deleteLater();
}

TQtPeer* TQtPeer::Of(const QObject* Object) {
    for (const QObject* o = Object; o; o = o->parent()) {
        auto it = WidgetPeers().find(o);
        if (it != WidgetPeers().end()) return it->second;
    }
    return nullptr;
}

TQtPeer* TQtPeer::Of(const TControl* Control) {
    return Control ? dynamic_cast<TQtPeer*>(Control->Peer()) : nullptr;
}

QWidget* TQtPeer::ParentArea() const {
    TQtPeer* parent = Of(FControl.Parent());
    return parent ? parent->ChildArea() : nullptr;
}

// Stacks the peers of Parent's controls in their order, graphic controls beneath every windowed one: a
// graphic control is painted on its parent's own surface, so a windowed sibling covers it where they overlap.
void TQtPeer::StackChildren(TWinControl* Parent) {
    if (!Parent) return;
    for (const bool windowed : {false, true})
        for (Integer i = 0; i < Parent->ControlCount(); ++i) {
            TControl* c = Parent->Controls(i);
            if ((dynamic_cast<TWinControl*>(c) != nullptr) != windowed) continue;
            if (TQtPeer* p = Of(c); p && p->Widget()) p->Widget()->raise();
        }
}

void TQtPeer::Init() {
    FWidget = CreateWidget(ParentArea());
    WidgetPeers()[FWidget.data()] = this;
    FWidget->setAttribute(Qt::WA_DeleteOnClose, false);
    UpdateAll();
    // A new widget lies on top of its siblings; a graphic control must not.
    if (!dynamic_cast<TWinControl*>(&FControl)) StackChildren(FControl.Parent());
}

void TQtPeer::UpdateAll() {
    FPushing = true;
    // A form shown modal gets its widget only as it is shown: the window system hears that it is modal
    // before it maps the window.
    for (TPeerChange c :
         {pcFont, pcColor, pcText, pcStyle, pcItems, pcItemIndex, pcChecked, pcGlyph, pcReadOnly,
          pcActivePage, pcSelection, pcMenu, pcEnabled, pcCursor, pcBounds, pcModal, pcVisible})
        Update(c);
    FPushing = false;
}

void TQtPeer::Changed(TPeerChange What) {
    if (!FWidget) return;
    const bool was = FPushing;
    FPushing = true;
    Update(What);
    FPushing = was;
}

void TQtPeer::Place() {
    FWidget->setGeometry(FControl.Left(), FControl.Top(), std::max(0, FControl.Width()),
                         std::max(0, FControl.Height()));
}

void TQtPeer::Update(TPeerChange What) {
    QWidget* w = FWidget;
    switch (What) {
    case pcBounds:
        Place();
        break;
    case pcVisible:
        w->setVisible(FControl.Visible());
        break;
    case pcEnabled:
        // Qt would pass the focus of a widget being disabled on to the next one by itself; the model decides
        // where it goes (TCustomForm::FocusDisabled), and meanwhile the window keeps it.
        if (!FControl.Enabled() && (w->hasFocus() || w->isAncestorOf(QApplication::focusWidget())))
            w->window()->setFocus(Qt::OtherFocusReason);
        w->setEnabled(FControl.Enabled());
        // Enabled again before the model moved its focus away, the control keeps the keys: its widget takes
        // the focus back from the window, to show the caret and the focus frame where the keys go.
        if (FControl.Enabled()) {
            TCustomForm* form = GetParentForm(&FControl);
            TWinControl* active = form ? form->ActiveControl() : nullptr;
            auto* self = dynamic_cast<TWinControl*>(&FControl);
            TQtPeer* peer = active && self && self->ContainsControl(active) ? Of(active) : nullptr;
            QWidget* held = w->window()->focusWidget();
            if (peer && peer->Widget() && peer->Widget()->isEnabled() && (!held || held == w->window()))
                peer->Widget()->setFocus(Qt::OtherFocusReason);
        }
        break;
    case pcFont: {
        w->setFont(QtFontOf(FControl.Font()->Desc()));
        QPalette p = w->palette();
        // The font colour of enabled text; disabled text keeps the grey of the palette.
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
            for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
                p.setColor(g, r, QtColorOf(FControl.Font()->Color()));
        w->setPalette(p);
        break;
    }
    case pcColor: {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, QtColorOf(FControl.Color()));
        w->setPalette(p);
        break;
    }
    case pcParent:
        if (QWidget* area = ParentArea(); area && w->parentWidget() != area) {
            w->setParent(area);
            Place();
            w->setVisible(FControl.Visible());
            StackChildren(FControl.Parent());
        }
        break;
    case pcFocus:
        if (w->focusPolicy() != Qt::NoFocus && !w->hasFocus()) w->setFocus(Qt::OtherFocusReason);
        break;
    case pcRepaint:
        w->update();
        break;
    case pcZOrder:
        StackChildren(FControl.Parent());
        break;
    case pcCursor: {
        // A cursor Qt has no shape for falls back to the parent's.
        static const std::pair<TCursor, Qt::CursorShape> shapes[] = {
            {crHourGlass, Qt::WaitCursor}, {crIBeam, Qt::IBeamCursor},  {crCross, Qt::CrossCursor},
            {crSizeWE, Qt::SizeHorCursor}, {crNo, Qt::ForbiddenCursor}, {crHandPoint, Qt::PointingHandCursor},
            {crArrow, Qt::ArrowCursor}};
        const auto* shape = std::find_if(std::begin(shapes), std::end(shapes),
                                         [&](const auto& s) { return s.first == FControl.Cursor(); });
        if (shape != std::end(shapes))
            w->setCursor(shape->second);
        else
            w->unsetCursor();
        break;
    }
    default:
        break;
    }
}

string TQtPeer::ShownText() const {
    return FWidget ? QStringToAnsi(FWidget->windowTitle()) : string();
}

bool TQtPeer::Key(QKeyEvent& Event) {
    auto* control = dynamic_cast<TWinControl*>(&FControl);
    if (!control) return true;
    const Word vk = VirtualKeyOf(Event);
    TShiftState shift = ShiftStateOf(Event.modifiers());
    if (Event.key() == Qt::Key_Backtab) shift.Include(ssShift);
    const string chars = QStringToAnsi(Event.text());
    const bool alt = shift.Contains(ssAlt) && !shift.Contains(ssCtrl);
    QueueInput(control, [vk, shift, chars, alt](TControl& c) {
        // Keys go where the model has the focus: Qt may have moved its own focus elsewhere (it passes the
        // focus on when the focused widget is disabled).
        TCustomForm* form = GetParentForm(&c);
        TWinControl* focused = form ? form->ActiveControl() : nullptr;
        auto& w = focused ? *focused : static_cast<TWinControl&>(c);
        if (vk != 0 && vk != VK_SHIFT && vk != VK_CONTROL && vk != VK_MENU) w.UserKey(vk, shift);
        // Enter, Tab, Backspace and Escape are keys only; Alt with a letter is an accelerator, not typing.
        if (alt) return;
        for (char ch : chars)
            if (static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7F && TControl::Exists(&w)) w.UserChar(ch);
    });
    return true;
}

void TQtPeer::FocusIn() {
    auto* control = dynamic_cast<TWinControl*>(&FControl);
    if (!control || FPushing) return;
    QueueInput(control, [](TControl& c) {
        auto& w = static_cast<TWinControl&>(c);
        if (!w.Focused() && w.CanFocus()) w.SetFocus();
    });
}

// ---------------------------------------------------------------------------------------------------------
// Canvas painting

void TQtCanvasPeer::FillRect(const TRect& Rect, TColor Color) {
    FPainter.fillRect(QRect(Rect.Left, Rect.Top, Rect.Width(), Rect.Height()), QtColorOf(Color));
}

void TQtCanvasPeer::Line(Integer X1, Integer Y1, Integer X2, Integer Y2, const TPen& Pen) {
    if (Pen.Style == psClear) return;
    FPainter.setPen(QPen(QtColorOf(Pen.Color), std::max(1, Pen.Width)));
    FPainter.drawLine(X1, Y1, X2, Y2);
}

void TQtCanvasPeer::TextOut(Integer X, Integer Y, const string& Text, const TFont& Font, TColor Background) {
    const QFont f = QtFontOf(Font.Desc());
    const QFontMetrics fm(f);
    const QString s = AnsiToQString(Text);
    if (Background != clNone)
        FPainter.fillRect(QRect(X, Y, fm.horizontalAdvance(s), fm.height()), QtColorOf(Background));
    FPainter.setFont(f);
    FPainter.setPen(QtColorOf(Font.Color()));
    FPainter.drawText(X, Y + fm.ascent(), s);
}

void TQtCanvasPeer::SetPixel(Integer X, Integer Y, TColor Color) {
    FPainter.setPen(QtColorOf(Color));
    FPainter.drawPoint(X, Y);
}

void TQtCanvasPeer::DrawGraphic(const TRect& Rect, const TGraphic& Graphic) {
    if (const auto* bitmap = dynamic_cast<const TBitmap*>(&Graphic))
        FPainter.drawImage(QRect(Rect.Left, Rect.Top, Rect.Width(), Rect.Height()),
                           QtImageOf(*bitmap, false));
}

TCanvasPainting::TCanvasPainting(TCanvas& Canvas, QPainter& Painter)
    : FCanvas(Canvas), FPeer(Painter), FOld(Canvas.Peer) {
    FCanvas.Peer = &FPeer;
}

TCanvasPainting::~TCanvasPainting() {
    FCanvas.Peer = FOld;
}

QImage QtImageOf(const TBitmap& Bitmap, bool Transparent) {
    QImage image(Bitmap.Width(), Bitmap.Height(), QImage::Format_ARGB32);
    const TColor clear = Transparent ? Bitmap.TransparentColor() : clNone;
    for (Integer y = 0; y < Bitmap.Height(); ++y)
        for (Integer x = 0; x < Bitmap.Width(); ++x) {
            const TColor c = Bitmap.Pixel(x, y);
            image.setPixel(
                x, y, c == clear ? qRgba(0, 0, 0, 0) : qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
        }
    return image;
}

TBitmap BitmapOfImage(const QImage& Image) {
    TBitmap b;
    const QImage img = Image.convertToFormat(QImage::Format_RGB32);
    b.SetSize(img.width(), img.height());
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            b.SetPixel(x, y,
                       RGB(static_cast<Byte>(qRed(line[x])), static_cast<Byte>(qGreen(line[x])),
                           static_cast<Byte>(qBlue(line[x]))));
    }
    return b;
}

QPixmap StockGlyph(Integer Kind) {
    QPixmap pm(18, 18);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    auto check = [&](QColor c) {
        QPainterPath path;
        path.moveTo(3, 9);
        path.lineTo(7, 14);
        path.lineTo(15, 3);
        p.setPen(QPen(c, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(path);
    };
    auto cross = [&](QColor c) {
        p.setPen(QPen(c, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(4, 4, 14, 14);
        p.drawLine(14, 4, 4, 14);
    };
    auto letter = [&](QColor c, const QString& s) {
        QFont f;
        f.setPixelSize(15);
        f.setBold(true);
        p.setFont(f);
        p.setPen(c);
        p.drawText(QRect(0, 0, 18, 18), Qt::AlignCenter, s);
    };
    switch (static_cast<TBitBtnKind>(Kind)) {
    case bkOK:
    case bkYes:
        check(QColor(0, 128, 0));
        break;
    case bkCancel:
    case bkNo:
        cross(QColor(192, 0, 0));
        break;
    case bkAbort:
        cross(QColor(128, 0, 0));
        break;
    case bkHelp:
        letter(QColor(0, 0, 160), QStringLiteral("?"));
        break;
    case bkClose:
        p.setPen(QPen(QColor(96, 64, 0), 1.5));
        p.setBrush(QColor(176, 128, 64));
        p.drawRect(5, 2, 8, 14);
        p.setBrush(Qt::black);
        p.drawEllipse(QPointF(11, 9.5), 0.8, 0.8);
        break;
    case bkRetry:
        letter(QColor(0, 128, 0), QStringLiteral("\u21BB"));
        break;
    case bkIgnore:
        letter(QColor(64, 64, 64), QStringLiteral("\u2192"));
        break;
    case bkAll:
        check(QColor(0, 128, 0));
        check(QColor(0, 128, 0));
        break;
    default:
        break;
    }
    return pm;
}

void DrawFrame(QPainter& Painter, const QRect& Rect, const QColor& TopLeft, const QColor& BottomRight) {
    Painter.setPen(TopLeft);
    Painter.drawLine(Rect.topLeft(), Rect.topRight());
    Painter.drawLine(Rect.topLeft(), Rect.bottomLeft());
    Painter.setPen(BottomRight);
    Painter.drawLine(Rect.bottomLeft(), Rect.bottomRight());
    Painter.drawLine(Rect.topRight(), Rect.bottomRight());
}

// ---------------------------------------------------------------------------------------------------------
// Forms

namespace {

class TFormPeer;

class TFormWidget : public QWidget {
public:
    TFormWidget(TFormPeer& Peer) : QWidget(nullptr, Qt::Window), FPeer(Peer) {}
    QWidget* Client = nullptr;
    QMenuBar* MenuBar = nullptr;
    // The window system has told where the window is since it was last shown (a window manager places a
    // new window a moment after it appears).
    bool Placed = false;

protected:
    bool event(QEvent* E) override;
    bool eventFilter(QObject* Watched, QEvent* E) override;
    void closeEvent(QCloseEvent* E) override;
    void resizeEvent(QResizeEvent* E) override;
    void moveEvent(QMoveEvent* E) override;

private:
    TFormPeer& FPeer;
};

const Integer MenuBarHeight = 19;

class TFormPeer : public TQtPeer, public TMenuPeer {
public:
    using TQtPeer::TQtPeer;
    ~TFormPeer() override {
        // The form tells us (pcMenu) when its menu goes, so FMenu is alive here.
        if (FMenu && FMenu->Peer == this) FMenu->Peer = nullptr;
    }
    TCustomForm& Form() const { return static_cast<TCustomForm&>(Control()); }
    QWidget* ChildArea() const override { return FForm ? FForm->Client : nullptr; }
    bool Placed() const { return FForm && FForm->Placed; }
    // The window the server shows now: a new set of window flags may make Qt create the window anew, and the
    // widget keeps the id it was first given.
    WId WindowId() const { return FForm->windowHandle() ? FForm->windowHandle()->winId() : FForm->winId(); }
    // The server shows the window (the window manager has taken it on): a change of window flags held back
    // until then is made now.
    void Exposed() {
        if (!FFlagsHeld) return;
        FFlagsHeld = false;
        QueueInput(&Control(), [](TControl& c) {
            auto* peer = dynamic_cast<TFormPeer*>(TQtPeer::Of(&c));
            if (peer && peer->Widget()) peer->Update(pcStyle);
        });
    }
    string ShownText() const override { return QStringToAnsi(Widget()->windowTitle()); }

    void MenuChanged() override {
        if (!FForm || !FForm->MenuBar) return;
        FForm->MenuBar->clear();
        if (FMenu) AddItems(FForm->MenuBar, FMenu->Items());
    }
    void OpenMenu(const TMenuItem& Item) override {
        if (!FForm || !FForm->MenuBar || !FMenu) return;
        // The bar holds one action for each visible entry that is not a line, in the menu's order.
        const QList<QAction*> actions = FForm->MenuBar->actions();
        qsizetype shown = 0;
        for (Integer i = 0; i < FMenu->Items()->Count(); ++i) {
            const TMenuItem* entry = FMenu->Items()->Items(i);
            if (!entry->Visible() || entry->IsLine()) continue;
            if (entry == &Item) {
                if (shown < actions.size()) FForm->MenuBar->setActiveAction(actions[shown]);
                return;
            }
            ++shown;
        }
    }

    // The window system activated the window. The model activates its forms itself and asks the window system
    // to follow; the events that answer those requests (which may come late, after the model has moved on)
    // are not a person's doing and are dropped, so that model and windows cannot chase each other.
    void Activated() {
        QWidget* requested = RequestedActivation();
        const bool fresh = RequestClock().isValid() && RequestClock().elapsed() < 1000;
        if (requested && fresh) {
            if (requested == Widget()) RequestedActivation() = nullptr;
            return;
        }
        RequestedActivation() = nullptr;
        QueueInput(&Control(), [](TControl& c) {
            auto& f = static_cast<TCustomForm&>(c);
            if (f.Visible() && !f.Active()) f.Activate();
        });
    }
    void CloseRequested() {
        QueueInput(&Control(), [](TControl& c) { static_cast<TCustomForm&>(c).UserClose(); });
    }
    // The window manager maximised, minimised or restored the window (its title bar's button, a double click
    // on the title). It owns that, and the model follows; the bounds come with the window's own moves. A form
    // whose WM_GETMINMAXINFO names a maximised place of its own is placed there by the model instead: each
    // maximising by the window manager is a request that toggles the model between that place and the bounds
    // before, and the window manager is brought to the model's bounds (Steer). Under X the server's own
    // reports decide that (Answered); Qt's copy of the state is left to follow them.
    void WindowStateChanged(bool FromWindowSystem) {
        const Qt::WindowStates state = FForm->windowState();
        if (Form().OwnMaximisedPlace()) {
            if (WmAvailable() || !(state & Qt::WindowMaximized)) return;
            FForm->setWindowState(state & ~Qt::WindowMaximized);
            if (FromWindowSystem) QueueInput(&Control(), ToggleMaximised);
            return;
        }
        const TWindowState now = state & Qt::WindowMinimized   ? wsMinimized
                                 : state & Qt::WindowMaximized ? wsMaximized
                                                               : wsNormal;
        QueueInput(&Control(), [now](TControl& c) { static_cast<TCustomForm&>(c).UserWindowState(now); });
    }
    // The X server reported a change the window manager made to the window. A form with a maximised place of
    // its own takes the window manager's maximising as the person's request, once for each time the server
    // shows the state turn maximised. While the window manager is being brought to the model's bounds, each
    // report is an answer that shows how far it got; otherwise the model follows the frame.
    void Answered(TWmAnswer Answer) {
        if (!FForm->isVisible() || (Answer == TWmAnswer::Place && !FSteering) || !Form().OwnMaximisedPlace())
            return;
        const TWmWindow w = WmRead(WindowId());
        if (!w.Known) return;
        const bool maximisedNow = w.Maximised && !FServerMaximised;
        FServerMaximised = w.Maximised;
        if (maximisedNow) {
            StartSteering(true);
            QueueInput(&Control(), ToggleMaximised);
        }
        if (FSteering)
            Steer(w, Answer);
        else if (!w.Maximised)
            QueueInput(&Control(), [](TControl& c) {
                auto* peer = dynamic_cast<TFormPeer*>(TQtPeer::Of(&c));
                if (peer && peer->Widget() && !peer->FSteering) peer->FollowServer();
            });
    }
    // The person moved or sized the window.
    void Framed() {
        if (FPushing) return;
        if (WmAvailable() && Form().OwnMaximisedPlace()) {
            // Read from the server when the model takes it: Qt reports the window manager's steps one by
            // one and late, and reckons the frame from margins it may not have read again since the window
            // manager changed them.
            if (FSteering) return;
            QueueInput(&Control(), [](TControl& c) {
                auto* peer = dynamic_cast<TFormPeer*>(TQtPeer::Of(&c));
                if (peer && peer->Widget() && !peer->FSteering) peer->FollowServer();
            });
            return;
        }
        QueueInput(&Control(), [](TControl& c) {
            auto* peer = dynamic_cast<TFormPeer*>(TQtPeer::Of(&c));
            if (!peer || !peer->Widget()) return;
            const TRect inset = peer->Insets();
            const QRect frame = peer->Widget()->frameGeometry();
            const QSize size = peer->Widget()->size();
            c.SetBounds(frame.x(), frame.y(), size.width() + inset.Left + inset.Right,
                        size.height() + inset.Top + inset.Bottom);
        });
    }

protected:
    QWidget* CreateWidget(QWidget*) override {
        FForm = new TFormWidget(*this);
        FForm->Client = new QWidget(FForm);
        FForm->Client->setAutoFillBackground(true);
        FForm->setAutoFillBackground(true);
        FForm->setFocusPolicy(Qt::NoFocus);
        return FForm;
    }

    void Update(TPeerChange What) override {
        TCustomForm& f = Form();
        switch (What) {
        case pcBounds: {
            const Integer menu = MenuHeight();
            const int w = std::max(1, f.ClientWidth());
            const int h = std::max(1, f.ClientHeight()) + menu;
            if (FSteering) {
                // Asked of the window manager directly (Steer).
            } else if (FForm->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)) {
                // The window manager places a maximised window; the model's bounds follow it.
            } else if (f.BorderStyle() == bsSizeable || f.BorderStyle() == bsSizeToolWin) {
                FForm->setMinimumSize(1, 1);
                FForm->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
                FForm->resize(w, h);
            } else {
                FForm->setFixedSize(w, h);
            }
            if (!FSteering && !(FForm->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)) &&
                FForm->frameGeometry().topLeft() != QPoint(f.Left(), f.Top()))
                FForm->move(f.Left(), f.Top());
            FForm->Client->setGeometry(0, menu, w, h - menu);
            if (FForm->MenuBar) FForm->MenuBar->setGeometry(0, 0, w, menu);
            break;
        }
        case pcVisible:
            FForm->Placed = false;
            StopSteering();
            FServerMaximised = false;
            if (f.Visible()) {
                if (WmAvailable()) WmOnAnswer(AnswerOf);
                TieToParentWindow();
                FForm->show();
                if (QGuiApplication::platformName() != QLatin1String("offscreen")) FForm->raise();
            } else {
                FForm->hide();
                if (FFlagsHeld) {
                    FFlagsHeld = false;
                    Update(pcStyle);
                }
            }
            break;
        case pcActive:
            if (f.Active() && FForm->isVisible() && !FForm->isActiveWindow()) {
                if (QGuiApplication::platformName() != QLatin1String("offscreen")) FForm->raise();
                RequestedActivation() = FForm;
                RequestClock().start();
                FForm->activateWindow();
            }
            break;
        case pcModal: {
            if (f.Modal()) Update(pcStyle);
            const Qt::WindowModality m = f.Modal() ? Qt::ApplicationModal : Qt::NonModal;
            if (FForm->windowModality() != m) {
                const bool shown = FForm->isVisible();
                if (shown) FForm->hide();
                FForm->setWindowModality(m);
                if (shown) FForm->show();
            }
            break;
        }
        case pcText:
            FForm->setWindowTitle(AnsiToQString(f.Caption()));
            break;
        case pcStyle: {
            Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
            const TBorderIcons icons = f.BorderIcons();
            switch (f.BorderStyle()) {
            case bsNone:
                flags |= Qt::FramelessWindowHint;
                break;
            case bsToolWindow:
            case bsSizeToolWin:
                flags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
                break;
            case bsDialog:
                // A dialog of its owner: no minimise or maximise buttons, kept above the owner.
                flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
                break;
            default:
                flags |= Qt::WindowTitleHint;
                if (icons.Contains(biMinimize)) flags |= Qt::WindowMinimizeButtonHint;
                if (icons.Contains(biMaximize)) flags |= Qt::WindowMaximizeButtonHint;
                // A modal form without those buttons is a dialog too (the window system ties only dialogs
                // to the window they came from); once one, it stays one.
                if (!icons.Contains(biMinimize) && !icons.Contains(biMaximize) &&
                    (f.Modal() || FForm->windowType() == Qt::Dialog))
                    flags = (flags & ~Qt::Window) | Qt::Dialog;
                break;
            }
            if (icons.Contains(biSystemMenu)) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            if (icons.Contains(biHelp)) flags |= Qt::WindowContextHelpButtonHint;
            if (f.FormStyle() == fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
            // Compared with the flags last given, not with Qt's, which adds some of its own: a new set of flags
            // takes the window from the screen and shows it again, which the window manager takes for a new one.
            // A window shown but not yet on the screen keeps its flags until the server shows it: unmapped and
            // mapped again before the window manager has taken on the first map, the window may be dropped by
            // the window manager and stay off the screen for good.
            const bool shown = FForm->isVisible();
            if (shown && WmAvailable() && FForm->windowHandle() && !FForm->windowHandle()->isExposed() &&
                (!FFlagsGiven || *FFlagsGiven != flags)) {
                if (!FFlagsHeld) FForm->windowHandle()->installEventFilter(FForm);
                FFlagsHeld = true;
            } else if (!FFlagsGiven || *FFlagsGiven != flags) {
                FFlagsGiven = flags;
                FForm->setWindowFlags(flags);
                if (shown) {
                    TieToParentWindow();
                    FForm->show();
                }
            }
            // The model's window state reaches the window manager, which places a maximised window; a window
            // with a maximised place of its own is brought to the model's bounds instead.
            bool steer = false;
            if (!f.OwnMaximisedPlace()) {
                const Qt::WindowStates now = FForm->windowState();
                Qt::WindowStates wanted = now & ~(Qt::WindowMaximized | Qt::WindowMinimized);
                if (f.WindowState() == wsMaximized) wanted |= Qt::WindowMaximized;
                if (f.WindowState() == wsMinimized) wanted |= Qt::WindowMinimized;
                if (wanted != now) FForm->setWindowState(wanted);
            } else if (f.WindowState() != FShownState) {
                FShownState = f.WindowState();
                steer = WmAvailable() && FForm->isVisible() && (FSteering || FForm->Placed);
                if (steer) StartSteering(false);
            }
            Update(pcBounds);
            if (steer) Steer(WmRead(WindowId()), TWmAnswer::Silence);
            break;
        }
        case pcMenu: {
            auto* menu = dynamic_cast<TMainMenu*>(f.Menu());
            if (FMenu != menu) {
                if (FMenu && FMenu->Peer == this) FMenu->Peer = nullptr;
                FMenu = menu;
                if (FMenu) FMenu->Peer = this;
            }
            if (FMenu && !FForm->MenuBar) {
                FForm->MenuBar = new QMenuBar(FForm);
                FForm->MenuBar->setNativeMenuBar(false);
                FForm->MenuBar->show();
            } else if (!FMenu && FForm->MenuBar) {
                delete FForm->MenuBar;
                FForm->MenuBar = nullptr;
            }
            MenuChanged();
            Update(pcBounds);
            break;
        }
        case pcColor: {
            TQtPeer::Update(What);
            QPalette p = FForm->Client->palette();
            p.setColor(QPalette::Window, QtColorOf(f.Color()));
            FForm->Client->setPalette(p);
            break;
        }
        case pcFocus:
            break;
        default:
            TQtPeer::Update(What);
            break;
        }
    }

private:
    // The window this one belongs to: the form a modal run was opened from (the active one while the modal
    // form comes up), else, for a dialog, the form that owns it. The window manager keeps it above that
    // window, even a stay-on-top one, and treats it as that window's dialog.
    void TieToParentWindow() {
        QWidget* parent = nullptr;
        if (TCustomForm* from = ScreenInstance().ActiveForm(); Form().Modal() && from && from != &Form())
            if (TQtPeer* p = Of(from)) parent = p->Widget();
        if (!parent && Form().BorderStyle() == bsDialog)
            for (TComponent* o = Form().Owner(); o && !parent; o = o->Owner())
                if (auto* owner = dynamic_cast<TCustomForm*>(o))
                    if (TQtPeer* p = Of(owner)) parent = p->Widget();
        if (!parent || parent == FForm) return;
        WindowId();
        parent->winId();
        if (FForm->windowHandle() && parent->windowHandle())
            FForm->windowHandle()->setTransientParent(parent->windowHandle());
    }
    static QPointer<QWidget>& RequestedActivation() {
        static QPointer<QWidget> requested;
        return requested;
    }
    static QElapsedTimer& RequestClock() {
        static QElapsedTimer clock;
        return clock;
    }
    Integer MenuHeight() const { return FMenu ? MenuBarHeight : 0; }
    TRect Insets() const {
        const TCustomForm& f = Form();
        const TPoint origin = f.ClientOrigin();
        const Integer left = origin.X - f.Left();
        const Integer top = origin.Y - f.Top() - MenuHeight();
        return TRect{left, top, f.Width() - f.ClientWidth() - left,
                     f.Height() - f.ClientHeight() - top - MenuHeight()};
    }

    static void AddItems(QWidget* Menu, const TMenuItem* Parent) {
        for (Integer i = 0; i < Parent->Count(); ++i) {
            const TMenuItem* item = Parent->Items(i);
            if (!item->Visible()) continue;
            if (item->IsLine()) {
                if (auto* m = qobject_cast<QMenu*>(Menu)) m->addSeparator();
                continue;
            }
            const QString text = AnsiToQString(item->Caption());
            if (item->Count() > 0) {
                auto* sub = new QMenu(text, Menu);
                sub->setEnabled(item->Enabled());
                AddItems(sub, item);
                if (auto* bar = qobject_cast<QMenuBar*>(Menu))
                    bar->addMenu(sub);
                else
                    static_cast<QMenu*>(Menu)->addMenu(sub);
                continue;
            }
            auto* action = new QAction(text, Menu);
            action->setEnabled(item->Enabled());
            action->setCheckable(item->Checked());
            action->setChecked(item->Checked());
            const Integer command = item->Command();
            QObject::connect(action, &QAction::triggered, [command]() {
                QueueInput([command]() {
                    if (TMenuItem* it = TMenuItem::FindCommand(command)) it->UserClick();
                });
            });
            Menu->addAction(action);
        }
    }

    // The window manager's answer about one of the windows, to the form peer that shows it.
    static void AnswerOf(WId Window, TWmAnswer Answer) {
        QWidget* widget = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() && w->windowHandle()->handle() && w->windowHandle()->winId() == Window)
                widget = w;
        auto* peer = dynamic_cast<TFormPeer*>(TQtPeer::Of(widget));
        if (peer && peer->Widget() == widget) peer->Answered(Answer);
    }
    static void ToggleMaximised(TControl& C) {
        auto& f = static_cast<TCustomForm&>(C);
        f.SetWindowState(f.WindowState() == wsMaximized ? wsNormal : wsMaximized);
    }
    // Where the model has the window: the frame's top-left corner and the window's own size.
    QRect ModelWindow() const {
        const TCustomForm& f = Form();
        return QRect(f.Left(), f.Top(), std::max(1, f.ClientWidth()), std::max(1, f.ClientHeight()) + MenuHeight());
    }
    void StartSteering(bool ModelToFollow) {
        FSteering = true;
        FModelToFollow = ModelToFollow;
        FAskedNormal = FAskedPlace = false;
        FAsked = 0;
    }
    void StopSteering() {
        FSteering = false;
        FModelToFollow = false;
        if (FReread) FReread->stop();
    }
    // One step towards the model's bounds from what the server showed (W): a maximised state is taken back
    // first, then the place and size are asked for. A request is sent again only when an answer of its own kind
    // (a new state for the one, a new place or size for the other) or a reading after a silence shows it not
    // done: each request draws an answer, and asking at every answer would keep the window manager busy
    // answering. Done when the server shows the window at the model's bounds and not maximised.
    void Steer(const TWmWindow& W, TWmAnswer Answer) {
        if (W.Maximised) {
            if (!FAskedNormal || Answer == TWmAnswer::State || Answer == TWmAnswer::Silence) {
                FAskedNormal = true;
                Ask([this]() { WmAskNotMaximised(WindowId()); });
            }
            return;
        }
        if (FModelToFollow) return;
        const QRect target = ModelWindow();
        if (W.FrameTopLeft == target.topLeft() && W.Size == target.size()) {
            StopSteering();
            return;
        }
        if (!FAskedPlace || Answer == TWmAnswer::Place || Answer == TWmAnswer::Silence) {
            FAskedPlace = true;
            Ask([this, target]() { WmAskPlace(WindowId(), target.topLeft(), target.size()); });
        }
    }
    // A window manager may take a request without a change to report: the server is read again when no
    // answer has come for a while. One that has not given the place after MaxAsks requests is left where it
    // put the window, and the model follows.
    void Ask(const std::function<void()>& Request) {
        if (++FAsked > MaxAsks) {
            StopSteering();
            QueueInput(&Control(), [](TControl& c) {
                auto* peer = dynamic_cast<TFormPeer*>(TQtPeer::Of(&c));
                if (peer && peer->Widget()) peer->FollowServer();
            });
            return;
        }
        Request();
        if (!FReread) {
            FReread = new QTimer(Guard());
            FReread->setSingleShot(true);
            QObject::connect(FReread, &QTimer::timeout, Guard(), [this]() { Answered(TWmAnswer::Silence); });
        }
        FReread->start(RereadTime);
    }
    // The model takes the bounds the server shows, once the window manager has placed the window (before, the
    // server shows where Qt made it).
    void FollowServer() {
        if (!FForm->Placed) return;
        const TWmWindow w = WmRead(WindowId());
        if (!w.Known || w.Maximised) return;
        const TRect inset = Insets();
        Control().SetBounds(w.FrameTopLeft.x(), w.FrameTopLeft.y(), w.Size.width() + inset.Left + inset.Right,
                            w.Size.height() + inset.Top + inset.Bottom);
    }

    TFormWidget* FForm = nullptr;
    TMainMenu* FMenu = nullptr;
    std::optional<Qt::WindowFlags> FFlagsGiven;
    // A change of flags waits for the server to show the window (Exposed).
    bool FFlagsHeld = false;
    // Bringing the window manager to the model's bounds, for a form with a maximised place of its own.
    bool FSteering = false;
    // The person's maximising is queued to the model, which names the bounds.
    bool FModelToFollow = false;
    // The server showed the window maximised when last read.
    bool FServerMaximised = false;
    // A request to take back the maximised state, or for the place, has been sent.
    bool FAskedNormal = false, FAskedPlace = false;
    // Requests sent since the steering began.
    int FAsked = 0;
    TWindowState FShownState = wsNormal;
    QTimer* FReread = nullptr;
    // A window manager that has not given the place after this many requests is left where it put the
    // window.
    static constexpr int MaxAsks = 40;
    // Read the server again when no answer came this long after a request (milliseconds).
    static constexpr int RereadTime = 500;
};

// A widget outlives its peer until Qt deletes it; only a widget that still has its peer passes events on.
bool TFormWidget::event(QEvent* E) {
    if (E->type() == QEvent::WindowActivate && TQtPeer::Of(this) == &FPeer) FPeer.Activated();
    if (E->type() == QEvent::WindowStateChange && TQtPeer::Of(this) == &FPeer)
        FPeer.WindowStateChanged(E->spontaneous());
    return QWidget::event(E);
}

// The window's own events: the server shows the window.
bool TFormWidget::eventFilter(QObject* Watched, QEvent* E) {
    if (E->type() == QEvent::Expose && Watched == windowHandle() && windowHandle()->isExposed() &&
        TQtPeer::Of(this) == &FPeer)
        FPeer.Exposed();
    return QWidget::eventFilter(Watched, E);
}

void TFormWidget::closeEvent(QCloseEvent* E) {
    // The model decides: OnCloseQuery, OnClose, hiding or freeing come back as changes.
    E->ignore();
    if (TQtPeer::Of(this) == &FPeer) FPeer.CloseRequested();
}

void TFormWidget::resizeEvent(QResizeEvent* E) {
    QWidget::resizeEvent(E);
    if (E->spontaneous() && TQtPeer::Of(this) == &FPeer) FPeer.Framed();
}

void TFormWidget::moveEvent(QMoveEvent* E) {
    QWidget::moveEvent(E);
    if (E->spontaneous()) Placed = true;
    if (E->spontaneous() && TQtPeer::Of(this) == &FPeer) FPeer.Framed();
}

// ---------------------------------------------------------------------------------------------------------
// Controls drawn here: labels, speed buttons, panels, status bars, other painted controls

class TPaintedWidget : public QWidget {
public:
    using Painter = std::function<void(QPainter&)>;
    TPaintedWidget(QWidget* Parent, TControl& Control, Painter Paint)
        : QWidget(Parent), FControl(&Control), FPaint(std::move(Paint)) {}
    bool Pressed = false;
    bool Hover = false;

protected:
    void paintEvent(QPaintEvent*) override {
        const TQtPeer* peer = TQtPeer::Of(this);
        if (!peer || peer->Widget() != this) return;
        QPainter p(this);
        FPaint(p);
    }
    void mousePressEvent(QMouseEvent* E) override {
        if (E->button() == Qt::LeftButton) {
            Pressed = true;
            update();
        } else if (E->button() == Qt::RightButton) {
            const QPoint at = E->position().toPoint();
            QueueInput(FControl, [at](TControl& c) { c.UserRightClick(at.x(), at.y()); });
        }
    }
    void mouseReleaseEvent(QMouseEvent* E) override {
        if (E->button() != Qt::LeftButton || !Pressed) return;
        Pressed = false;
        update();
        if (!rect().contains(E->position().toPoint())) return;
        const QPoint at = E->position().toPoint();
        QueueInput(FControl, [at](TControl& c) { c.UserClick(at.x(), at.y()); });
    }
    void mouseDoubleClickEvent(QMouseEvent* E) override {
        if (E->button() != Qt::LeftButton) return;
        QueueInput(FControl, [](TControl& c) { c.DblClick(); });
    }

private:
    TControl* FControl;
    Painter FPaint;
};

// A raised (or, pressed, sunken) frame of the classic look: light top-left, dark bottom-right.
void DrawBevel(QPainter& P, const QRect& R, bool Raised, int Width = 1) {
    const QColor light = QtColorOf(clBtnHighlight), dark = QtColorOf(clBtnShadow);
    for (int i = 0; i < Width; ++i)
        DrawFrame(P, R.adjusted(i, i, -i, -i), Raised ? light : dark, Raised ? dark : light);
}

// A peer whose widget is a TPaintedWidget drawn by Paint. It repaints on the changes Repaints names, shows
// the caption unless told otherwise, and takes no focus unless FocusPolicy says so.
class TPaintedPeer : public TQtPeer {
public:
    using TQtPeer::TQtPeer;
    string ShownText() const override { return Control().Caption(); }

protected:
    QWidget* CreateWidget(QWidget* Parent) override {
        FPainted = new TPaintedWidget(Parent, Control(), [this](QPainter& p) { Paint(p); });
        FPainted->setFocusPolicy(FocusPolicy());
        return FPainted;
    }
    void Update(TPeerChange What) override {
        TQtPeer::Update(What);
        if (Repaints(What)) Widget()->update();
    }
    virtual void Paint(QPainter& p) = 0;
    virtual bool Repaints(TPeerChange What) const = 0;
    virtual Qt::FocusPolicy FocusPolicy() const { return Qt::NoFocus; }
    // The widget being shown (null before the first CreateWidget).
    TPaintedWidget* Painted() const { return FPainted; }

private:
    TPaintedWidget* FPainted = nullptr;
};

class TLabelPeer : public TPaintedPeer {
public:
    using TPaintedPeer::TPaintedPeer;

protected:
    bool Repaints(TPeerChange What) const override {
        return What == pcText || What == pcStyle || What == pcEnabled;
    }
    void Paint(QPainter& p) override {
        auto& label = static_cast<TLabel&>(Control());
        const QRect r = Widget()->rect();
        if (!label.Transparent) p.fillRect(r, QtColorOf(label.Color()));
        int flags = label.ShowAccelChar ? Qt::TextShowMnemonic : 0;
        flags |= label.Alignment == taCenter         ? Qt::AlignHCenter
                 : label.Alignment == taRightJustify ? Qt::AlignRight
                                                     : Qt::AlignLeft;
        flags |= label.Layout == tlCenter   ? Qt::AlignVCenter
                 : label.Layout == tlBottom ? Qt::AlignBottom
                                            : Qt::AlignTop;
        if (label.WordWrap) flags |= Qt::TextWordWrap;
        p.setFont(QtFontOf(label.Font()->Desc()));
        const QString text = AnsiToQString(label.Caption());
        if (label.Enabled()) {
            p.setPen(QtColorOf(label.Font()->Color()));
            p.drawText(r, flags, text);
        } else {
            p.setPen(QtColorOf(clBtnHighlight));
            p.drawText(r.translated(1, 1), flags, text);
            p.setPen(QtColorOf(clBtnShadow));
            p.drawText(r, flags, text);
        }
    }
};

class TSpeedButtonPeer : public TPaintedPeer {
public:
    using TPaintedPeer::TPaintedPeer;

protected:
    bool Repaints(TPeerChange What) const override {
        return What == pcGlyph || What == pcText || What == pcEnabled || What == pcChecked || What == pcStyle;
    }
    void Paint(QPainter& p) override {
        auto& b = static_cast<TSpeedButton&>(Control());
        const QRect r = Widget()->rect();
        p.fillRect(r, QtColorOf(clBtnFace));
        const bool sunken = b.Down() || (Painted() && Painted()->Pressed);
        if (!b.Flat || sunken) DrawBevel(p, r, !sunken);
        const TBitmap glyph = b.CurrentGlyph();
        const QString text = AnsiToQString(StripAccelerators(b.Caption()));
        const int off = sunken ? 1 : 0;
        const QImage img = glyph.Empty() ? QImage() : QtImageOf(glyph, true);
        const QFontMetrics fm(QtFontOf(b.Font()->Desc()));
        const int tw = text.isEmpty() ? 0 : fm.horizontalAdvance(text);
        const int gap = img.isNull() || text.isEmpty() ? 0 : b.Spacing;
        const int total = img.width() + gap + tw;
        int x = (r.width() - total) / 2 + off;
        if (!img.isNull()) {
            p.drawImage(x, (r.height() - img.height()) / 2 + off, img);
            x += img.width() + gap;
        }
        if (!text.isEmpty()) {
            p.setFont(QtFontOf(b.Font()->Desc()));
            p.setPen(b.Enabled() ? QtColorOf(b.Font()->Color()) : QtColorOf(clGrayText));
            p.drawText(QRect(x, off, tw + 1, r.height()), Qt::AlignVCenter | Qt::AlignLeft, text);
        }
    }
};

class TPanelPeer : public TPaintedPeer {
public:
    using TPaintedPeer::TPaintedPeer;

protected:
    bool Repaints(TPeerChange What) const override {
        return What == pcText || What == pcStyle || What == pcColor;
    }
    void Paint(QPainter& p) override {
        auto& panel = static_cast<TPanel&>(Control());
        QRect r = Widget()->rect();
        p.fillRect(r, QtColorOf(panel.Color()));
        auto bevel = [&](TBevelCut cut) {
            if (cut == bvNone) return;
            if (cut != bvSpace) DrawBevel(p, r, cut == bvRaised, panel.BevelWidth());
            r.adjust(panel.BevelWidth(), panel.BevelWidth(), -panel.BevelWidth(), -panel.BevelWidth());
        };
        bevel(panel.BevelOuter());
        r.adjust(panel.BorderWidth(), panel.BorderWidth(), -panel.BorderWidth(), -panel.BorderWidth());
        bevel(panel.BevelInner());
        const QString text = AnsiToQString(panel.Caption());
        if (!text.isEmpty()) {
            const int align = panel.Alignment == taCenter         ? Qt::AlignHCenter
                              : panel.Alignment == taRightJustify ? Qt::AlignRight
                                                                  : Qt::AlignLeft;
            p.setFont(QtFontOf(panel.Font()->Desc()));
            p.setPen(QtColorOf(panel.Font()->Color()));
            p.drawText(r, align | Qt::AlignVCenter | Qt::TextShowMnemonic, text);
        }
    }
};

class TStatusBarPeer : public TPaintedPeer {
public:
    using TPaintedPeer::TPaintedPeer;
    string ShownText() const override { return Text(); }

protected:
    bool Repaints(TPeerChange) const override { return true; }

private:
    string Text() const {
        auto& bar = static_cast<TStatusBar&>(Control());
        return bar.SimplePanel() || bar.Caption().empty() ? bar.SimpleText() : bar.Caption();
    }
    void Paint(QPainter& p) override {
        auto& bar = static_cast<TStatusBar&>(Control());
        const QRect r = Widget()->rect();
        p.fillRect(r, QtColorOf(clBtnFace));
        const QRect panel = r.adjusted(0, 2, bar.SizeGrip ? -16 : 0, 0);
        DrawBevel(p, panel.adjusted(0, 0, -1, -1), false);
        p.setFont(QtFontOf(bar.Font()->Desc()));
        p.setPen(QtColorOf(bar.Font()->Color()));
        p.drawText(panel.adjusted(3, 1, -3, -1), Qt::AlignVCenter | Qt::AlignLeft, AnsiToQString(Text()));
        if (bar.SizeGrip) {
            for (int i = 0; i < 3; ++i) {
                const int d = 4 + 4 * i;
                p.setPen(QtColorOf(clBtnHighlight));
                p.drawLine(r.right() - d, r.bottom(), r.right(), r.bottom() - d);
                p.setPen(QtColorOf(clBtnShadow));
                p.drawLine(r.right() - d + 1, r.bottom(), r.right(), r.bottom() - d + 1);
            }
        }
    }
};

// Controls that draw themselves through the model's Paint.
class TCustomPaintPeer : public TPaintedPeer {
public:
    using TPaintedPeer::TPaintedPeer;

protected:
    bool Repaints(TPeerChange What) const override {
        return What == pcText || What == pcStyle || What == pcColor || What == pcGlyph;
    }
    Qt::FocusPolicy FocusPolicy() const override {
        return dynamic_cast<TWinControl*>(&Control()) ? Qt::ClickFocus : Qt::NoFocus;
    }
    void Paint(QPainter& p) override {
        p.fillRect(Widget()->rect(), QtColorOf(Control().Color()));
        if (auto* g = dynamic_cast<TGraphicControl*>(&Control())) {
            TCanvasPainting painting(g->Canvas(), p);
            g->Paint();
        } else if (auto* c = dynamic_cast<TCustomControl*>(&Control())) {
            TCanvasPainting painting(c->Canvas(), p);
            c->Paint();
        }
    }
};

// A painted text pane with the scroll bars its form asks for, in the 16 pixels its client area leaves at the
// right and the bottom. The vertical bar shows and moves the first visible line; the panes do not scroll
// sideways, so the horizontal bar has no range.
class TTextPanePeer : public TCustomPaintPeer {
public:
    using TCustomPaintPeer::TCustomPaintPeer;

protected:
    QWidget* CreateWidget(QWidget* Parent) override {
        QWidget* w = TCustomPaintPeer::CreateWidget(Parent);
        const TScrollStyle bars = Pane().ScrollBarsShown();
        if (bars == ssVertical || bars == ssBoth) {
            FVertical = new QScrollBar(Qt::Vertical, w);
            FVertical->setFocusPolicy(Qt::NoFocus);
            QObject::connect(FVertical, &QScrollBar::valueChanged, Guard(), [this](int Value) {
                if (FPushing) return;
                QueueInput(&Control(), [Value](TControl& c) {
                    TTextModel& m = static_cast<TCustomTextPane&>(c).Model();
                    m.LineScroll(0, Value - m.FirstVisibleLine());
                });
            });
        }
        if (bars == ssHorizontal || bars == ssBoth) {
            FHorizontal = new QScrollBar(Qt::Horizontal, w);
            FHorizontal->setFocusPolicy(Qt::NoFocus);
            FHorizontal->setRange(0, 0);
        }
        return w;
    }
    void Update(TPeerChange What) override {
        TCustomPaintPeer::Update(What);
        if (What == pcBounds || What == pcText || What == pcRepaint) ShowBars();
    }

private:
    TCustomTextPane& Pane() const { return static_cast<TCustomTextPane&>(Control()); }
    void ShowBars() {
        const int w = Control().Width(), h = Control().Height();
        const int cw = Control().ClientWidth(), ch = Control().ClientHeight();
        if (FVertical) {
            const TTextModel& m = Pane().Model();
            const int page = std::max(1, ch / std::max(1, static_cast<int>(m.LineHeight())));
            FVertical->setGeometry(cw, 0, w - cw, ch);
            FVertical->setRange(0, std::max(0, static_cast<int>(m.LineCount()) - page));
            FVertical->setPageStep(page);
            FVertical->setValue(m.FirstVisibleLine());
        }
        if (FHorizontal) FHorizontal->setGeometry(0, ch, cw, h - ch);
    }
    QScrollBar* FVertical = nullptr;
    QScrollBar* FHorizontal = nullptr;
};

// ---------------------------------------------------------------------------------------------------------
// Buttons, check boxes, group boxes

// A push button that shows the keyboard focus as the classic desktop does: a dotted rectangle inside the
// face, whatever moved the focus there (the model moves it, so Qt's own cue for keyboard moves never shows).
class TFocusButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* E) override {
        QPushButton::paintEvent(E);
        if (!hasFocus()) return;
        QPainter p(this);
        QPen pen(palette().color(QPalette::ButtonText), 1, Qt::DotLine);
        p.setPen(pen);
        p.drawRect(rect().adjusted(4, 4, -5, -5));
    }
};

class TButtonPeer : public TQtPeer {
public:
    using TQtPeer::TQtPeer;
    string ShownText() const override { return FButton ? QStringToAnsi(FButton->text()) : string(); }

protected:
    QWidget* CreateWidget(QWidget* Parent) override {
        FButton = new TFocusButton(Parent);
        FButton->setAutoDefault(false);
        FButton->setFocusPolicy(Qt::StrongFocus);
        QObject::connect(FButton, &QPushButton::clicked, Guard(), [this]() {
            if (!FPushing) QueueInput(&Control(), [](TControl& c) { c.UserClick(); });
        });
        return FButton;
    }
    void Update(TPeerChange What) override {
        auto& b = static_cast<TButton&>(Control());
        switch (What) {
        case pcText:
            FButton->setText(AnsiToQString(b.Caption()));
            break;
        case pcStyle:
            FButton->setDefault(b.Default());
            UpdateGlyph();
            break;
        case pcGlyph:
            UpdateGlyph();
            break;
        default:
            TQtPeer::Update(What);
            break;
        }
    }
    virtual void UpdateGlyph() {}
    QPushButton* FButton = nullptr;
};

class TBitBtnPeer : public TButtonPeer {
public:
    using TButtonPeer::TButtonPeer;

protected:
    void UpdateGlyph() override {
        auto& b = static_cast<TBitBtn&>(Control());
        if (b.StockGlyph()) {
            FButton->setIcon(QIcon(StockGlyph(b.Kind())));
            FButton->setIconSize(QSize(18, 18));
        } else if (!b.Glyph()->Empty()) {
            const Integer n = std::max(1, b.NumGlyphs());
            const Integer w = b.Glyph()->Width() / n;
            QIcon icon(QPixmap::fromImage(QtImageOf(b.Glyph()->Section(0, w), true)));
            if (n > 1)
                icon.addPixmap(QPixmap::fromImage(QtImageOf(b.Glyph()->Section(w, w), true)),
                               QIcon::Disabled);
            FButton->setIcon(icon);
            FButton->setIconSize(QSize(w, b.Glyph()->Height()));
        } else {
            FButton->setIcon(QIcon());
        }
    }
};

class TCheckBoxPeer : public TQtPeer {
public:
    using TQtPeer::TQtPeer;
    string ShownText() const override { return FBox ? QStringToAnsi(FBox->text()) : string(); }
    Integer ShownIndex() const override {
        return FBox ? static_cast<Integer>(FBox->checkState() == Qt::Checked) : -1;
    }

protected:
    QWidget* CreateWidget(QWidget* Parent) override {
        FBox = new QCheckBox(Parent);
        FBox->setFocusPolicy(Qt::StrongFocus);
        QObject::connect(FBox, &QCheckBox::clicked, Guard(), [this]() {
            if (!FPushing)
                QueueInput(&Control(), [](TControl& c) {
                    c.UserClick();
                    // The model may have refused the click: show its state whatever happened.
                    c.PeerChanged(pcChecked);
                });
        });
        return FBox;
    }
    void Update(TPeerChange What) override {
        auto& b = static_cast<TCheckBox&>(Control());
        switch (What) {
        case pcText:
            FBox->setText(AnsiToQString(b.Caption()));
            break;
        case pcChecked:
        case pcStyle:
            FBox->setTristate(b.AllowGrayed);
            FBox->setCheckState(b.State() == cbChecked  ? Qt::Checked
                                : b.State() == cbGrayed ? Qt::PartiallyChecked
                                                        : Qt::Unchecked);
            FBox->setLayoutDirection(b.Alignment == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
            break;
        default:
            TQtPeer::Update(What);
            break;
        }
    }
    QCheckBox* FBox = nullptr;
};

// The classic group box: an etched frame whose top edge runs through the middle of the caption, which sits
// at the left on the face colour. Children placed a line below the top then lie inside the frame, as the
// group's client area says.
class TClassicGroupBox : public QGroupBox {
public:
    TClassicGroupBox(QWidget* Parent, TGroupBox& Box) : QGroupBox(Parent), FBox(&Box) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QRect r = rect();
        p.fillRect(r, QtColorOf(FBox->Color()));
        const QFont font = QtFontOf(FBox->Font()->Desc());
        const QFontMetrics fm(font);
        const QRect frame = r.adjusted(0, fm.height() / 2, -1, -1);
        DrawFrame(p, frame.adjusted(1, 1, 0, 0), QtColorOf(clBtnHighlight), QtColorOf(clBtnHighlight));
        DrawFrame(p, frame.adjusted(0, 0, -1, -1), QtColorOf(clBtnShadow), QtColorOf(clBtnShadow));
        const QString text = AnsiToQString(FBox->Caption());
        if (text.isEmpty()) return;
        const QRect caption(8, 0, fm.horizontalAdvance(QString(text).remove(QLatin1Char('&'))) + 1,
                            fm.height());
        p.fillRect(caption, QtColorOf(FBox->Color()));
        p.setFont(font);
        p.setPen(FBox->Enabled() ? QtColorOf(FBox->Font()->Color()) : QtColorOf(clGrayText));
        p.drawText(caption, Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, text);
    }

private:
    TGroupBox* FBox;
};

class TGroupBoxPeer : public TQtPeer {
public:
    using TQtPeer::TQtPeer;
    string ShownText() const override { return FBox ? QStringToAnsi(FBox->title()) : string(); }

protected:
    QWidget* CreateWidget(QWidget* Parent) override {
        FBox = new TClassicGroupBox(Parent, static_cast<TGroupBox&>(Control()));
        FBox->setFocusPolicy(Qt::NoFocus);
        return FBox;
    }
    void Update(TPeerChange What) override {
        if (What == pcText) {
            FBox->setTitle(AnsiToQString(Control().Caption()));
            FBox->update();
        } else {
            TQtPeer::Update(What);
            if (What == pcColor || What == pcFont || What == pcEnabled) FBox->update();
        }
    }
    QGroupBox* FBox = nullptr;
};

// A windowed control without a class of its own here: a plain area for its children.
class TContainerPeer : public TQtPeer {
public:
    using TQtPeer::TQtPeer;

protected:
    QWidget* CreateWidget(QWidget* Parent) override {
        auto* w = new QWidget(Parent);
        w->setAutoFillBackground(true);
        return w;
    }
};

} // namespace

std::unique_ptr<TQtPeer> MakeEditPeer(TControl& Control);
std::unique_ptr<TQtPeer> MakeListPeer(TControl& Control);

bool FormWindowPlaced(const TControl& Form) {
    auto* peer = dynamic_cast<TFormPeer*>(TQtPeer::Of(&Form));
    return peer && peer->Placed();
}

std::unique_ptr<TQtPeer> MakeQtPeer(TControl& Control) {
    TControl* c = &Control;
    if (dynamic_cast<TCustomForm*>(c)) return std::make_unique<TFormPeer>(Control);
    if (auto p = MakeEditPeer(Control)) return p;
    if (auto p = MakeListPeer(Control)) return p;
    if (dynamic_cast<TLabel*>(c)) return std::make_unique<TLabelPeer>(Control);
    if (dynamic_cast<TBitBtn*>(c)) return std::make_unique<TBitBtnPeer>(Control);
    if (dynamic_cast<TButton*>(c)) return std::make_unique<TButtonPeer>(Control);
    if (dynamic_cast<TSpeedButton*>(c)) return std::make_unique<TSpeedButtonPeer>(Control);
    if (dynamic_cast<TCheckBox*>(c)) return std::make_unique<TCheckBoxPeer>(Control);
    if (dynamic_cast<TGroupBox*>(c)) return std::make_unique<TGroupBoxPeer>(Control);
    if (dynamic_cast<TPanel*>(c)) return std::make_unique<TPanelPeer>(Control);
    if (dynamic_cast<TStatusBar*>(c)) return std::make_unique<TStatusBarPeer>(Control);
    if (dynamic_cast<TCustomTextPane*>(c)) return std::make_unique<TTextPanePeer>(Control);
    if (dynamic_cast<TCustomControl*>(c) || dynamic_cast<TGraphicControl*>(c))
        return std::make_unique<TCustomPaintPeer>(Control);
    if (dynamic_cast<TWinControl*>(c)) return std::make_unique<TContainerPeer>(Control);
    return nullptr;
}
