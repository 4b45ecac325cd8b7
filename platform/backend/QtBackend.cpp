/*
 * Starts Qt and lets the form model run on real Qt widgets. The constructor starts one
 * QApplication through EnsureQt and gives the model font metrics measured with Qt's fonts. Waits
 * go through Qt's event loop and then RunQtInput. Modal requests (message boxes, popup menus, open
 * and save dialogs) run as nested Qt dialogs and come back as a TModalAnswer. The free functions
 * below reach each control's widget through TQtPeer::Of, and do nothing or return an empty value
 * when the control has no peer or widget. They draw pictures of forms and the screen, inspect
 * widgets, and drive them with synthetic mouse and key events or with 20 ms polling timers that
 * answer the next popup or dialog. The shared state is the application object, the help window and
 * its text, the last message text, and the chain of message handlers.
 */
#include "platform/backend/QtBackend.h"

#include "platform/backend/QtPeers.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Menus.h"
#include "platform/forms/MsgDlg.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <map>

// ---------------------------------------------------------------------------------------------------------
// Qt itself: one application object for the program, kept to its end (peers may outlive a backend).

namespace {

// Set once, either to a QApplication that already exists or to the one EnsureQt makes; nothing
// here deletes it.
QApplication* TheApplication = nullptr;

// Hands key presses to the peers, so that the model decides what a key does; keeps Qt's shortcuts from
// taking keys that belong to the model; tells peers when a click moved Qt's focus into them.
class TInputFilter : public QObject {
protected:
    // Installed on the application object, so it sees every event of every object; returning true
    // swallows the event.
    bool eventFilter(QObject* Object, QEvent* Event) override {
        const QEvent::Type t = Event->type();
        // Only key presses, shortcut overrides and focus gains are handled; every other event
        // passes untouched.
        if (t != QEvent::KeyPress && t != QEvent::ShortcutOverride && t != QEvent::FocusIn) return false;
        if (!Object->isWidgetType()) return false;
        // Widgets without a peer, such as Qt's own dialogs, menus and file dialogs, are left to
        // Qt.
        TQtPeer* peer = TQtPeer::Of(Object);
        if (!peer || !peer->Widget()) return false;
        // Popups of a widget (a combo box's list) are windows of their own and keep their keys.
        if (static_cast<QWidget*>(Object)->window() != peer->Widget()->window()) return false;
        switch (t) {
        case QEvent::KeyPress:
            // The peer's answer decides whether Qt still sees the key: true consumes it.
            return peer->Key(*static_cast<QKeyEvent*>(Event));
        case QEvent::ShortcutOverride:
            // Accepting the override stops Qt from firing a shortcut and delivers the key as a
            // KeyPress instead, which then takes the path above to the peer.
            Event->accept();
            return true;
        default:
            // Only focus gained by a mouse click is reported to the peer; keyboard or programmatic
            // focus changes are not. Returning false still lets the widget receive its own focus
            // event.
            if (static_cast<QFocusEvent*>(Event)->reason() == Qt::MouseFocusReason) peer->FocusIn();
            return false;
        }
    }
};

// Maps Qt's palette roles to the model's system colours through QtColorOf, so Qt widgets are
// painted in the model's colour scheme.
QPalette ClassicPalette() {
    QPalette p;
    auto set = [&](QPalette::ColorRole Role, TColor Color) { p.setColor(Role, QtColorOf(Color)); };
    set(QPalette::Window, clBtnFace);
    set(QPalette::Button, clBtnFace);
    set(QPalette::WindowText, clWindowText);
    set(QPalette::ButtonText, clBtnText);
    set(QPalette::Base, clWindow);
    set(QPalette::AlternateBase, clBtnFace);
    set(QPalette::Text, clWindowText);
    set(QPalette::Highlight, clHighlight);
    set(QPalette::HighlightedText, clHighlightText);
    set(QPalette::Light, clBtnHighlight);
    set(QPalette::Midlight, cl3DLight);
    set(QPalette::Mid, clBtnShadow);
    set(QPalette::Dark, clBtnShadow);
    set(QPalette::Shadow, cl3DDkShadow);
    set(QPalette::ToolTipBase, clInfoBk);
    set(QPalette::ToolTipText, clInfoText);
    // In the disabled group, all three text roles (window, button and edit text) are drawn in the
    // grey-text colour.
    p.setColor(QPalette::Disabled, QPalette::WindowText, QtColorOf(clGrayText));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QtColorOf(clGrayText));
    p.setColor(QPalette::Disabled, QPalette::Text, QtColorOf(clGrayText));
    // A disabled edit shows the button face behind its greyed text, as a disabled list box does.
    p.setColor(QPalette::Disabled, QPalette::Base, QtColorOf(clBtnFace));
    return p;
}

// What Qt says while it starts is held back: when its platform cannot start (a display that does not answer)
// the program ends with one line and exit code 1, as it does without any display, instead of Qt's several
// lines and an abort. When Qt does start, what it said is passed on.
struct TStartMessage {
    QtMsgType Type;
    std::string Category;
    QString Text;
};
// Collects every non-fatal message emitted while the QApplication constructor runs; it is replayed
// and emptied once construction succeeds.
std::vector<TStartMessage> StartMessages;
// Program name printed at the start of the one-line fatal message.
string StartingProgram;

// Replays a held message to the handler that was installed before, or, when that is null, prints
// it to stderr in Qt's log format. The rebuilt context carries only the category: file, line and
// function are null.
void PassOn(QtMessageHandler Handler, const TStartMessage& Message) {
    const QMessageLogContext context(nullptr, 0, nullptr, Message.Category.c_str());
    if (Handler)
        Handler(Message.Type, context, Message.Text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(Message.Type, context, Message.Text)));
}

// Fatal messages end the program here, so Qt's own abort is never reached.
void HoldStartMessage(QtMsgType Type, const QMessageLogContext& Context, const QString& Text) {
    if (Type != QtFatalMsg) {
        StartMessages.push_back({Type, Context.category ? Context.category : "", Text});
        return;
    }
    // Qt's own words on the platform ("could not connect to display :1") say best what went wrong.
    QString why = Text.section(QLatin1Char('\n'), 0, 0);
    for (const TStartMessage& m : StartMessages)
        if (m.Category.starts_with("qt.qpa")) {
            why = m.Text;
            break;
        }
    std::fprintf(stderr, "%s: no display to show windows on: %s\n", StartingProgram.c_str(), qPrintable(why));
    std::fflush(stderr);
    // _Exit ends at once with code 1, without running atexit handlers or static destructors.
    std::_Exit(1);
}

