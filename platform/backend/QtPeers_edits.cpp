// The edit-like controls: a QLineEdit for single-line edits and a QPlainTextEdit for memos and rich edits.
// The widget shows the model's text and selection; typing and the editing keys go to the model as key and
// character input, and anything Qt changes by itself (mouse selection, paste, cut) is read back into the
// model.
#include "platform/backend/QtBackend.h"
#include "platform/backend/QtPeers.h"
#include "platform/forms/Edits.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

namespace {

class TEditPeer;

class TMemoWidget : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;
    using QPlainTextEdit::setViewportMargins;

protected:
    void resizeEvent(QResizeEvent* E) override;
    void showEvent(QShowEvent* E) override;
};

class TLineWidget : public QLineEdit {
public:
    TLineWidget(QWidget* Parent, TEditPeer& Peer) : QLineEdit(Parent), FPeer(Peer) {}

protected:
    void focusInEvent(QFocusEvent* E) override;
    void focusOutEvent(QFocusEvent* E) override;

private:
    TEditPeer& FPeer;
};

class TEditPeer : public TQtPeer, public TTextLayoutPeer {
public:
    using TQtPeer::TQtPeer;
    TCustomEdit& Edit() const { return static_cast<TCustomEdit&>(Control()); }
    bool MultiLine() const { return FText != nullptr; }

    string WidgetText() const {
        if (FLine) return QStringToAnsi(FLine->text());
        return QtLinesToAnsi(FText->document()->toRawText());
    }
    string ShownText() const override { return WidgetText(); }
    QString ShownQString() const override {
        return FLine ? FLine->text() : FText->document()->toRawText().replace(QChar(0x2029), QChar(u'\n'));
    }

    void WidgetSelection(int& Anchor, int& Caret) const {
        if (FLine) {
            Caret = FLine->cursorPosition();
            Anchor = Caret;
            if (FLine->hasSelectedText()) {
                const int start = FLine->selectionStart();
                const int end = FLine->selectionEnd();
                Anchor = Caret == start ? end : start;
            }
        } else {
            const QTextCursor c = FText->textCursor();
            Anchor = c.anchor();
            Caret = c.position();
        }
    }
    Integer ToModel(int Q) const { return FLine ? Q : QtToModelPos(Edit().Text(), Q); }
    int ToQt(Integer M) const { return FLine ? M : ModelToQtPos(Edit().Text(), M); }

    void SetWidgetSelection(int Anchor, int Caret) {
        if (FLine) {
            if (Anchor == Caret)
                FLine->setCursorPosition(Caret);
            else
                FLine->setSelection(Anchor, Caret - Anchor);
        } else {
            QTextCursor c(FText->document());
            c.setPosition(Anchor);
            c.setPosition(Caret, QTextCursor::KeepAnchor);
            FText->setTextCursor(c);
        }
    }

    // Whether the widget holds as many characters as the model's text stands for. It does not while a font or
    // style reaches a new widget before its text, or while an edit Qt made is not read back yet; the model's
    // positions would then point past the widget's end.
    bool HoldsModelLength() const {
        const string& t = Edit().Text();
        if (FLine) return FLine->text().size() == static_cast<qsizetype>(t.size());
        return FText->document()->characterCount() - 1 == ModelToQtPos(t, static_cast<Integer>(t.size()));
    }

    // The model's selection in the widget. Skipped while the lengths differ: the text's own push, or the read
    // back of Qt's edit, settles the selection afterwards.
    void PushSelection() {
        if (!HoldsModelLength()) return;
        const TTextModel& m = Edit().Model();
        const Integer caret = m.Caret();
        const Integer anchor = caret == m.SelStart() ? m.SelEnd() : m.SelStart();
        // A line edit draws its selection whether focused or not; HideSelection keeps it for the focus.
        if (FLine && Edit().HideSelection() && !FLine->hasFocus()) {
            SetWidgetSelection(ToQt(caret), ToQt(caret));
            return;
        }
        SetWidgetSelection(ToQt(anchor), ToQt(caret));
    }

    // The person changed the selection in the widget.
    void SelectionMoved() {
        if (FPushing || FLosingFocus) return;
        QueueInput(&Control(), [](TControl& c) {
            auto* peer = dynamic_cast<TEditPeer*>(TQtPeer::Of(&c));
            if (!peer || peer->WidgetText() != peer->Edit().Text())
                return; // a text change is queued before this and reads the selection itself
            peer->PullSelection();
        });
    }
    void PullSelection() {
        int anchor = 0, caret = 0;
        WidgetSelection(anchor, caret);
        Edit().Model().SetSelAnchored(ToModel(anchor), ToModel(caret));
    }

