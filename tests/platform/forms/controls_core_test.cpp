// Geometry, alignment, tab order and focus of the base controls; fonts, the metrics table and the
// device-context stand-ins.
#include "HeadlessFixture.h"
#include "platform/forms/Edits.h"
#include "platform/forms/Forms.h"

namespace {

// The form sits at (100, 50) with a size of 400 x 300. Its client of 392 x 273 means 4-pixel
// borders on every side and a 19-pixel caption: 400 - 8 = 392 and 300 - 8 - 19 = 273.
class ControlsCore : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        Form = new TForm(Application);
        Form->SetName("Host");
        Form->SetBorderStyle(bsSizeable);
        Form->SetBounds(100, 50, 400, 300); // client 392 x 273
    }
    // Pane makes a plain control owned by the form but placed in Parent. Its bounds are set before
    // the alignment, so W and H give a strip's thickness.
    TWinControl* Pane(TWinControl* Parent, TAlign Align, Integer W, Integer H) {
        auto* p = new TWinControl(Form);
        p->SetParent(Parent);
        p->SetBounds(0, 0, W, H);
        p->SetAlign(Align);
        return p;
    }
    TForm* Form = nullptr;
};

// Top and bottom strips take the full width first. The side strips then fill between them, and the
// client pane gets what is left.
TEST_F(ControlsCore, AlignLaysOutStripsThenTheClientArea) {
    ASSERT_EQ(Form->ClientWidth(), 392);
    ASSERT_EQ(Form->ClientHeight(), 273);
    TWinControl* top = Pane(Form, alTop, 10, 30);
    TWinControl* bottom = Pane(Form, alBottom, 10, 19);
    TWinControl* left = Pane(Form, alLeft, 100, 10);
    TWinControl* right = Pane(Form, alRight, 50, 10);
    TWinControl* client = Pane(Form, alClient, 1, 1);
    struct Case {
        TWinControl* Control;
        TRect Bounds;
    };
    auto check = [&](const std::vector<Case>& cases, const char* when) {
        for (const Case& c : cases) EXPECT_EQ(c.Control->BoundsRect(), c.Bounds) << when;
    };
    // The bottom strip starts at 273 - 19 = 254. The right strip starts at 392 - 50 = 342. The
    // client pane spans 100..342 across and 30..254 down.
    check({{top, Rect(0, 0, 392, 30)},
           {bottom, Rect(0, 254, 392, 273)},
           {left, Rect(0, 30, 100, 254)},
           {right, Rect(342, 30, 392, 254)},
           {client, Rect(100, 30, 342, 254)}},
          "designed");
    // A width of 508 less the 8 border pixels gives 500, so the right strip moves to 450 and the
    // client pane stretches to meet it.
    Form->SetWidth(508); // client 500
    check({{top, Rect(0, 0, 500, 30)}, {right, Rect(450, 30, 500, 254)}, {client, Rect(100, 30, 450, 254)}},
          "wider form");
    left->SetVisible(false);
    check({{client, Rect(0, 30, 450, 254)}}, "hidden strip gives its room back");
    Integer resized = 0;
    client->OnResize = [&](TObject*) { ++resized; };
    // A taller top strip pushes the client pane down to 50 and resizes it once.
    top->SetHeight(50);
    EXPECT_EQ(client->BoundsRect(), Rect(0, 50, 450, 254));
    EXPECT_EQ(resized, 1);
}

TEST_F(ControlsCore, ClientToScreenAddsParentsAndBorders) {
    auto* panel = Pane(Form, alNone, 200, 100);
    panel->SetBounds(10, 20, 200, 100);
    auto* edit = new TEdit(Form);
    edit->SetParent(panel);
    edit->SetBounds(5, 6, 121, 21);
    // Form client origin: (100 + 4, 50 + 4 + 19); the edit's client area lies inside its 2-pixel edge.
    EXPECT_EQ(Form->ClientToScreen(Point(0, 0)), Point(104, 73));
    // The panel has no border, so (1, 1) maps to (104 + 10 + 1, 73 + 20 + 1).
    EXPECT_EQ(panel->ClientToScreen(Point(1, 1)), Point(115, 94));
    EXPECT_EQ(edit->ClientToScreen(Point(0, 0)), Point(104 + 10 + 5 + 2, 73 + 20 + 6 + 2));
    // The 121-pixel edit less its 2-pixel edge on both sides gives 117.
    EXPECT_EQ(edit->ClientWidth(), 117);
    EXPECT_EQ(edit->ScreenToClient(edit->ClientToScreen(Point(7, 8))), Point(7, 8));
    auto* memo = new TMemo(Form);
    memo->SetParent(Form);
    memo->SetBounds(0, 0, 200, 304);
    memo->SetScrollBars(ssVertical);
    // 304 less the 2-pixel edge top and bottom gives 300. The width also loses 16 pixels to the
    // vertical scroll bar.
    EXPECT_EQ(memo->ClientHeight(), 300);
    EXPECT_EQ(memo->ClientWidth(), 200 - 4 - 16);
}