// Does nothing after the first call. Otherwise it adopts a QApplication that already exists, or
// makes one with start-up messages held back. The style, palette, font and filter are applied in
// both cases.
void EnsureQt(const string& ProgramName) {
    if (TheApplication) return;
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        TheApplication = existing;
    } else {
        // Static, because QApplication keeps references to argc and argv for its whole life.
        static int argc = 1;
        static char name[] = "velmic";
        static char* argv[] = {name, nullptr};
        // An empty ProgramName falls back to the argv name in the fatal message.
        StartingProgram = ProgramName.empty() ? string(name) : ProgramName;
        // The holding handler is active only while the constructor runs. The previous one is
        // restored right after, and the held messages are then passed to it in their original
        // order.
        const QtMessageHandler previous = qInstallMessageHandler(HoldStartMessage);
        TheApplication = new QApplication(argc, argv);
        qInstallMessageHandler(previous);
        for (const TStartMessage& m : StartMessages) PassOn(previous, m);
        StartMessages.clear();
    }
    // The Fusion style and the classic palette and font are set on the application. Turning
    // desktop-settings awareness off keeps the platform theme from overriding them later.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(ClassicPalette());
    QApplication::setFont(QtFontOf(TFontDesc{}));
    QApplication::setDesktopSettingsAware(false);
    // The filter has no parent and is never removed, so it stays for the rest of the program.
    TheApplication->installEventFilter(new TInputFilter);
}

// ---------------------------------------------------------------------------------------------------------
// Font metrics from the fonts Qt draws with

class TQtFontMetrics : public TFontMetricsProvider {
public:
    // Width in pixels of the text, converted from ANSI, in the cached metrics for this font.
    Integer TextWidth(const TFontDesc& Font, const string& Text) override {
        return Fm(Font).horizontalAdvance(AnsiToQString(Text));
    }
    TTextMetric Metrics(const TFontDesc& Font) override {
        const QFontMetrics& fm = Fm(Font);
        TTextMetric m;
        m.tmHeight = fm.height();
        m.tmAscent = fm.ascent();
        m.tmDescent = fm.descent();
        // Internal leading is the line height beyond the font's pixel size, clamped at zero: with
        // a height of 16 and a pixel size of 13 it is 3.
        m.tmInternalLeading = std::max(0, fm.height() - QtFontOf(Font).pixelSize());
        // Qt's text layouts put lines height() apart, so the model's line height must not add a leading.
        m.tmExternalLeading = 0;
        m.tmAveCharWidth = fm.averageCharWidth();
        m.tmMaxCharWidth = fm.maxWidth();
        return m;
    }

private:
    // One QFontMetrics is cached per name, height and style bits, joined by \x01 separators so
    // that neighbouring parts cannot run together. The returned reference stays valid after later
    // inserts because std::map nodes never move.
    const QFontMetrics& Fm(const TFontDesc& Font) {
        const string key =
            Font.Name + '\x01' + std::to_string(Font.Height) + '\x01' + std::to_string(Font.Style.Bits());
        auto it = FCache.find(key);
        if (it == FCache.end()) it = FCache.emplace(key, QFontMetrics(QtFontOf(Font))).first;
        return it->second;
    }
    // Grows with every distinct font measured; nothing here erases entries.
    std::map<string, QFontMetrics> FCache;
};

// ---------------------------------------------------------------------------------------------------------
// The message dialog

string& LastDialogText() {
    // Each TMessageBox stores the text it shows here; QtLastDialogText reads it back.
    static string text;
    return text;
}

// A box of the program belongs to the window on top of it: the modal window Qt runs, else the form the model
// has active, else the window Qt has active. Tied to it, the window manager keeps the box above that window,
// even a stay-on-top one and the dialogs it owns, and gives the box the focus.
void TieToWindowOnTop(QWidget& Box) {
    // The owner is chosen in order: the modal widget Qt runs, then the window of the model's
    // active form, then Qt's active window. Each is taken only if it is visible.
    QWidget* top = QApplication::activeModalWidget();
    if (!top || !top->isVisible())
        if (TCustomForm* form = ScreenInstance().ActiveForm())
            if (TQtPeer* peer = TQtPeer::Of(form)) top = peer->Widget() ? peer->Widget()->window() : nullptr;
    if (!top || !top->isVisible()) top = QApplication::activeWindow();
    // A box cannot be its own transient parent; without any visible window the box stays untied.
    if (!top || !top->isVisible() || top == &Box) return;
    // winId() forces native windows to exist, so that both windowHandle() calls can return
    // non-null before the transient parent is set.
    Box.winId();
    top->winId();
    if (Box.windowHandle() && top->windowHandle()) Box.windowHandle()->setTransientParent(top->windowHandle());
}