    // Qt changed the text by itself (paste, cut, an input method): the model takes the difference as an edit
    // of the selection, so that OnChange fires and the undo step is the model's.
    void TextEdited() {
        if (FPushing) return;
        QueueInput(&Control(), [](TControl& c) {
            auto* peer = dynamic_cast<TEditPeer*>(TQtPeer::Of(&c));
            if (peer) peer->PullText();
        });
    }
    void PullText() {
        const string now = WidgetText();
        const string old = Edit().Text();
        if (now == old) return;
        size_t p = 0;
        while (p < old.size() && p < now.size() && old[p] == now[p]) ++p;
        size_t s = 0;
        while (s < old.size() - p && s < now.size() - p && old[old.size() - 1 - s] == now[now.size() - 1 - s])
            ++s;
        // Never split a CR LF pair.
        if (p > 0 && old[p - 1] == '\r') --p;
        if (s > 0 && old.size() - s > 0 && old[old.size() - s] == '\n' && old[old.size() - s - 1] == '\r')
            --s;
        int anchor = 0, caret = 0;
        WidgetSelection(anchor, caret);
        const int qtAnchor = anchor, qtCaret = caret;
        TTextModel& m = Edit().Model();
        m.SetSel(static_cast<Integer>(p), static_cast<Integer>(old.size() - s));
        Edit().SetSelText(now.substr(p, now.size() - s - p));
        if (TQtPeer::Of(&Control()) == this && Edit().Text() == WidgetText()) {
            const string& t = Edit().Text();
            const auto toModel = [&](int q) { return FLine ? q : QtToModelPos(t, q); };
            m.SetSelAnchored(toModel(qtAnchor), toModel(qtCaret));
        }
    }

    bool Key(QKeyEvent& E) override {
        const Word vk = VirtualKeyOf(E);
        const TShiftState shift = ShiftStateOf(E.modifiers());
        const bool ctrl = shift.Contains(ssCtrl);
        auto keyOnly = [&]() {
            QueueInput(&Control(),
                       [vk, shift](TControl& c) { static_cast<TWinControl&>(c).UserKey(vk, shift); });
        };
        // Qt does these itself (copy, select all, paste, cut); the model hears the key and reads back what
        // changed.
        const bool native = (ctrl && (vk == 'C' || vk == 'A' || vk == 'V' || vk == 'X' || vk == 0x2D)) ||
                            (shift.Contains(ssShift) && (vk == 0x2D || vk == VK_DELETE) && !ctrl);
        if (native && !(shift.Contains(ssShift) && vk == VK_DELETE && !Edit().SelLength())) {
            keyOnly();
            return false;
        }
        if (ctrl && vk == 'Z') {
            keyOnly();
            QueueInput(&Control(), [](TControl& c) { static_cast<TCustomEdit&>(c).Perform(EM_UNDO, 0, 0); });
            return true;
        }
        return TQtPeer::Key(E);
    }

    // The rows as the widget wraps them. A hidden widget has not laid its text out at its size yet.
    bool RowStarts(std::vector<Integer>& Starts) override {
        if (!FText || !FText->isVisible() || !HoldsModelLength()) return false;
        auto* layout = qobject_cast<QPlainTextDocumentLayout*>(FText->document()->documentLayout());
        if (!layout) return false;
        Starts.clear();
        // A model index is the Qt position plus one for each paragraph break before it (CR LF against one).
        Integer breaks = 0;
        for (QTextBlock b = FText->document()->begin(); b.isValid(); b = b.next(), ++breaks) {
            layout->ensureBlockLayout(b);
            const Integer start = b.position() + breaks;
            const QTextLayout* l = b.layout();
            if (!l || l->lineCount() == 0) {
                Starts.push_back(start);
                continue;
            }
            for (int i = 0; i < l->lineCount(); ++i) Starts.push_back(start + l->lineAt(i).textStart());
        }
        return true;
    }

    // The model and the widget show the same first row. The widget goes where the model has scrolled; where
    // it cannot (its last page, a text that fits), the model takes the row the widget shows. A hidden widget
    // has no layout to scroll yet: it settles when shown.
    void SettleScroll() {
        if (!FText || !FText->isVisible() || !HoldsModelLength()) return;
        QScrollBar* bar = FText->verticalScrollBar();
        const Integer first = Edit().Model().FirstVisibleLine();
        if (bar->value() != first) {
            const bool was = FPushing;
            FPushing = true;
            bar->setValue(first);
            FPushing = was;
        }
        if (bar->value() != first) ScrollModelToWidget();
    }
    // The widget scrolled by itself (wheel, scroll bar, a new size): the model follows, to the row the
    // widget shows when the model hears of it.
    void ScrollModelToWidget() {
        QueueInput(&Control(), [](TControl& c) {
            auto* peer = dynamic_cast<TEditPeer*>(TQtPeer::Of(&c));
            if (!peer || !peer->FText || !peer->HoldsModelLength()) return;
            TTextModel& m = peer->Edit().Model();
            m.LineScroll(0, peer->FText->verticalScrollBar()->value() - m.FirstVisibleLine());
            // A row the model does not go to (past its last full page) goes back to the widget.
            peer->SettleScroll();
        });
    }

