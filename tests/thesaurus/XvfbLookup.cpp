// A person on a virtual X server: clicks into a word of a memo, asks for the thesaurus, brings the adjectives
// to front, picks a synonym and presses Replace; the memo then holds the synonym. run_xvfb.sh starts the
// server; a second thread plays the person with xdotool while the main thread runs the program.
#include "platform/backend/BackendFactory.h"
#include "platform/backend/Headless.h"
#include "platform/backend/QtBackend.h"
#include "tests/platform/backend/QtPlaceOn.h"
#include "tests/platform/backend/XvfbPerson.h"
#include "thesaurus/vlTDlg.h"
#include "thesaurus/vlthes.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

namespace {

const char* const Title = "Velmic thesaurus end to end";

bool ClickAt(const string& Window, const TPoint& P) {
    return Run("xdotool mousemove --sync --window " + Window + " " + std::to_string(P.X) + " " +
               std::to_string(P.Y) + " click 1");
}

// Where the person clicks, in client coordinates of the main form and the dialog (the model is the truth
// for every widget's place).
struct TPlaces {
    TPoint InWord;
    TPoint LookupButton;
    TPoint DoneButton;
    TPoint AdjTab;
    TPoint Glad;
    TPoint Replace;
};

string PlayThePerson(const TPlaces& P) {
    const string editor = FindWindow(Title);
    if (editor.empty()) return "the editor did not appear";
    Pause(300);
    if (!ClickAt(editor, P.InWord)) return "clicking into the word failed";
    Pause(200);
    if (!ClickAt(editor, P.LookupButton)) return "clicking Thesaurus failed";
    const string dialog = FindWindow("Thesaurus Lookup:");
    if (dialog.empty()) return "the lookup dialog did not appear";
    Pause(400);
    if (!ClickAt(dialog, P.AdjTab)) return "clicking the Adj tab failed";
    Pause(300);
    if (!ClickAt(dialog, P.Glad)) return "clicking glad failed";
    Pause(300);
    if (!ClickAt(dialog, P.Replace)) return "clicking Replace failed";
    Pause(400);
    if (!ClickAt(editor, P.DoneButton)) return "clicking Done failed";
    return "";
}

TEST(XvfbLookup, APersonReplacesAWordOfAMemoWithASynonym) {
    ASSERT_TRUE(std::getenv("DISPLAY")) << "run through run_xvfb.sh";
    HeadlessReset();
    InstallQtBackend();

    auto* form = new TForm(Application);
    form->SetName("Editor");
    form->SetCaption(Title);
    form->SetBorderStyle(bsSingle);
    form->SetBounds(40, 40, 420, 200);
    auto* memo = PlaceOn<TMemo>(form, 8, 8, 396, 120);
    memo->SetText("I am happy with the result.");
    auto* lookup = PlaceOn<TButton>(form, 8, 136, 90, 25);
    lookup->SetCaption("Thesaurus");
    auto* done = PlaceOn<TButton>(form, 110, 136, 75, 25);
    done->SetCaption("Done");
    auto* thes = new TThesaurus(form);
    thes->UseAppDir = false;
    thes->FileName = VL_BINARY_DIR "/data/VELMIC.THR";
    string finalText;
    lookup->OnClick = [&](TObject*) { thes->LookupControl(memo); };
    done->OnClick = [&](TObject*) {
        finalText = memo->Text();
        form->Close();
    };

    // The dialog's places: a dialog made and freed here stands where the one of the lookup will.
    form->Show();
    Application->ProcessMessages();
    TPlaces places;
    places.InWord = TPoint{memo->Left() + QtCaretPos(*memo, 7).X, memo->Top() + QtCaretPos(*memo, 7).Y + 6};
    places.LookupButton = TPoint{lookup->Left() + 20, lookup->Top() + 12};
    places.DoneButton = TPoint{done->Left() + 20, done->Top() + 12};
    {
        TThesaurusDialog probe(nullptr);
        // "happy" has adjectives only: the one visible tab is the first.
        places.AdjTab = TPoint{probe.PageControl->Left() + 16, probe.PageControl->Top() + 10};
        probe.LB3->Items()->SetText("glad\r\ncontent\r\nlaughing");
        const TPoint glad = probe.LB3->ClientToScreen(probe.LB3->ItemCenter(0));
        const TPoint origin = probe.ClientOrigin();
        places.Glad = TPoint{glad.X - origin.X, glad.Y - origin.Y};
        places.Replace = TPoint{probe.ReplaceButton->Left() + 20, probe.ReplaceButton->Top() + 12};
    }

    Application->SetMainForm(form);
    string failure;
    const string escaped = RunWhileAPersonPlays(
        [] { Application->Run(); }, [&] { return PlayThePerson(places); },
        [] {
            if (TCustomForm* f = Screen->FindForm("ThesaurusDialog")) f->Close();
            if (TCustomForm* f = Screen->FindForm("Editor")) f->Close();
        },
        60, failure);

    EXPECT_EQ(escaped, "");
    EXPECT_EQ(failure, "");
    EXPECT_EQ(finalText, "I am glad with the result.");
    HeadlessReset();
}

} // namespace