// Lays its widgets out by hand. An optional 32-pixel icon sits at (12,12), the wrapped text is
// placed to the right of it, and a centred row of 75x25 buttons runs below. Answer starts as
// mrCancel and is set by a button press or by reject().
class TMessageBox : public QDialog {
public:
    explicit TMessageBox(const TModalRequest& Request) : QDialog(nullptr), FHelpContext(Request.HelpContext) {
        // An empty caption falls back to the standard caption for the dialog type.
        setWindowTitle(AnsiToQString(Request.Caption.empty()
                                         ? MsgDlgCaption(static_cast<TMsgDlgType>(Request.DlgType))
                                         : Request.Caption));
        setWindowModality(Qt::ApplicationModal);
        const auto type = static_cast<TMsgDlgType>(Request.DlgType);
        // x is the left edge of the text and iconBottom the lower edge of the icon column. Without
        // an icon, both are 12.
        int x = 12;
        int iconBottom = 12;
        // SP_CustomBase serves as the marker for "no icon": types other than the four below show
        // none.
        QStyle::StandardPixmap icon = QStyle::SP_CustomBase;
        switch (type) {
        case mtWarning:
            icon = QStyle::SP_MessageBoxWarning;
            break;
        case mtError:
            icon = QStyle::SP_MessageBoxCritical;
            break;
        case mtInformation:
            icon = QStyle::SP_MessageBoxInformation;
            break;
        case mtConfirmation:
            icon = QStyle::SP_MessageBoxQuestion;
            break;
        default:
            break;
        }
        if (icon != QStyle::SP_CustomBase) {
            auto* pic = new QLabel(this);
            pic->setPixmap(style()->standardIcon(icon).pixmap(32, 32));
            pic->setGeometry(12, 12, 32, 32);
            x = 56;
            iconBottom = 44;
        }
        LastDialogText() = Request.Text;
        const QString text = AnsiToQtLines(Request.Text);
        const QFontMetrics fm(font());
        // The text is measured word-wrapped in a box 420 pixels wide, so a long message grows in
        // height, not width.
        const QRect bounds =
            fm.boundingRect(QRect(0, 0, 420, 2000), Qt::TextWordWrap | Qt::TextExpandTabs, text);
        auto* label = new QLabel(text, this);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        // Short text is centred beside the icon: a 16-pixel-high text starts at 12 + (32 - 16) / 2
        // = 20. Taller text, or text with no icon, starts at 12.
        const int textTop =
            icon != QStyle::SP_CustomBase && bounds.height() < 32 ? 12 + (32 - bounds.height()) / 2 : 12;
        label->setGeometry(x, textTop, bounds.width() + 4, bounds.height());

        const TMsgDlgButtons buttons = TMsgDlgButtons::FromBits(Request.Buttons);
        // Buttons always appear in this fixed order, whatever order the bits are in. The captions
        // carry "&" accelerators where they have one.
        static const std::pair<TMsgDlgBtn, const char*> order[] = {{mbYes, "&Yes"},
                                                                   {mbNo, "&No"},
                                                                   {mbOK, "OK"},
                                                                   {mbCancel, "Cancel"},
                                                                   {mbAbort, "&Abort"},
                                                                   {mbRetry, "&Retry"},
                                                                   {mbIgnore, "&Ignore"},
                                                                   {mbAll, "&All"},
                                                                   {mbNoToAll, "N&o to All"},
                                                                   {mbYesToAll, "Yes to &All"},
                                                                   {mbHelp, "&Help"}};
        std::vector<std::pair<TMsgDlgBtn, QPushButton*>> made;
        for (const auto& [button, caption] : order)
            if (buttons.Contains(button))
                made.emplace_back(button, new QPushButton(QString::fromLatin1(caption), this));
        // A request with no buttons still gets a single OK, so the box can always be closed.
        if (made.empty()) made.emplace_back(mbOK, new QPushButton(QStringLiteral("OK"), this));
        const int bw = 75, bh = 25, gap = 8;
        // With three buttons the row is 3 * 75 + 2 * 8 = 241 pixels wide.
        const int rowWidth = static_cast<int>(made.size()) * bw + (static_cast<int>(made.size()) - 1) * gap;
        // The box is the widest of: the text column plus 16, the button row plus 24, or 200. With
        // an icon and 300-pixel text that is 56 + 300 + 16 = 372.
        const int width = std::max({x + bounds.width() + 16, rowWidth + 24, 200});
        // The button row starts 16 pixels below whichever is lower, the icon or the text.
        const int top = std::max(iconBottom, textTop + bounds.height()) + 16;
        // The row is centred: (372 - 241) / 2 = 65 pixels from the left in the example above.
        int bx = (width - rowWidth) / 2;
        for (auto& [button, widget] : made) {
            widget->setGeometry(bx, top, bw, bh);
            bx += bw + gap;
            const TMsgDlgBtn b = button;
            QObject::connect(widget, &QPushButton::clicked, [this, b]() { Pressed(b); });
            // Later buttons in the order override earlier ones. For Yes, No and Cancel, Escape
            // answers mrCancel; with Abort present it answers mrAbort.
            if (b == mbCancel || b == mbNo || b == mbAbort) FEscape = ModalResultOfButton(b);
        }
        // The button chosen for Enter becomes the default button and takes the focus.
        const TMsgDlgBtn enter = MsgDlgDefaultButton(buttons, Request.DefaultButton);
        for (auto& [button, widget] : made)
            if (button == enter) {
                widget->setDefault(true);
                widget->setFocus();
            }
        // A lone button other than Help also answers Escape: an OK-only box closed with Escape
        // returns mrOk.
        if (made.size() == 1 && made.front().first != mbHelp)
            FEscape = ModalResultOfButton(made.front().first);
        // The height is the button row's top plus the button height (25) plus a 12-pixel margin.
        setFixedSize(width, top + bh + 12);
    }
    TModalResult Answer = mrCancel;

protected:
    // Escape and the close box come here; they answer with the escape result worked out in the
    // constructor.
    void reject() override {
        Answer = FEscape;
        QDialog::reject();
    }

private:
    // Help never closes the box. With a positive help context, the help call is queued through
    // QueueInput rather than run inside Qt's click handler.
    void Pressed(TMsgDlgBtn Button) {
        if (Button == mbHelp) {
            if (FHelpContext > 0)
                QueueInput([ctx = FHelpContext]() { ApplicationInstance().HelpContext(ctx); });
            return; // the box stays
        }
        Answer = ModalResultOfButton(Button);
        accept();
    }
    Integer FHelpContext;
    TModalResult FEscape = mrCancel;
};

// ---------------------------------------------------------------------------------------------------------
// Popup menus and file dialogs