    void FocusGained(Qt::FocusReason Reason) {
        FocusIn();
        if (Reason != Qt::MouseFocusReason) Changed(pcSelection);
    }
    bool FLosingFocus = false;

protected:
    QWidget* CreateWidget(QWidget* Parent) override {
        if (!Edit().Model().MultiLine()) {
            FLine = new TLineWidget(Parent, *this);
            FLine->setContextMenuPolicy(Qt::NoContextMenu);
            FLine->setDragEnabled(false);
            FLine->setAcceptDrops(false);
            FLine->setTextMargins(1, 0, 0, 0);
            QObject::connect(FLine, &QLineEdit::textChanged, Guard(), [this]() { TextEdited(); });
            QObject::connect(FLine, &QLineEdit::cursorPositionChanged, Guard(),
                             [this]() { SelectionMoved(); });
            QObject::connect(FLine, &QLineEdit::selectionChanged, Guard(), [this]() { SelectionMoved(); });
            return FLine;
        }
        auto* memo = new TMemoWidget(Parent);
        FText = memo;
        FText->setContextMenuPolicy(Qt::NoContextMenu);
        FText->setAcceptDrops(false);
        FText->setUndoRedoEnabled(false);
        FText->setTabChangesFocus(false);
        // The model's layout: x = 1 + the width of the characters before, y = line * line height.
        FText->document()->setDocumentMargin(0);
        memo->setViewportMargins(1, 0, 0, 0);
        FText->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        QObject::connect(FText, &QPlainTextEdit::textChanged, Guard(), [this]() { TextEdited(); });
        QObject::connect(FText, &QPlainTextEdit::cursorPositionChanged, Guard(),
                         [this]() { SelectionMoved(); });
        QObject::connect(FText, &QPlainTextEdit::selectionChanged, Guard(), [this]() { SelectionMoved(); });
        QObject::connect(FText->verticalScrollBar(), &QScrollBar::valueChanged, Guard(), [this](int) {
            if (!FPushing) ScrollModelToWidget();
        });
        return FText;
    }