TEST_F(ControlsCore, TabOrderFocusAndTheTabKey) {
    std::vector<TEdit*> edits;
    for (int i = 0; i < 3; ++i) {
        auto* e = new TEdit(Form);
        e->SetName("E" + IntToStr(i));
        e->SetParent(Form);
        edits.push_back(e);
    }
    EXPECT_EQ(edits[2]->TabOrder(), 2) << "creation order";
    // Moving E2 to place 0 shifts E0 and E1 down one place each. An order past the end is clamped
    // to the last place.
    edits[2]->SetTabOrder(0);
    EXPECT_EQ(edits[0]->TabOrder(), 1);
    EXPECT_EQ(edits[2]->TabOrder(), 0);
    edits[1]->SetTabOrder(99);
    EXPECT_EQ(edits[1]->TabOrder(), 2) << "clamped to the last place";

    EXPECT_THROW(edits[0]->SetFocus(), EInvalidOperation) << "the form does not show yet";
    Form->Show();
    std::vector<string> log;
    for (TEdit* e : edits) {
        e->OnEnter = [&log, e](TObject*) { log.push_back("enter " + e->Name()); };
        e->OnExit = [&log, e](TObject*) { log.push_back("exit " + e->Name()); };
    }
    edits[2]->SetFocus();
    EXPECT_TRUE(edits[2]->Focused());
    EXPECT_EQ(Screen->ActiveControl(), edits[2]);
    edits[2]->UserKey(VK_TAB);
    EXPECT_TRUE(edits[0]->Focused());
    edits[0]->SetEnabled(false);
    edits[0]->UserKey(VK_TAB); // nothing: a disabled control takes no keys
    edits[2]->SetFocus();
    // From E2 the order runs E2, E0, E1, so Tab passes over the disabled E0 to E1. Shift+Tab from
    // E1 goes back the same way, past E0, to E2.
    edits[2]->UserKey(VK_TAB); // skips the disabled one
    EXPECT_TRUE(edits[1]->Focused());
    edits[1]->UserKey(VK_TAB, {ssShift});
    EXPECT_TRUE(edits[2]->Focused());
    EXPECT_EQ(log, (std::vector<string>{"enter E2", "exit E2", "enter E0", "exit E0", "enter E2", "exit E2",
                                        "enter E1", "exit E1", "enter E2"}));
}

// A double click first delivers a full single click, down, click and up. It then delivers a second
// down carrying ssDouble, then dblclick and up.
TEST_F(ControlsCore, ClicksReachEnabledShowingControlsOnly) {
    std::vector<string> log;
    auto* c = new TWinControl(Form);
    c->SetParent(Form);
    c->SetBounds(0, 0, 40, 20);
    c->OnMouseDown = [&](TObject*, TMouseButton, TShiftState s, Integer x, Integer y) {
        log.push_back(string(s.Contains(ssDouble) ? "down2 " : "down ") + IntToStr(x) + "," + IntToStr(y));
    };
    c->OnClick = [&](TObject*) { log.push_back("click"); };
    c->OnDblClick = [&](TObject*) { log.push_back("dblclick"); };
    c->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, Integer, Integer) { log.push_back("up"); };
    c->UserClick();
    EXPECT_TRUE(log.empty()) << "the form is not showing";
    Form->Show();
    c->UserDblClick(3, 4);
    EXPECT_EQ(log, (std::vector<string>{"down 3,4", "click", "up", "down2 3,4", "dblclick", "up"}));
    log.clear();
    c->SetEnabled(false);
    c->UserClick();
    EXPECT_TRUE(log.empty());
}

// Setting a font property on b breaks its link to the parent, so the form's new size 10, height
// -13, reaches a and the form's canvas but leaves b at -11.
TEST_F(ControlsCore, FontsFollowTheParentUntilSetThemselves) {
    auto* a = new TEdit(Form);
    a->SetParent(Form);
    auto* b = new TEdit(Form);
    b->SetParent(Form);
    b->Font()->SetName("Courier New");
    EXPECT_FALSE(b->ParentFont());
    Form->Font()->SetSize(10);
    EXPECT_EQ(a->Font()->Height(), -13);
    EXPECT_EQ(b->Font()->Height(), -11);
    EXPECT_EQ(Form->Canvas().Font().Height(), -13);
}

