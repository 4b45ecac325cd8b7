// List boxes (drawn item by item through the model, so owner drawing works as it does headless), combo boxes,
// page controls with their tab sheets.
#include "platform/backend/QtPeers.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/StdCtrls.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QTabBar>

namespace {

// The list's Qt widget. It draws nothing of its own beyond the ground, leaving the items to the
// model's canvas, and it turns left-button presses and double clicks into queued model input.
// FList is the model list the widget was made for.
class TListWidget : public QAbstractScrollArea {
public:
    TListWidget(QWidget* Parent, TListBox& List) : QAbstractScrollArea(Parent), FList(&List) {}

protected:
    // Paints only while the peer found for this widget still has it as its widget, so a widget
    // outliving its peer draws nothing. The viewport gets the list's background first. The model
    // then paints its items through a canvas whose peer is this painter until the end of the
    // function.
    void paintEvent(QPaintEvent*) override {
        const TQtPeer* peer = TQtPeer::Of(this);
        if (!peer || peer->Widget() != this) return;
        QPainter p(viewport());
        p.fillRect(viewport()->rect(), QtColorOf(FList->BackgroundColor()));
        TCanvasPainting painting(FList->Canvas(), p);
        FList->PaintItems();
    }
    void mousePressEvent(QMouseEvent* E) override {
        if (E->button() != Qt::LeftButton) return;
        // The point is captured by value because the event is gone by the time the queued call
        // runs.
        const QPoint at = E->position().toPoint();
        QueueInput(FList, [at](TControl& c) { c.UserClick(at.x(), at.y()); });
    }
    void mouseDoubleClickEvent(QMouseEvent* E) override {
        if (E->button() != Qt::LeftButton) return;
        // The press before it was the first click; this is the second half only.
        QueueInput(FList, [](TControl& c) { c.DblClick(); });
    }
    // A release asks nothing of the model, since the click was queued on the press.
    void mouseReleaseEvent(QMouseEvent*) override {}

private:
    TListBox* FList;
};

// The peer of a list box. Its shown text and index are read from the model, not from the widget,
// because the widget only draws what the model paints.
class TListBoxPeer : public TQtPeer {
public:
    using TQtPeer::TQtPeer;
    TListBox& List() const { return static_cast<TListBox&>(Control()); }
    string ShownText() const override { return List().Items()->Text(); }
    Integer ShownIndex() const override { return List().ItemIndex(); }

protected:
    // Horizontal scrolling is off. The vertical bar's range is 0 to the number of hidden items, so
    // its value is the model's top index itself. A value the user sets goes back to SetTopIndex,
    // unless the change came from the peer's own push (FPushing).
    QWidget* CreateWidget(QWidget* Parent) override {
        FWidget = new TListWidget(Parent, List());
        FWidget->setFocusPolicy(Qt::StrongFocus);
        FWidget->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        FWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QObject::connect(FWidget->verticalScrollBar(), &QScrollBar::valueChanged, Guard(), [this](int Value) {
            if (!FPushing)
                QueueInput(&Control(),
                           [Value](TControl& c) { static_cast<TListBox&>(c).SetTopIndex(Value); });
        });
        return FWidget;
    }
    void Update(TPeerChange What) override {
        switch (What) {
        case pcItems:
        case pcItemIndex:
        case pcScroll:
        case pcStyle:
        case pcRepaint:
        case pcSelection: {
            TListBox& l = List();
            // The frame width is half the difference between outer and client width. For example,
            // width 100 and client width 96 give a 2-pixel sunken panel, and a negative difference
            // is clamped to no frame.
            const int border = std::max(0, (l.Width() - l.ClientWidth()) / 2);
            FWidget->setLineWidth(border);
            FWidget->setFrameStyle(border > 0 ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
            // With 20 items and 8 visible, hidden is 12: the bar is shown, its range is 0..12 and
            // its page step is 8. With 8 items or fewer, the bar is hidden.
            const int hidden = std::max(0, l.Count() - l.VisibleItems());
            FWidget->setVerticalScrollBarPolicy(hidden > 0 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
            FWidget->verticalScrollBar()->setRange(0, hidden);
            FWidget->verticalScrollBar()->setPageStep(std::max(1, l.VisibleItems()));
            FWidget->verticalScrollBar()->setValue(l.TopIndex());
            FWidget->viewport()->update();
            break;
        }
        // The model draws its items with the colour, font and enabled state, so these also repaint
        // the viewport.
        case pcColor:
        case pcFont:
        case pcEnabled:
            TQtPeer::Update(What);
            FWidget->viewport()->update();
            break;
        default:
            TQtPeer::Update(What);
            break;
        }
    }

private:
    TListWidget* FWidget = nullptr;
};

// The peer of a combo box. The widget's list, current index and edit text are all set from the
// model, and the user's choices go back to the model as queued input.
class TComboBoxPeer : public TQtPeer {
public:
    using TQtPeer::TQtPeer;
    TComboBox& Combo() const { return static_cast<TComboBox&>(Control()); }
    string ShownText() const override { return FBox ? QStringToAnsi(FBox->currentText()) : string(); }
    Integer ShownIndex() const override { return FBox ? FBox->currentIndex() : -1; }

    bool Key(QKeyEvent& E) override {
        // The caret of the edit field is Qt's own; the text, the items and the selection are the model's.
        const int k = E.key();
        // In an editable combo, unmodified arrow, Home and End keys stay with Qt's line edit to
        // move its caret. Any key with Alt or Ctrl, and every other key, goes to the model through
        // the base class.
        if (FBox->isEditable() && !(E.modifiers() & (Qt::AltModifier | Qt::ControlModifier)) &&
            (k == Qt::Key_Left || k == Qt::Key_Right || k == Qt::Key_Home || k == Qt::Key_End))
            return false;
        return TQtPeer::Key(E);
    }

protected:
    QWidget* CreateWidget(QWidget* Parent) override {
        FBox = new QComboBox(Parent);
        FBox->setFocusPolicy(Qt::StrongFocus);
        // NoInsert stops Qt from adding typed text as a new item, so the item list stays the
        // model's.
        FBox->setInsertPolicy(QComboBox::NoInsert);
        // After UserSelect, pcItemIndex pushes the model's resulting index back to the widget, so
        // the widget ends on whatever index the model chose.
        QObject::connect(FBox, &QComboBox::activated, Guard(), [this](int Index) {
            if (FPushing) return;
            QueueInput(&Control(), [Index](TControl& c) {
                static_cast<TComboBox&>(c).UserSelect(Index);
                c.PeerChanged(pcItemIndex);
            });
        });
        return FBox;
    }
    void Update(TPeerChange What) override {
        TComboBox& c = Combo();
        switch (What) {
        case pcStyle: {
            const bool editable = c.Style() == csDropDown || c.Style() == csSimple;
            if (FBox->isEditable() != editable) {
                // Making the box editable gives it a line edit, whose context menu and drops are
                // turned off here. The index and text are then pushed again.
                FBox->setEditable(editable);
                if (editable) {
                    FBox->lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
                    FBox->lineEdit()->setAcceptDrops(false);
                }
            }
            FBox->setMaxVisibleItems(std::max(1, c.DropDownCount));
            Update(pcItemIndex);
            break;
        }
        case pcItems: {
            // The list is rebuilt whole. Clearing leaves Qt's current index at -1, so the model's
            // index is applied again afterwards.
            FBox->clear();
            QStringList items;
            for (Integer i = 0; i < c.Items()->Count(); ++i) items << AnsiToQString(c.Items()->Get(i));
            FBox->addItems(items);
            Update(pcItemIndex);
            break;
        }
        case pcItemIndex:
        case pcText:
        case pcSelection:
            // An item index of -1 leaves the box with no current item. The edit text is written
            // only when it differs, so an unchanged push leaves Qt's caret where it is.
            FBox->setCurrentIndex(c.ItemIndex());
            if (FBox->isEditable() && FBox->currentText() != AnsiToQString(c.Text()))
                FBox->setEditText(AnsiToQString(c.Text()));
            break;
        default:
            TQtPeer::Update(What);
            break;
        }
    }

private:
    QComboBox* FBox = nullptr;
};

// Tabs as wide as the classic ones, the caption and six pixels either side: the style's roomier tabs would
// push the later tabs of a small page control behind scroll arrows.
class TClassicTabStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int pixelMetric(PixelMetric Metric, const QStyleOption* Option, const QWidget* Widget) const override {
        return Metric == PM_TabBarTabHSpace ? 12 : QProxyStyle::pixelMetric(Metric, Option, Widget);
    }
};

// The QPointer lets the style be made again if it is deleted. It is built from the application
// style's name, so only the tab spacing differs.
QStyle* ClassicTabStyle() {
    // One for the program: a widget does not own the style it is given.
    static QPointer<TClassicTabStyle> style;
    if (!style) style = new TClassicTabStyle(QApplication::style()->name());
    return style;
}

// The page control's widget. It draws the classic raised frame of the page area below the tab row.
// Tabs stays null until the peer makes the tab bar.
class TPageControlWidget : public QWidget {
public:
    using QWidget::QWidget;
    QTabBar* Tabs = nullptr;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The frame's top sits 2 pixels above the tab bar's bottom, so the tabs overlap its upper
        // edge. For example, a 22-pixel tab bar puts the top at y = 20.
        const int top = Tabs ? Tabs->height() - 2 : 0;
        const QRect r = rect().adjusted(0, top, -1, -1);
        DrawFrame(p, r, QtColorOf(clBtnHighlight), QtColorOf(cl3DDkShadow));
        // A darker inner line runs one pixel inside the bottom and right edges, stopping short of
        // the corners.
        p.setPen(QtColorOf(clBtnShadow));
        p.drawLine(r.bottomLeft() + QPoint(1, -1), r.bottomRight() + QPoint(-1, -1));
        p.drawLine(r.topRight() + QPoint(-1, 1), r.bottomRight() + QPoint(-1, -1));
    }
};

class TPageControlPeer : public TQtPeer {
public:
    using TQtPeer::TQtPeer;
    TPageControl& Pages() const { return static_cast<TPageControl&>(Control()); }
    // The tab captions as Qt shows them, joined by CR LF.
    string ShownText() const override {
        string s;
        for (int i = 0; FWidget && i < FWidget->Tabs->count(); ++i)
            s += (i ? "\r\n" : "") + QStringToAnsi(FWidget->Tabs->tabText(i));
        return s;
    }
    Integer ShownIndex() const override { return FWidget ? FWidget->Tabs->currentIndex() : -1; }

protected:
    QWidget* CreateWidget(QWidget* Parent) override {
        FWidget = new TPageControlWidget(Parent);
        FWidget->setAutoFillBackground(true);
        FWidget->Tabs = new QTabBar(FWidget);
        FWidget->Tabs->setStyle(ClassicTabStyle());
        FWidget->Tabs->setElideMode(Qt::ElideNone);
        FWidget->Tabs->setDrawBase(false);
        FWidget->Tabs->setExpanding(false);
        FWidget->Tabs->setFocusPolicy(Qt::NoFocus);
        QObject::connect(FWidget->Tabs, &QTabBar::currentChanged, Guard(), [this](int Index) {
            // Qt reports index -1 when the bar has no current tab; that does not reach the model.
            if (FPushing || Index < 0) return;
            QueueInput(&Control(), [Index](TControl& c) {
                static_cast<TPageControl&>(c).UserSelectTab(Index);
                c.PeerChanged(pcActivePage); // OnChanging may have refused
            });
        });
        // Qt reports no change for a click on the tab it shows as current, yet the model's page in front may
        // be one whose tab is hidden: that click brings the clicked page to front.
        QObject::connect(FWidget->Tabs, &QTabBar::tabBarClicked, Guard(), [this](int Index) {
            // Clicks on any other tab arrive through currentChanged, so only the current tab is
            // handled here.
            if (FPushing || Index < 0 || Index != FWidget->Tabs->currentIndex()) return;
            QueueInput(&Control(), [Index](TControl& c) {
                auto& pc = static_cast<TPageControl&>(c);
                // Nothing is done when the model already has that tab's page in front.
                if (pc.ActivePage() && pc.ActivePage()->TabIndex() == Index) return;
                pc.UserSelectTab(Index);
                c.PeerChanged(pcActivePage);
            });
        });
        return FWidget;
    }
    void Update(TPeerChange What) override {
        TPageControl& pc = Pages();
        switch (What) {
        case pcItems:
        case pcActivePage:
        case pcText: {
            QTabBar* tabs = FWidget->Tabs;
            const std::vector<TTabSheet*> visible = pc.VisibleTabs();
            while (tabs->count() > static_cast<int>(visible.size())) tabs->removeTab(tabs->count() - 1);
            for (size_t i = 0; i < visible.size(); ++i) {
                const QString text = AnsiToQString(visible[i]->Caption());
                if (static_cast<int>(i) < tabs->count())
                    tabs->setTabText(static_cast<int>(i), text);
                else
                    tabs->addTab(text);
            }
            const Integer current = pc.ActivePage() ? pc.ActivePage()->TabIndex() : -1;
            // Without an active page, or with a negative tab index, the bar keeps whatever tab it
            // had current. The tab row is then placed again.
            if (current >= 0) tabs->setCurrentIndex(current);
            Update(pcBounds);
            break;
        }
        case pcBounds:
            TQtPeer::Update(What);
            // The tab row is inset 2 pixels on each side, its width clamped at zero, and given the
            // model's tab row height.
            FWidget->Tabs->setGeometry(2, 0, std::max(0, pc.Width() - 4), TPageControl::TabRowHeight);
            break;
        default:
            TQtPeer::Update(What);
            break;
        }
    }

private:
    TPageControlWidget* FWidget = nullptr;
};

// The peer of a tab sheet. A change of caption or visibility makes the owning page control rebuild
// its tabs (pcItems).
class TTabSheetPeer : public TQtPeer {
public:
    using TQtPeer::TQtPeer;
    string ShownText() const override { return Control().Caption(); }

protected:
    QWidget* CreateWidget(QWidget* Parent) override {
        auto* w = new QWidget(Parent);
        w->setAutoFillBackground(true);
        return w;
    }
    void Update(TPeerChange What) override {
        TQtPeer::Update(What);
        if (What == pcText || What == pcVisible)
            if (auto* sheet = dynamic_cast<TTabSheet*>(&Control()); sheet && sheet->PageControl())
                sheet->PageControl()->PeerChanged(pcItems);
    }
};

} // namespace

// Returns null for a control of none of these classes.
std::unique_ptr<TQtPeer> MakeListPeer(TControl& Control) {
    TControl* c = &Control;
    if (dynamic_cast<TListBox*>(c)) return std::make_unique<TListBoxPeer>(Control);
    if (dynamic_cast<TComboBox*>(c)) return std::make_unique<TComboBoxPeer>(Control);
    if (dynamic_cast<TPageControl*>(c)) return std::make_unique<TPageControlPeer>(Control);
    if (dynamic_cast<TTabSheet*>(c)) return std::make_unique<TTabSheetPeer>(Control);
    return nullptr;
}