    void Update(TPeerChange What) override {
        TCustomEdit& e = Edit();
        switch (What) {
        case pcText:
            if (WidgetText() != e.Text()) {
                if (FLine)
                    FLine->setText(AnsiToQString(e.Text()));
                else
                    FText->setPlainText(AnsiToQtLines(e.Text()));
            }
            PushSelection();
            break;
        case pcSelection:
            PushSelection();
            break;
        case pcScroll:
            if (FText) FText->verticalScrollBar()->setValue(e.Model().FirstVisibleLine());
            break;
        case pcReadOnly:
            if (FLine)
                FLine->setReadOnly(e.ReadOnly());
            else
                FText->setReadOnly(e.ReadOnly());
            break;
        case pcStyle: {
            QWidget* w = Widget();
            QPalette p = w->palette();
            // HideSelection: an editor without the focus shows no selection.
            if (e.HideSelection()) {
                p.setColor(QPalette::Inactive, QPalette::Highlight,
                           p.color(QPalette::Active, QPalette::Base));
                p.setColor(QPalette::Inactive, QPalette::HighlightedText,
                           p.color(QPalette::Active, QPalette::Text));
            } else {
                p.setColor(QPalette::Inactive, QPalette::Highlight,
                           p.color(QPalette::Active, QPalette::Highlight));
                p.setColor(QPalette::Inactive, QPalette::HighlightedText,
                           p.color(QPalette::Active, QPalette::HighlightedText));
            }
            w->setPalette(p);
            // The sunken edge alone: a memo's scroll bars also take from its client area but are Qt's own.
            const int border = e.EdgeWidth();
            if (FText) {
                auto& memo = static_cast<TCustomMemo&>(e);
                FText->setLineWrapMode(memo.WordWrap() ? QPlainTextEdit::WidgetWidth
                                                       : QPlainTextEdit::NoWrap);
                const TScrollStyle bars = memo.ScrollBars();
                FText->setVerticalScrollBarPolicy(
                    bars == ssVertical || bars == ssBoth ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
                FText->setHorizontalScrollBarPolicy(
                    bars == ssHorizontal || bars == ssBoth ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
                FText->setFrameStyle(border > 0 ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
                FText->setLineWidth(border);
                e.Model().LayoutChanged();
            } else {
                FLine->setFrame(border > 0);
            }
            PushSelection();
            break;
        }
        case pcFont:
            TQtPeer::Update(What);
            if (FText) e.Model().LayoutChanged();
            PushSelection();
            break;
        case pcColor: {
            // An edit's colour is the ground behind its text; the selection hidden on it follows (pcStyle).
            QWidget* w = Widget();
            QPalette p = w->palette();
            for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
                p.setColor(g, QPalette::Base, QtColorOf(e.Color()));
            w->setPalette(p);
            Update(pcStyle);
            break;
        }
        default:
            TQtPeer::Update(What);
            break;
        }
        // Qt keeps the cursor in view as it takes a text or a selection, and a new layout or size may move
        // the view; the model hears of it here, where the push would not tell it.
        if (What == pcText || What == pcSelection || What == pcScroll || What == pcStyle || What == pcFont ||
            What == pcBounds || What == pcVisible)
            SettleScroll();
    }

public:
    QLineEdit* FLine = nullptr;
    QPlainTextEdit* FText = nullptr;
};

void TMemoWidget::resizeEvent(QResizeEvent* E) {
    QPlainTextEdit::resizeEvent(E);
    if (auto* peer = dynamic_cast<TEditPeer*>(TQtPeer::Of(this))) {
        peer->Edit().Model().LayoutChanged();
        peer->SettleScroll();
    }
}

void TMemoWidget::showEvent(QShowEvent* E) {
    QPlainTextEdit::showEvent(E);
    if (auto* peer = dynamic_cast<TEditPeer*>(TQtPeer::Of(this))) peer->SettleScroll();
}

void TLineWidget::focusInEvent(QFocusEvent* E) {
    QLineEdit::focusInEvent(E);
    if (TQtPeer::Of(this) == &FPeer) FPeer.FocusGained(E->reason());
}

void TLineWidget::focusOutEvent(QFocusEvent* E) {
    // A line edit drops its selection when it loses the focus; the model keeps it, and shows it again unless
    // HideSelection hides the selection of an unfocused editor.
    const bool live = TQtPeer::Of(this) == &FPeer;
    if (live) FPeer.FLosingFocus = true;
    QLineEdit::focusOutEvent(E);
    if (live) FPeer.FLosingFocus = false;
    // A widget whose control is being freed has no peer any more.
    if (TQtPeer::Of(this) == &FPeer && !FPeer.Edit().HideSelection()) FPeer.Changed(pcSelection);
}

TEditPeer* EditPeerOf(const TControl& Control) {
    return dynamic_cast<TEditPeer*>(TQtPeer::Of(&Control));
}

} // namespace

std::unique_ptr<TQtPeer> MakeEditPeer(TControl& Control) {
    if (dynamic_cast<TCustomEdit*>(&Control)) return std::make_unique<TEditPeer>(Control);
    return nullptr;
}

TQtEditView QtEditView(const TControl& Control) {
    TQtEditView v;
    TEditPeer* peer = EditPeerOf(Control);
    if (!peer) return v;
    v.Text = peer->WidgetText();
    peer->WidgetSelection(v.QtAnchor, v.QtCaret);
    const auto toModel = [&](int q) { return peer->FLine ? q : QtToModelPos(v.Text, q); };
    const Integer a = toModel(v.QtAnchor), c = toModel(v.QtCaret);
    v.SelStart = std::min(a, c);
    v.SelLength = std::abs(a - c);
    v.SelText = peer->FLine ? QStringToAnsi(peer->FLine->selectedText())
                            : QtLinesToAnsi(peer->FText->textCursor().selectedText());
    return v;
}

void QtEditSelect(TControl& Control, int QtAnchor, int QtCaret) {
    TEditPeer* peer = EditPeerOf(Control);
    if (!peer) return;
    peer->SetWidgetSelection(QtAnchor, QtCaret);
}

TPoint QtCaretPos(const TControl& Control, Integer ModelIndex) {
    TEditPeer* peer = EditPeerOf(Control);
    if (!peer) return TPoint{};
    const QRect client = peer->Widget()->contentsRect();
    if (peer->FText) {
        QTextCursor c(peer->FText->document());
        c.setPosition(ModelToQtPos(peer->Edit().Text(), ModelIndex));
        const QRect r = peer->FText->cursorRect(c);
        const QPoint origin = peer->FText->viewport()->geometry().topLeft() - client.topLeft();
        return TPoint{origin.x() + r.left(), origin.y() + r.top()};
    }
    const QFontMetrics fm(peer->FLine->font());
    const QString text = peer->FLine->text().left(ModelIndex);
    return TPoint{1 + fm.horizontalAdvance(text), 0};
}