void AddPopupItems(QMenu& Menu, const TMenuItem& Parent, const std::vector<TMenuItem*>& Entries,
                   std::map<QAction*, Integer>& Index) {
    // Walks the model's menu tree recursively. Hidden items are skipped, line items become
    // separators, and items with children become submenus that get no index. Each leaf action is
    // mapped to its position in Entries, or to -1 when it is not listed there.
    for (Integer i = 0; i < Parent.Count(); ++i) {
        const TMenuItem* item = Parent.Items(i);
        if (!item->Visible()) continue;
        if (item->IsLine()) {
            Menu.addSeparator();
            continue;
        }
        const QString text = AnsiToQString(item->Caption());
        if (item->Count() > 0) {
            QMenu* sub = Menu.addMenu(text);
            sub->setEnabled(item->Enabled());
            AddPopupItems(*sub, *item, Entries, Index);
            continue;
        }
        QAction* action = Menu.addAction(text);
        action->setEnabled(item->Enabled());
        // Only a checked item is made checkable, so unchecked items show no check box.
        action->setCheckable(item->Checked());
        action->setChecked(item->Checked());
        const auto at = std::find(Entries.begin(), Entries.end(), item);
        Index[action] = at == Entries.end() ? -1 : static_cast<Integer>(at - Entries.begin());
    }
}

// A TPopupMenu source is shown from its own item tree. Otherwise the flat Request.Items list is
// shown, with "-" as a separator; there the index is the position in Items, separators included.
TModalAnswer RunPopup(const TModalRequest& Request) {
    QMenu menu;
    std::map<QAction*, Integer> index;
    if (auto* popup = dynamic_cast<TPopupMenu*>(Request.Source)) {
        AddPopupItems(menu, *popup->Items(), popup->MenuEntries(), index);
    } else {
        for (size_t i = 0; i < Request.Items.size(); ++i) {
            if (Request.Items[i] == "-")
                menu.addSeparator();
            else
                index[menu.addAction(AnsiToQString(Request.Items[i]))] = static_cast<Integer>(i);
        }
    }
    // exec() runs a nested loop until an action is chosen or the menu is dismissed; the position
    // is in global coordinates.
    QAction* chosen = menu.exec(QPoint(Request.Pos.X, Request.Pos.Y));
    TModalAnswer answer;
    // The answer is -1 when the menu is dismissed or the action has no entry. count() is tested
    // first so that operator[] adds nothing to the map.
    answer.Result = chosen && index.count(chosen) ? index[chosen] : -1;
    return answer;
}

// "Text files|*.txt;*.asc|All|*" as Qt's "Text files (*.txt *.asc);;All (*)".
QStringList QtFilters(const string& Filter) {
    // Parts are taken in name and masks pairs, with semicolons in the masks turned into spaces; a
    // trailing unpaired part is dropped.
    QStringList parts = AnsiToQString(Filter).split(QLatin1Char('|'));
    QStringList result;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString masks = parts[i + 1];
        masks.replace(QLatin1Char(';'), QLatin1Char(' '));
        result << parts[i] + QStringLiteral(" (") + masks + QLatin1Char(')');
    }
    return result;
}

// Qt's own file dialog is used rather than the native one. The result is mrOk with the first
// selected file, or mrCancel.
TModalAnswer RunFileDialog(const TModalRequest& Request) {
    const TOpenOptions options = TOpenOptions::FromBits(Request.Options);
    const bool save = Request.Kind == mkSaveDialog;
    QFileDialog dialog(nullptr, AnsiToQString(Request.Caption),
                       QFile::decodeName(Request.InitialDir.c_str()));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Only an open dialog with ofFileMustExist requires an existing file; save dialogs always
    // accept any name.
    dialog.setFileMode(!save && options.Contains(ofFileMustExist) ? QFileDialog::ExistingFile
                                                                  : QFileDialog::AnyFile);
    // Qt asks before overwriting unless told not to, so the question is switched off when
    // ofOverwritePrompt is absent.
    if (save && !options.Contains(ofOverwritePrompt)) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = QtFilters(Request.Filter);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    if (!Request.DefaultExt.empty()) dialog.setDefaultSuffix(AnsiToQString(Request.DefaultExt));
    if (!Request.FileName.empty()) dialog.selectFile(QFile::decodeName(Request.FileName.c_str()));
    TieToWindowOnTop(dialog);
    TModalAnswer answer;
    answer.Result = mrCancel;
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        answer.Result = mrOk;
        // File names stay the bytes the file system knows them by.
        answer.Text = QFile::encodeName(dialog.selectedFiles().front()).toStdString();
    }
    return answer;
}

// ---------------------------------------------------------------------------------------------------------
// The help window

QPointer<QDialog>& HelpWindow() {
    // A QPointer becomes null when its dialog is deleted, and ShowHelp then builds the window
    // anew.
    static QPointer<QDialog> window;
    return window;
}

string& HelpText() {
    // The latest help text shown, kept for QtHelpWindowText.
    static string text;
    return text;
}

} // namespace

// Owns the metrics object whose address is given to SetFontMetrics, so the provider lives exactly
// as long as the backend.
struct TQtBackendState {
    TQtFontMetrics Metrics;
};

// ---------------------------------------------------------------------------------------------------------
// TQtBackend

TQtBackend::TQtBackend(const string& ProgramName) : F(std::make_unique<TQtBackendState>()) {
    EnsureQt(ProgramName);
    SetFontMetrics(&F->Metrics);
    // The screen the forms are placed on is the real desktop's (the headless size is only a fixed stand-in).
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        const QRect area = primary->geometry();
        if (area.width() > 0 && area.height() > 0) {
            Screen->Width = area.width();
            Screen->Height = area.height();
        }
    }
}

TQtBackend::~TQtBackend() {
    // The global provider is cleared only if it is still this backend's own, so a provider
    // installed later is left alone.
    if (&FontMetrics() == &F->Metrics) SetFontMetrics(nullptr);
}

std::unique_ptr<TControlPeer> TQtBackend::CreatePeer(TControl& Control) {
    // Init runs only after MakeQtPeer has built the peer; a null result means the control gets no
    // widget.
    std::unique_ptr<TQtPeer> peer = MakeQtPeer(Control);
    if (peer) peer->Init();
    return peer;
}

