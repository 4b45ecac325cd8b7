// A form taken down while its handlers let messages run: it is destroyed once, however often it was released
// or closed, and nothing queued for it or its controls reaches them once its destruction has begun.
#include "HeadlessFixture.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"

#include <functional>
#include <vector>

namespace {

// Counts the forms it watches going away.
class TGoneCounter : public TComponent {
public:
    TGoneCounter() : TComponent(nullptr) {}
    int Gone = 0;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        if (Operation == opRemove) ++Gone;
    }
};

// A component that lets messages run while it is freed with its form, as one whose handlers repaint does.
class TPumpingPart : public TComponent {
public:
    using TComponent::TComponent;
    ~TPumpingPart() override { Application->ProcessMessages(); }
};

struct TDoc {
    TForm* Form = nullptr;
    TButton* Button = nullptr;
    int Destroyed = 0; // OnDestroy
    int Closed = 0;    // OnClose
    int Clicked = 0;   // the button's OnClick
};

struct ReleaseCase {
    const char* Name;
    // Sets handlers on the document form, then does what the person or the application does.
    std::function<void(TDoc&)> Run;
    int Closed; // OnClose calls: the closes the person or the code made, none from a queued message
    int Destroyed;
};

class FormsRelease : public HeadlessTest {};

} // namespace

TEST_F(FormsRelease, AFormIsDestroyedOnceAndHearsNothingOnceItGoes) {
    const auto pumpOnDestroy = [](TDoc& d, std::function<void()> Before = nullptr) {
        d.Form->OnDestroy = [&d, Before](TObject*) {
            ++d.Destroyed;
            if (Before) Before();
            Application->ProcessMessages();
        };
    };
    const std::vector<ReleaseCase> cases{
        {"the close box clicked twice, OnDestroy lets messages run",
         [&](TDoc& d) {
             pumpOnDestroy(d);
             d.Form->UserClose();
             d.Form->UserClose();
         },
         2, 1},
        {"released twice, a component it owns lets messages run as it goes",
         [](TDoc& d) {
             new TPumpingPart(d.Form);
             d.Form->Release();
             d.Form->Release();
         },
         0, 0},
        {"freed by the application with a release queued, a component it owns lets messages run",
         [](TDoc& d) {
             new TPumpingPart(d.Form);
             d.Form->Release();
             delete d.Form;
         },
         0, 0},
        {"a close posted to the form while OnDestroy lets messages run",
         [&](TDoc& d) {
             pumpOnDestroy(d, [&d] { PostMessage(d.Form->Handle(), WM_CLOSE, 0, 0); });
             d.Form->UserClose();
         },
         1, 1},
        {"a click queued for its button while OnDestroy lets messages run",
         [&](TDoc& d) {
             pumpOnDestroy(d, [&d] {
                 TButton* b = d.Button;
                 Application->PostCall([b] { b->Click(); }, b);
             });
             d.Form->UserClose();
         },
         1, 1},
        {"closed again from its own OnDestroy",
         [](TDoc& d) {
             d.Form->OnDestroy = [&d](TObject*) {
                 ++d.Destroyed;
                 d.Form->Close();
                 Application->ProcessMessages();
             };
             d.Form->UserClose();
         },
         2, 1},
    };
    for (const ReleaseCase& c : cases) {
        SCOPED_TRACE(c.Name);
        HeadlessReset();
        TDoc d;
        d.Form = new TForm(Application);
        d.Form->SetName("Doc");
        d.Form->OnClose = [&d](TObject*, TCloseAction& Action) {
            ++d.Closed;
            Action = caFree;
        };
        d.Button = new TButton(d.Form);
        d.Button->SetParent(d.Form);
        d.Button->OnClick = [&d](TObject*) { ++d.Clicked; };
        d.Form->Show();
        TGoneCounter watch;
        d.Form->FreeNotification(&watch);
        c.Run(d);
        Application->ProcessMessages();
        EXPECT_EQ(watch.Gone, 1) << "destroyed once";
        EXPECT_EQ(d.Destroyed, c.Destroyed);
        EXPECT_EQ(d.Closed, c.Closed);
        EXPECT_EQ(d.Clicked, 0) << "a click queued for a control going away";
        EXPECT_EQ(Screen->FindForm("Doc"), nullptr);
    }
}