TEST_F(ControlsCore, MetricsTableAndDeviceContexts) {
    struct Case {
        const char* Text;
        Integer Width;
    };
    // Widths of the dialog font at height -11, "&" measured as a character.
    const Case cases[] = {{"Not Found:", 53},  {"Replace With:", 68}, {"Suggestions:", 61},
                          {"&Change All", 59}, {"Cancel", 34},        {"", 0},
                          {"\xE9t\xE9", 15}};
    TCanvas canvas;
    canvas.Font().SetHeight(-11);
    for (const Case& c : cases) EXPECT_EQ(canvas.TextWidth(c.Text), c.Width) << c.Text;
    // The 11-pixel font gives a 13-pixel line. Bold widens "Cancel" from 34 to 40.
    EXPECT_EQ(canvas.TextHeight("x"), 13);
    canvas.Font().SetStyle({fsBold});
    EXPECT_EQ(canvas.TextWidth("Cancel"), 40);

    // The stock system font of a fresh device context: the line height the edit parsers use.
    HWND h = Form->Handle();
    HDC dc = GetDC(h);
    TTextMetric tm;
    ASSERT_TRUE(GetTextMetrics(dc, tm));
    EXPECT_EQ(tm.tmHeight, 16);
    // Selecting the stock font hands back the previous object, which is put back before the
    // metrics are read again.
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    ASSERT_NE(old, nullptr);
    SelectObject(dc, old);
    ASSERT_TRUE(GetTextMetricsA(dc, &tm));
    EXPECT_EQ(tm.tmHeight + tm.tmExternalLeading, 16);
    EXPECT_EQ(ReleaseDC(h, dc), 1);
    // A released device context gives no metrics. Deleting a stock object reports success.
    EXPECT_FALSE(GetTextMetrics(dc, tm)) << "released";
    EXPECT_TRUE(DeleteObject(GetStockObject(SYSTEM_FONT)));
}

// With no window behind it, a canvas writes each drawing call into Log as a line of text, colours
// by their names.
TEST_F(ControlsCore, CanvasRecordsDrawingWhenHeadless) {
    TCanvas canvas;
    canvas.Brush().Color = clHighlight;
    canvas.FillRect(Rect(0, 0, 10, 13));
    canvas.TextOut(15, 0, "word");
    canvas.Pen().Color = cl3DDkShadow;
    canvas.MoveTo(0, 0);
    canvas.LineTo(5, 0);
    EXPECT_EQ(std::vector<string>(canvas.Log.begin(), canvas.Log.end()),
              (std::vector<string>{"FillRect 0,0,10,13 clHighlight", "TextOut 15,0 word",
                                   "Line 0,0-5,0 cl3DDkShadow"}));
}

// A backend whose peers record what the model tells them, standing in for a window backend.
class TRecordingBackend : public THeadlessBackend {
public:
    explicit TRecordingBackend(std::vector<string>& Log) : FLog(Log) {}
    string Name() const override { return "recording"; }
    std::unique_ptr<TControlPeer> CreatePeer(TControl& Control) override {
        struct TPeer : TControlPeer {
            TPeer(TControl& C, std::vector<string>& L) : Control(C), Log(L) {}
            ~TPeer() override { Log.push_back(Control.Name() + " gone"); }
            void Changed(TPeerChange What) override { Log.push_back(Control.Name() + " " + IntToStr(What)); }
            TControl& Control;
            std::vector<string>& Log;
        };
        FLog.push_back(Control.Name() + " made");
        return std::make_unique<TPeer>(Control, FLog);
    }

private:
    std::vector<string>& FLog;
};

TEST_F(ControlsCore, PeersAreMadeWithTheWindowAndToldOfEveryChange) {
    std::vector<string> log;
    SetBackend(std::make_unique<TRecordingBackend>(log));
    auto* edit = new TEdit(Form);
    edit->SetName("Edit");
    edit->SetParent(Form);
    EXPECT_EQ(edit->Peer(), nullptr) << "no window yet";
    Form->Show();
    ASSERT_NE(edit->Peer(), nullptr);
    EXPECT_EQ(log[0], "Host made");
    EXPECT_EQ(log[1], "Edit made");
    log.clear();
    edit->SetText("abc");
    edit->SetBounds(1, 2, 30, 21);
    edit->SetEnabled(false);
    // Setting the text reports a selection change before the text change. Each later setter
    // reports its own change.
    EXPECT_EQ(log, (std::vector<string>{"Edit " + IntToStr(pcSelection), "Edit " + IntToStr(pcText),
                                        "Edit " + IntToStr(pcBounds), "Edit " + IntToStr(pcEnabled)}));
    log.clear();
    // Deleting the control destroys its peer, which logs "gone".
    delete edit;
    EXPECT_EQ(log, (std::vector<string>{"Edit gone"}));
    // The form is deleted here, while the local log still exists, because its peer writes to that
    // log when it is destroyed.
    delete Form; // its peer writes to the log when it goes
}

} // namespace