namespace {

void FlushQt(QEventLoop::ProcessEventsFlags Flags) {
    // Posted events go out before processing, so work queued earlier is handled in this same
    // round.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(Flags);
    // Widgets of freed controls go now, not at the end of some outer loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

void TQtBackend::ProcessEvents() {
    // Qt's events are handled first, then the model's queued input; RunQtInput's result is not
    // used here.
    FlushQt(QEventLoop::AllEvents);
    RunQtInput();
}

bool TQtBackend::Idle() {
    return RunQtInput();
}

// Returns at once when RunQtInput did something. Blocks only when a window is shown, since with
// none no input could ever end the wait.
void TQtBackend::WaitForInput(const string& Waiter) {
    if (RunQtInput()) return;
    bool shown = false;
    // Any visible top-level widget counts, including menus and dialogs.
    for (QWidget* w : QApplication::topLevelWidgets()) shown = shown || w->isVisible();
    if (!shown) throw EInvalidOperation(Waiter + " waits for input, but no window is shown");
    // Blocks until Qt has something (input, a repaint, a timer): a waiting loop does not spin.
    FlushQt(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    RunQtInput();
}

TModalAnswer TQtBackend::ModalRequest(const TModalRequest& Request) {
    switch (Request.Kind) {
    case mkMessageDlg: {
        // The box lives on the stack; its Answer is read after exec() returns from the nested
        // loop.
        TMessageBox box(Request);
        TieToWindowOnTop(box);
        box.exec();
        TModalAnswer answer;
        answer.Result = box.Answer;
        return answer;
    }
    case mkPopupMenu:
        return RunPopup(Request);
    case mkOpenDialog:
    case mkSaveDialog:
        return RunFileDialog(Request);
    // Other request kinds show nothing and answer mrCancel.
    default: {
        TModalAnswer answer;
        answer.Result = mrCancel;
        return answer;
    }
    }
}

// One window is reused for every call. Its label text is replaced each time, and it shows the file
// name and topic number as plain text.
void TQtBackend::ShowHelp(const string& HelpFile, Integer Context) {
    // Windows help files cannot be read here: the window says what would have been shown.
    HelpText() = "Help file: " + (HelpFile.empty() ? string("(none)") : HelpFile) +
                 "\r\nTopic: " + std::to_string(Context);
    QPointer<QDialog>& window = HelpWindow();
    if (!window) {
        window = new QDialog(nullptr);
        window->setWindowTitle(QStringLiteral("Help"));
        auto* label = new QLabel(window);
        label->setObjectName(QStringLiteral("text"));
        label->setGeometry(12, 12, 296, 48);
        label->setWordWrap(true);
        auto* close = new QPushButton(QStringLiteral("Close"), window);
        close->setGeometry(233, 68, 75, 25);
        QObject::connect(close, &QPushButton::clicked, window.data(), &QDialog::hide);
        window->setFixedSize(320, 105);
    }
    // The label is found by the object name given to it when the window was built.
    window->findChild<QLabel*>(QStringLiteral("text"))->setText(AnsiToQtLines(HelpText()));
    window->show();
    // Raising is skipped on the offscreen platform.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) window->raise();
}

// The lambda is queued to the application object's thread; there it hands Call to QueueInput, so
// Call runs from the model's input queue.
void QtPostFromAnyThread(std::function<void()> Call) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [Call = std::move(Call)]() { QueueInput(Call); }, Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------------------------------------
// Pictures of forms

namespace {

// A widget grab holds only the client area and any menu bar. The border and caption bar are
// therefore painted here around it, in the classic colours, on an image of the form's full size.
QImage FormImage(TCustomForm& Form) {
    // HandleNeeded is called first so the form has a peer and widget to grab when it can get one.
    // Without one, the plain face-coloured image is returned.
    Form.HandleNeeded();
    QImage image(std::max(1, Form.Width()), std::max(1, Form.Height()), QImage::Format_RGB32);
    image.fill(QtColorOf(clBtnFace));
    TQtPeer* peer = TQtPeer::Of(&Form);
    if (!peer || !peer->Widget()) return image;
    QCoreApplication::sendPostedEvents();
    QWidget* w = peer->Widget();
    const QPixmap client = w->grab();
    const TPoint origin = Form.ClientOrigin();
    // left is the border width. top is the distance from the form's top to its client area:
    // border, caption and menu bar.
    const int left = origin.X - Form.Left();
    const int top = origin.Y - Form.Top();
    // menu is how much taller the widget is than the client area, which is the menu bar's height
    // inside the widget.
    const int menu = w->height() - Form.ClientHeight();
    QPainter p(&image);
    const QRect outer = image.rect();
    // The two-tone frame is drawn only for a form with a border.
    if (left > 0) {
        // The classic frame: a light outer edge, a dark inner shadow, the caption bar.
        DrawFrame(p, outer, QtColorOf(cl3DLight), QtColorOf(cl3DDkShadow));
        DrawFrame(p, outer.adjusted(1, 1, -1, -1), QtColorOf(clBtnHighlight), QtColorOf(clBtnShadow));
    }
    // With top 42, menu 20 and left 4, the caption is 18 pixels high and the bar is drawn at y 4
    // with a height of 17.
    const int captionHeight = top - menu - left;
    if (captionHeight > 2) {
        const QRect bar(left, left, Form.Width() - 2 * left, captionHeight - 1);
        QLinearGradient g(bar.topLeft(), bar.topRight());
        g.setColorAt(0, QColor(0, 0, 128));
        g.setColorAt(1, QColor(16, 132, 208));
        p.fillRect(bar, g);
        QFont f = QtFontOf(TFontDesc{});
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        // The title stops 40 pixels short of the right edge, leaving room for the boxes.
        p.drawText(bar.adjusted(4, 0, -40, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   AnsiToQString(Form.Caption()));
        // Boxes are drawn right to left, 18 pixels apart, starting 2 pixels in from the bar's
        // right edge.
        int bx = bar.right() - 2 - 16;
        auto box = [&](const QString& s) {
            const QRect r(bx, bar.top() + 2, 16, bar.height() - 4);
            p.fillRect(r, QtColorOf(clBtnFace));
            p.setPen(QtColorOf(clBtnHighlight));
            p.drawLine(r.topLeft(), r.topRight());
            p.drawLine(r.topLeft(), r.bottomLeft());
            p.setPen(QtColorOf(cl3DDkShadow));
            p.drawLine(r.bottomLeft(), r.bottomRight());
            p.drawLine(r.topRight(), r.bottomRight());
            p.setPen(Qt::black);
            p.drawText(r, Qt::AlignCenter, s);
            bx -= 18;
        };
        const TBorderIcons icons = Form.BorderIcons();
        // The help box appears only together with the close box.
        if (icons.Contains(biSystemMenu)) {
            box(QStringLiteral("x"));
            if (icons.Contains(biHelp)) box(QStringLiteral("?"));
        }
    }
    // The grab is placed at the menu bar's top, so the menu bar is included in the picture.
    p.drawPixmap(left, top - menu, client);
    return image;
}

} // namespace

TBitmap QtFormImage(TCustomForm& Form) {
    return BitmapOfImage(FormImage(Form));
}

bool QtSaveFormImage(TCustomForm& Form, const string& FileName) {
    return FormImage(Form).save(QFile::decodeName(FileName.c_str()), "PNG");
}

namespace {

// The popup menus open now, parents before their submenus.
std::vector<QMenu*> OpenMenus() {
    // Only visible top-level QMenus count. The sort puts a menu before every menu that has it
    // among its parent widgets.
    std::vector<QMenu*> menus;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible()) menus.push_back(m);
    // A submenu is shown after the menu it hangs from, so creation order is not enough: parents first.
    std::stable_sort(menus.begin(), menus.end(), [](QMenu* a, QMenu* b) {
        for (QWidget* p = b->parentWidget(); p; p = p->parentWidget())
            if (p == a) return true;
        return false;
    });
    return menus;
}

} // namespace

// A composite of the model's forms rather than a screen grab. Forms are drawn from the back of
// ZOrder to the front, over a fixed desktop colour, with open popup menus on top.
bool QtSaveScreenImage(const string& FileName) {
    QImage image(std::max(1, Screen->Width), std::max(1, Screen->Height), QImage::Format_RGB32);
    image.fill(QColor(0, 128, 128));
    QPainter p(&image);
    const std::vector<TCustomForm*> forms = Screen->ZOrder();
    for (auto it = forms.rbegin(); it != forms.rend(); ++it)
        p.drawImage(QPoint((*it)->Left(), (*it)->Top()), FormImage(**it));
    for (QMenu* menu : OpenMenus()) p.drawPixmap(menu->pos(), menu->grab());
    return image.save(QFile::decodeName(FileName.c_str()), "PNG");
}

// Grabs the real display through window 0 of the primary screen. It returns false when there is no
// screen, the grab is empty, or saving fails.
bool QtSaveDisplayImage(const string& FileName) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return false;
    const QPixmap shot = screen->grabWindow(0);
    return !shot.isNull() && shot.save(QFile::decodeName(FileName.c_str()), "PNG");
}

// The grab runs queued on the application's thread while the caller waits for up to 10 seconds. A
// timeout returns false. The promise is shared so that the queued call can still set its value
// after the caller has gone.
bool QtSaveDisplayImageFromAnyThread(const string& FileName) {
    auto saved = std::make_shared<std::promise<bool>>();
    std::future<bool> answer = saved->get_future();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [saved, FileName]() { saved->set_value(QtSaveDisplayImage(FileName)); },
        Qt::QueuedConnection);
    return answer.wait_for(std::chrono::seconds(10)) == std::future_status::ready && answer.get();
}

// On the offscreen platform every window counts as placed.
bool QtWindowPlaced(const TCustomForm& Form) {
    return QGuiApplication::platformName() == QLatin1String("offscreen") || FormWindowPlaced(Form);
}

unsigned long QtWindowId(const TCustomForm& Form) {
    TQtPeer* peer = TQtPeer::Of(&Form);
    // The window's own: a widget keeps the id it was first given when Qt makes the window anew (a new set of
    // window flags may).
    QWindow* window = peer && peer->Widget() ? peer->Widget()->windowHandle() : nullptr;
    // 0 when the widget has no native window yet.
    return window && window->handle() ? static_cast<unsigned long>(window->winId()) : 0;
}

string QtOpenPopupTitle() {
    const std::vector<QMenu*> menus = OpenMenus();
    // The title of the last menu in OpenMenus order, with "&" removed, or "" when no menu is open.
    return menus.empty() ? string() : QStringToAnsi(menus.back()->title().remove(QLatin1Char('&')));
}

// Polls every 20 ms until the active popup widget is a QMenu, then runs Action once and deletes
// the timer. Until then it keeps polling, parented to the application.
void QtWhenPopupOpen(std::function<void()> Action) {
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, [timer, Action = std::move(Action)]() {
        if (!qobject_cast<QMenu*>(QApplication::activePopupWidget())) return;
        timer->stop();
        timer->deleteLater();
        Action();
    });
    timer->start(20);
}

// Looks only in the active popup for an action with a submenu whose caption matches without "&".
// It opens that submenu at the action's top-right corner and returns false when there is no popup
// or no match.
bool QtOpenSubmenu(const string& Caption) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return false;
    const QString wanted = AnsiToQString(Caption).remove(QLatin1Char('&'));
    for (QAction* a : menu->actions()) {
        if (!a->menu() || QString(a->text()).remove(QLatin1Char('&')) != wanted) continue;
        menu->setActiveAction(a);
        a->menu()->popup(menu->mapToGlobal(menu->actionGeometry(a).topRight()));
        QCoreApplication::sendPostedEvents();
        return true;
    }
    return false;
}

void QtClosePopups() {
    const std::vector<QMenu*> menus = OpenMenus();
    // Menus are closed deepest first, the reverse of the parents-first order.
    for (auto it = menus.rbegin(); it != menus.rend(); ++it) (*it)->close();
}

// QImageReader reads only the header for the size; an unreadable file gives an empty TPoint.
TPoint QtImageFileSize(const string& FileName) {
    QImageReader reader(QFile::decodeName(FileName.c_str()));
    const QSize size = reader.size();
    return size.isValid() ? TPoint{size.width(), size.height()} : TPoint{};
}

// ---------------------------------------------------------------------------------------------------------
// Inspection

string QtWidgetClass(const TControl& Control) {
    TQtPeer* peer = TQtPeer::Of(&Control);
    return peer && peer->Widget() ? string(peer->Widget()->metaObject()->className()) : string();
}

string QtWidgetText(const TControl& Control) {
    TQtPeer* peer = TQtPeer::Of(&Control);
    return peer && peer->Widget() ? peer->ShownText() : string();
}

std::string QtWidgetTextUtf8(const TControl& Control) {
    TQtPeer* peer = TQtPeer::Of(&Control);
    return peer && peer->Widget() ? peer->ShownQString().toStdString() : std::string();
}

TRect QtWidgetGeometry(const TControl& Control) {
    TQtPeer* peer = TQtPeer::Of(&Control);
    if (!peer || !peer->Widget()) return TRect{};
    const QRect r = peer->Widget()->geometry();
    // The right and bottom edges are left + width and top + height, one past the last pixel,
    // unlike QRect::right().
    return TRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

bool QtWidgetVisible(const TControl& Control) {
    TQtPeer* peer = TQtPeer::Of(&Control);
    return peer && peer->Widget() && peer->Widget()->isVisible();
}

bool QtWidgetEnabled(const TControl& Control) {
    TQtPeer* peer = TQtPeer::Of(&Control);
    return peer && peer->Widget() && peer->Widget()->isEnabled();
}

Integer QtWidgetIndex(const TControl& Control) {
    TQtPeer* peer = TQtPeer::Of(&Control);
    return peer && peer->Widget() ? peer->ShownIndex() : -1;
}

namespace {

// Sends a press and a release synchronously to the deepest child at the point. A form with a child
// area is clicked in that area. A negative X or Y means the centre of the base widget.
bool SendClick(TControl& Control, Integer X, Integer Y, Qt::MouseButton Button) {
    TQtPeer* peer = TQtPeer::Of(&Control);
    if (!peer || !peer->Widget()) return false;
    QWidget* base =
        peer->ChildArea() && dynamic_cast<TCustomForm*>(&Control) ? peer->ChildArea() : peer->Widget();
    if (X < 0 || Y < 0) {
        X = base->width() / 2;
        Y = base->height() / 2;
    } else if (base == peer->Widget() && Control.Parent()) {
        // A client point: inside the control's edge (a memo's or a list box's), as the model counts it.
        const TPoint edge =
            Control.ScreenToClient(Control.Parent()->ClientToScreen(Point(Control.Left(), Control.Top())));
        X -= edge.X;
        Y -= edge.Y;
    }
    QWidget* target = base->childAt(X, Y);
    if (!target) target = base;
    const QPointF local = target->mapFrom(base, QPointF(X, Y));
    const QPointF global = base->mapToGlobal(QPointF(X, Y));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Button, Button, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
    return true;
}

} // namespace

bool QtClick(TControl& Control, Integer X, Integer Y) {
    return SendClick(Control, X, Y, Qt::LeftButton);
}

bool QtRightClick(TControl& Control, Integer X, Integer Y) {
    return SendClick(Control, X, Y, Qt::RightButton);
}

// One notch is an angle delta of 120. Positive notches scroll down, because y is negated. The
// event goes to the child at the widget's centre.
void QtWheel(TControl& Control, Integer Notches) {
    TQtPeer* peer = TQtPeer::Of(&Control);
    if (!peer || !peer->Widget()) return;
    QWidget* base = peer->Widget();
    QWidget* target = base->childAt(base->width() / 2, base->height() / 2);
    if (!target) target = base;
    const QPointF local(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent wheel(local, target->mapToGlobal(local), QPoint(), QPoint(0, -120 * Notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

void QtDragScrollBar(TControl& Control, Integer Value) {
    TQtPeer* peer = TQtPeer::Of(&Control);
    auto* area = peer ? qobject_cast<QAbstractScrollArea*>(peer->Widget()) : nullptr;
    if (!area) return;
    QScrollBar* bar = area->verticalScrollBar();
    // Setting the position while the slider is held down makes Qt emit sliderMoved, as a drag by
    // hand does, before the slider is released.
    bar->setSliderDown(true);
    bar->setSliderPosition(Value);
    bar->setSliderDown(false);
}

bool QtScrollBarShown(const TControl& Control) {
    TQtPeer* peer = TQtPeer::Of(&Control);
    auto* area = peer ? qobject_cast<QAbstractScrollArea*>(peer->Widget()) : nullptr;
    return area && area->verticalScrollBar()->isVisible();
}

void QtType(TControl& Control, const string& Text) {
    TQtPeer* peer = TQtPeer::Of(&Control);
    if (!peer || !peer->Widget()) return;
    QWidget* target = peer->Widget();
    // Keys go to the focus proxy when the widget has one, such as an inner edit.
    if (target->focusProxy()) target = target->focusProxy();
    for (size_t i = 0; i < Text.size(); ++i) {
        const unsigned char ch = static_cast<unsigned char>(Text[i]);
        int key = 0;
        QString text = AnsiToQString(string(1, static_cast<char>(ch)));
        // An LF right after a CR is skipped, so "a\r\nb" sends a, Return, b.
        if (ch == '\n' && i > 0 && Text[i - 1] == '\r') continue;
        if (ch == '\r' || ch == '\n') {
            key = Qt::Key_Return;
            text = QStringLiteral("\r");
        } else if (ch == '\t') {
            key = Qt::Key_Tab;
        } else if (ch == '\b') {
            key = Qt::Key_Backspace;
        } else if (ch >= 'a' && ch <= 'z') {
            key = Qt::Key_A + (ch - 'a');
        } else if (ch >= 'A' && ch <= 'Z') {
            key = Qt::Key_A + (ch - 'A');
        } else if (ch >= '0' && ch <= '9') {
            key = Qt::Key_0 + (ch - '0');
        } else if (ch == ' ') {
            key = Qt::Key_Space;
        } else {
            // Any other character uses its Unicode value as the key code; characters that convert
            // to nothing get key 0.
            key = text.isEmpty() ? 0 : text.at(0).unicode();
        }
        // Only capital letters carry Shift.
        const Qt::KeyboardModifiers mods = ch >= 'A' && ch <= 'Z' ? Qt::ShiftModifier : Qt::NoModifier;
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        QApplication::sendEvent(target, &release);
    }
}

void QtKey(TControl& Control, Word VKey, TShiftState Shift) {
    TQtPeer* peer = TQtPeer::Of(&Control);
    if (!peer || !peer->Widget()) return;
    QWidget* target = peer->Widget()->focusProxy() ? peer->Widget()->focusProxy() : peer->Widget();
    int key = 0;
    QString text;
    if (VKey >= 'A' && VKey <= 'Z') {
        key = Qt::Key_A + (VKey - 'A');
        // VK codes for letters equal the capital letter, so adding 32 gives the lower-case text
        // when Shift is up: 'A' + 32 = 'a'.
        text = QString(QChar(Shift.Contains(ssShift) ? VKey : VKey + 32));
    } else if (VKey >= '0' && VKey <= '9') {
        key = Qt::Key_0 + (VKey - '0');
        text = QString(QChar(VKey));
    } else if (VKey >= VK_F1 && VKey < VK_F1 + 12) {
        key = Qt::Key_F1 + (VKey - VK_F1);
    } else {
        static const std::pair<Word, int> keys[] = {
            {VK_RETURN, Qt::Key_Return},  {VK_ESCAPE, Qt::Key_Escape}, {VK_TAB, Qt::Key_Tab},
            {VK_BACK, Qt::Key_Backspace}, {VK_DELETE, Qt::Key_Delete}, {VK_SPACE, Qt::Key_Space},
            {VK_LEFT, Qt::Key_Left},      {VK_RIGHT, Qt::Key_Right},   {VK_UP, Qt::Key_Up},
            {VK_DOWN, Qt::Key_Down},      {VK_HOME, Qt::Key_Home},     {VK_END, Qt::Key_End},
            {VK_PRIOR, Qt::Key_PageUp},   {VK_NEXT, Qt::Key_PageDown}};
        // A VKey missing from the table leaves key 0, sent as an unknown key.
        for (const auto& [vk, qt] : keys)
            if (vk == VKey) key = qt;
        if (VKey == VK_SPACE) text = QStringLiteral(" ");
    }
    Qt::KeyboardModifiers mods;
    if (Shift.Contains(ssShift)) mods |= Qt::ShiftModifier;
    if (Shift.Contains(ssCtrl)) mods |= Qt::ControlModifier;
    if (Shift.Contains(ssAlt)) mods |= Qt::AltModifier;
    // Qt reports Shift+Tab as Backtab, so it is sent that way.
    if (key == Qt::Key_Tab && Shift.Contains(ssShift)) key = Qt::Key_Backtab;
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(target, &release);
}

string QtHelpWindowText() {
    return HelpText();
}

void QtCloseWindow(TCustomForm& Form) {
    if (TQtPeer* peer = TQtPeer::Of(&Form); peer && peer->Widget()) peer->Widget()->close();
}

void QtActivateWindow(TCustomForm& Form) {
    if (TQtPeer* peer = TQtPeer::Of(&Form); peer && peer->Widget()) peer->Widget()->activateWindow();
}

void QtMaximizeWindow(TCustomForm& Form) {
    if (TQtPeer* peer = TQtPeer::Of(&Form); peer && peer->Widget())
        peer->Widget()->setWindowState(peer->Widget()->windowState() | Qt::WindowMaximized);
}

// Polls every 20 ms. It first looks for a matching item in the active popup menu and presses
// Return on it, then for a matching button in the active modal widget and clicks it. Only the
// widget texts have "&" removed, so Caption must be given without one.
void QtAnswerNext(const string& Caption) {
    const QString wanted = AnsiToQString(Caption);
    auto* timer = new QTimer(QCoreApplication::instance());
    auto bare = [](QString s) { return s.remove(QLatin1Char('&')); };
    QObject::connect(timer, &QTimer::timeout, [timer, wanted, bare]() {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* a : menu->actions())
                if (bare(a->text()) == wanted) {
                    timer->stop();
                    timer->deleteLater();
                    menu->setActiveAction(a);
                    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                    QApplication::sendEvent(menu, &enter);
                    return;
                }
        }
        if (QWidget* modal = QApplication::activeModalWidget()) {
            for (QPushButton* b : modal->findChildren<QPushButton*>())
                if (bare(b->text()) == wanted) {
                    timer->stop();
                    timer->deleteLater();
                    b->click();
                    return;
                }
        }
    });
    timer->start(20);
}

// Acts on the first poll that finds a modal widget. Return goes to its focus widget or to the
// widget itself, and Pressed, when given, receives the caption of the focused button.
void QtPressEnterInNext(string* Pressed) {
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, [timer, Pressed]() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        timer->stop();
        timer->deleteLater();
        QWidget* focus = modal->focusWidget() ? modal->focusWidget() : modal;
        if (auto* button = qobject_cast<QPushButton*>(focus); button && Pressed)
            *Pressed = QStringToAnsi(button->text().remove(QLatin1Char('&')));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(focus, &enter);
    });
    timer->start(20);
}

string QtLastDialogText() {
    return LastDialogText();
}

TControl* QtFocusedControl() {
    QWidget* focused = QApplication::focusWidget();
    // The focused widget is mapped back to its model control through its peer; it is null when
    // nothing is focused or the widget has no peer.
    TQtPeer* peer = focused ? TQtPeer::Of(focused) : nullptr;
    return peer ? &peer->Control() : nullptr;
}

Integer QtWidgetCount() {
    // Counts every QWidget alive in the application, hidden ones included.
    return static_cast<Integer>(QApplication::allWidgets().size());
}

namespace {

// Only one log records at a time: the one constructed last.
TQtMessageLog* ActiveMessageLog = nullptr;
QtMessageHandler PreviousMessageHandler = nullptr;

// Each message is recorded and then still forwarded to the previous handler, or printed to stderr
// when there is none.
void RecordQtMessage(QtMsgType Type, const QMessageLogContext& Context, const QString& Message) {
    if (ActiveMessageLog) ActiveMessageLog->Record(Message.toStdString());
    if (PreviousMessageHandler)
        PreviousMessageHandler(Type, Context, Message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(Type, Context, Message)));
}

} // namespace

TQtMessageLog::TQtMessageLog() {
    ActiveMessageLog = this;
    // The handler this replaces is kept, so messages still reach it.
    PreviousMessageHandler = qInstallMessageHandler(RecordQtMessage);
}

TQtMessageLog::~TQtMessageLog() {
    // Restores the handler saved by the constructor and stops recording.
    qInstallMessageHandler(PreviousMessageHandler);
    PreviousMessageHandler = nullptr;
    ActiveMessageLog = nullptr;
}
