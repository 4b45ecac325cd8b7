// Looking up the word at a memo's caret: the dialog's lists, browsing, replacing, the ways the dialog ends,
// and what the component keeps between lookups.
#include "LookupKit.h"
#include "platform/classes/Filer.h"
#include "platform/classes/FormText.h"
#include "platform/forms/MsgDlg.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

class Lookup : public LookupTest {};

// The word is lowered for the lookup; the chosen synonym goes back with the first letter of the word's case.
TEST_F(Lookup, ReplaceTakesTheChosenSynonymWithTheWordsFirstLetterCase) {
    const struct {
        const char* Text;
        const char* Expected;
    } cases[] = {{"I feel Happy today.", "I feel Glad today."},
                 {"I feel HAPPY today.", "I feel Glad today."},
                 {"I feel happy today.", "I feel glad today."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        SetMemo(c.Text, 9);
        While("the dialog shows happy", [&] {
            TThesaurusDialog& d = Dlg();
            EXPECT_EQ(d.WordEdit->Text(), "happy");
            EXPECT_THAT(ItemsOf(*d.Lookup->Items()), ElementsAre("happy  (Context)", "glad  (Adj.)"));
            EXPECT_EQ(d.Lookup->ItemIndex(), -1);
            EXPECT_THAT(ItemsOf(*d.LB3->Items()), ElementsAre("glad", "felicitous", "well-chosen"));
            EXPECT_EQ(d.ContextEdit->Text(), "happy");
            EXPECT_FALSE(d.Sheet1->TabVisible()); // no nouns: the first page it has comes to front
            EXPECT_EQ(d.PageControl->ActivePage(), d.Sheet3);
            EXPECT_TRUE(d.Sheet3->TabVisible());
            EXPECT_FALSE(d.Sheet4->TabVisible());
            EXPECT_EQ(d.Caption(), "Thesaurus Lookup:");
            EXPECT_EQ(d.FormStyle(), fsStayOnTop);
            EXPECT_TRUE(d.Modal());
        });
        ShowPage(3);
        ClickItem("LB3", "glad");
        While("glad is looked up", [&] {
            EXPECT_EQ(Dlg().WordEdit->Text(), "glad");
            EXPECT_THAT(ItemsOf(*Dlg().Lookup->Items()), ElementsAre("glad  (Context)", "happy  (Adj.)"));
        });
        Script().Click("ThesaurusDialog.ReplaceButton");
        LookupMemo();
        EXPECT_TRUE(Script().Empty()) << Script().NextStep();
        EXPECT_EQ(Memo->Text(), c.Expected);
        EXPECT_FALSE(Thes->DialogOpen());
        EXPECT_FALSE(Thes->IsLoaded()); // DemandLoad
    }
}

// A meaning line shows its topic: the page of the word's part of speech comes to front with the word
// selected.
TEST_F(Lookup, AMeaningShowsItsTopicOnThePageOfTheWordsRole) {
    SetMemo("so happy", 4);
    ClickItem("Lookup", "glad  (Adj.)");
    While("glad's topic shows", [&] {
        TThesaurusDialog& d = Dlg();
        EXPECT_EQ(d.PageControl->ActivePage(), d.Sheet3);
        EXPECT_THAT(ItemsOf(*d.LB3->Items()), ElementsAre("happy", "pleased"));
        EXPECT_EQ(d.LB3->ItemIndex(), 0);
        EXPECT_THAT(ItemsOf(*d.ContextEdit->Items()), ElementsAre("glad", "happy"));
        EXPECT_EQ(d.ContextEdit->ItemIndex(), 0);
        EXPECT_EQ(d.WordEdit->Text(), "happy"); // browsing a topic does not change the word
    });
    // Choosing a topic from the history looks it up.
    Script().OnControl("choose happy", "ThesaurusDialog.ContextEdit",
                       [](TControl& c) { static_cast<TComboBox&>(c).UserSelect(1); });
    While("happy again", [&] {
        EXPECT_EQ(Dlg().WordEdit->Text(), "happy");
        EXPECT_EQ(Dlg().Lookup->Items()->Count(), 2);
        EXPECT_THAT(ItemsOf(*Dlg().ContextEdit->Items()), ElementsAre("glad", "happy"));
    });
    Script().Click("ThesaurusDialog.CancelButton");
    LookupMemo();
    EXPECT_EQ(Memo->Text(), "so happy");
}

// Cancel, Escape and the window system's close leave the editor as it was, and the next lookup works.
TEST_F(Lookup, EveryWayOfClosingLeavesTheEditorAndTheNextLookupWorks) {
    const std::vector<std::pair<const char*, std::function<void()>>> ways{
        {"Cancel", [] { Script().Click("ThesaurusDialog.CancelButton"); }},
        {"Escape", [] { Script().Key("ThesaurusDialog", VK_ESCAPE); }},
        {"the window system's close",
         [] { Script().Do("Alt+F4", [] { Screen->FindForm("ThesaurusDialog")->UserClose(); }); }},
        {"Replace with an empty word",
         [] {
             Script().OnControl("empty the word", "ThesaurusDialog.WordEdit",
                                [](TControl& c) { static_cast<TEdit&>(c).SetText(""); });
             Script().Click("ThesaurusDialog.ReplaceButton");
         }},
    };
    for (const auto& [name, close] : ways) {
        SCOPED_TRACE(name);
        SetMemo("big run", 1);
        close();
        LookupMemo();
        EXPECT_TRUE(Script().Empty()) << Script().NextStep();
        EXPECT_EQ(Memo->Text(), "big run");
        EXPECT_FALSE(Thes->DialogOpen());
        EXPECT_EQ(Thes->Replacement(), "");
        Application->ProcessMessages();
        EXPECT_EQ(DialogCount(), 0) << "released";

        ShowPage(3);
        ClickItem("LB3", "large");
        Script().Click("ThesaurusDialog.ReplaceButton");
        LookupMemo();
        EXPECT_EQ(Memo->Text(), "large run");
    }
}

TEST_F(Lookup, AWordNotInTheThesaurusSaysNotFoundAndTheListsKeepTheirDesignedState) {
    SetMemo("zzz", 0);
    ClickItem("Lookup", "Not Found.");
    While("not found", [&] {
        TThesaurusDialog& d = Dlg();
        EXPECT_THAT(ItemsOf(*d.Lookup->Items()), ElementsAre("Not Found."));
        EXPECT_EQ(d.PageControl->ActivePage(), d.Sheet2);
        for (Integer k = 1; k <= 4; ++k) {
            EXPECT_TRUE(d.Sheet(k)->TabVisible());
            EXPECT_EQ(d.WordList(k)->Count(), 0);
        }
        EXPECT_EQ(d.ContextEdit->Items()->Count(), 0);
    });
    // A word without a topic of its own lists its meanings and leaves the pages alone.
    Script().OnControl("type pleased", "ThesaurusDialog.WordEdit",
                       [](TControl& c) { static_cast<TEdit&>(c).SetText("pleased"); });
    Script().Click("ThesaurusDialog.LookupButton");
    While("pleased", [&] {
        EXPECT_THAT(ItemsOf(*Dlg().Lookup->Items()), ElementsAre("glad  (Adj.)"));
        EXPECT_EQ(Dlg().PageControl->ActivePage(), Dlg().Sheet2);
    });
    // Typed words are looked up as typed.
    Script().OnControl("type Happy", "ThesaurusDialog.WordEdit",
                       [](TControl& c) { static_cast<TEdit&>(c).SetText("Happy"); });
    Script().Click("ThesaurusDialog.LookupButton");
    While("Happy as typed", [&] { EXPECT_THAT(ItemsOf(*Dlg().Lookup->Items()), ElementsAre("Not Found.")); });
    Script().Click("ThesaurusDialog.CancelButton");
    LookupMemo();
    EXPECT_EQ(Memo->Text(), "zzz");
}

TEST_F(Lookup, ASecondLookupWhileTheDialogIsOpenOnlyBringsItToFront) {
    SetMemo("run", 0);
    While("second lookup", [&] {
        Form->Activate();
        Thes->LookupControl(Memo);
        EXPECT_EQ(DialogCount(), 1);
        EXPECT_TRUE(Thes->DialogOpen());
        EXPECT_EQ(Screen->ActiveForm(), &Dlg());
        auto other = std::make_unique<string>("go");
        Thes->LookupParser(std::make_unique<TStringParser>(*other)); // freed, not used
    });
    Script().Click("ThesaurusDialog.CancelButton");
    LookupMemo();
    EXPECT_FALSE(Thes->DialogOpen());
}

TEST_F(Lookup, AControlWithoutAParserShowsNothing) {
    auto* button = new TButton(Form);
    button->SetParent(Form);
    Thes->LookupControl(button);
    Thes->LookupControl(nullptr);
    Thes->LookupParser(nullptr);
    EXPECT_FALSE(Thes->DialogOpen());
    EXPECT_TRUE(Script().Requests.empty());
    Application->ProcessMessages();
    EXPECT_EQ(DialogCount(), 0);
    SetMemo("big", 0);
    Script().Click("ThesaurusDialog.CancelButton");
    LookupMemo();
    EXPECT_TRUE(Script().Empty());
}

TEST_F(Lookup, HistoryAndBoundsAreKeptBetweenDialogs) {
    EXPECT_FALSE(Thes->HaveBounds);
    SetMemo("happy", 0);
    While("move the dialog", [&] {
        EXPECT_EQ(Dlg().ContextEdit->Items()->Count(), 1);
        Dlg().SetBounds(30, 40, 340, 260);
    });
    Script().Click("ThesaurusDialog.CancelButton");
    LookupMemo();
    EXPECT_TRUE(Thes->HaveBounds);
    EXPECT_EQ(Thes->Bounds.Left, 30);
    EXPECT_EQ(Thes->Bounds.Height, 260);
    EXPECT_THAT(ItemsOf(Thes->History()), ElementsAre("happy"));

    // A parser that cannot tell where its word is: the dialog opens where it was.
    string text = "run";
    While("second dialog", [&] {
        TThesaurusDialog& d = Dlg();
        EXPECT_EQ(d.BoundsRect(), Rect(30, 40, 370, 300));
        EXPECT_THAT(ItemsOf(*d.ContextEdit->Items()), ElementsAre("run", "happy"));
        EXPECT_EQ(d.ContextEdit->ItemIndex(), 0);
        EXPECT_EQ(d.Lookup->Top() + d.Lookup->Height(), d.ClientHeight() - 32) << "resized with the form";
    });
    ShowPage(2);
    ClickItem("LB2", "go");
    Script().Click("ThesaurusDialog.ReplaceButton");
    Thes->LookupParser(std::make_unique<TStringParser>(text));
    EXPECT_EQ(text, "go");
    EXPECT_THAT(ItemsOf(Thes->History()), ElementsAre("go", "run", "happy"));
}

TEST_F(Lookup, TheFirstDialogIsCentredThenPlacedByTheWord) {
    string text = "big";
    While("centred", [&] {
        // Centred by the size it had when made: the frame's width limit may add a pixel as it shows.
        EXPECT_NEAR(Dlg().Left(), 1024 / 2 - Dlg().Width() / 2, 1);
        EXPECT_NEAR(Dlg().Top(), 768 / 2 - Dlg().Height() / 2, 1);
    });
    Script().Click("ThesaurusDialog.CancelButton");
    Thes->LookupParser(std::make_unique<TStringParser>(text));
    Application->ProcessMessages();

    // Below the word, or above it when the screen's bottom is too near; never past the right edge.
    for (const Integer formTop : {20, 560}) {
        SCOPED_TRACE(formTop);
        Form->SetBounds(900, formTop, 120, 200);
        Memo->SetBounds(0, 0, 110, 150);
        // Not the last word: the memo reports no point past its text, and the word's rectangle would have no
        // bottom then.
        SetMemo("big deal", 0);
        TRect word;
        {
            auto p = ParserForControl(Memo);
            p->StartAtCursor();
            p->MoveToWordStart();
            string w;
            p->GetNextWord(w);
            p->GetWordRect(word);
        }
        ASSERT_NE(word.Left, -1);
        While("placed", [&, word] {
            const Integer h = Dlg().Height();
            EXPECT_EQ(Dlg().Left(), 1024 - Dlg().Width());
            if (h + word.Bottom < 768)
                EXPECT_EQ(Dlg().Top(), word.Bottom + 2);
            else
                EXPECT_EQ(Dlg().Top(), word.Top - h - 2);
        });
        Script().Click("ThesaurusDialog.CancelButton");
        LookupMemo();
    }
}

TEST_F(Lookup, DemandLoadDecidesWhetherTheFileIsReadForEveryLookup) {
    Thes->DemandLoad = false;
    SetMemo("big", 0);
    Script().Click("ThesaurusDialog.CancelButton");
    LookupMemo();
    EXPECT_TRUE(Thes->IsLoaded());
    ASSERT_TRUE(DeleteFile(Folder.Path("small.thr")));
    ShowPage(3);
    ClickItem("LB3", "great");
    Script().Click("ThesaurusDialog.ReplaceButton");
    LookupMemo();
    EXPECT_EQ(Memo->Text(), "great");

    Thes->DemandLoad = true;
    Script().Click("ThesaurusDialog.CancelButton");
    Folder.Write("small.thr", SmallThesaurus());
    LookupMemo();
    EXPECT_FALSE(Thes->IsLoaded()) << "unloaded as the dialog closed";
}

TEST_F(Lookup, WithDoubleClicksASingleClickDoesNothing) {
    Thes->DoubleClicks = true;
    SetMemo("happy", 0);
    ShowPage(3);
    ClickItem("LB3", "glad");
    ClickItem("Lookup", "glad  (Adj.)");
    While("nothing happened", [&] {
        EXPECT_EQ(Dlg().WordEdit->Text(), "happy");
        EXPECT_THAT(ItemsOf(*Dlg().LB3->Items()), ElementsAre("glad", "felicitous", "well-chosen"));
    });
    ShowPage(3);
    ClickItem("LB3", "glad", true);
    While("glad", [&] { EXPECT_EQ(Dlg().WordEdit->Text(), "glad"); });
    Script().Click("ThesaurusDialog.ReplaceButton");
    LookupMemo();
    EXPECT_EQ(Memo->Text(), "glad");
}

// A file that is found but cannot be read ends the lookup with its error; nothing is left open or changed.
TEST_F(Lookup, AnUnreadableFileEndsTheLookupWithItsError) {
    Folder.Write("short.thr", SmallThesaurus().substr(0, 300));
    Thes->FileName = Folder.Path("short.thr");
    SetMemo("happy", 0);
    EXPECT_THROW(Thes->LookupControl(Memo), EReadError);
    Application->ProcessMessages();
    EXPECT_FALSE(Thes->DialogOpen());
    EXPECT_FALSE(Thes->IsLoaded());
    EXPECT_EQ(Memo->Text(), "happy");
    Thes->FileName = Folder.Path("small.thr");
    Script().Click("ThesaurusDialog.CancelButton");
    LookupMemo();
    EXPECT_TRUE(Script().Empty());
}

// A caller's parser that fails while the word is taken: the error reaches the caller and the next lookup
// still makes its dialog.
TEST_F(Lookup, AParserErrorClosesTheNewDialog) {
    struct TFailingParser : TStringParser {
        using TStringParser::TStringParser;
        void GetNextWord(string&) override { throw EReadError(); }
    };
    string text = "happy";
    EXPECT_THROW(Thes->LookupParser(std::make_unique<TFailingParser>(text)), EReadError);
    EXPECT_FALSE(Thes->DialogOpen());
    Application->ProcessMessages();
    EXPECT_EQ(DialogCount(), 0);
    ShowPage(3);
    ClickItem("LB3", "glad");
    Script().Click("ThesaurusDialog.ReplaceButton");
    Thes->LookupParser(std::make_unique<TStringParser>(text));
    EXPECT_EQ(text, "glad");
}

// The dialog can end without its own handlers: the program ends during the modal run, or the dialog is freed.
TEST_F(Lookup, ADialogEndedFromOutsideLeavesTheComponentUsable) {
    SetMemo("happy", 0);
    While("the program ends", [] { Application->Terminate(); });
    LookupMemo();
    EXPECT_FALSE(Thes->DialogOpen());
    EXPECT_EQ(Memo->Text(), "happy");
    HeadlessReset(); // frees the form with the component, and the released dialog
    SetUp();

    // A run broken off by an error leaves the dialog open; freeing it tells the component.
    SetMemo("happy", 0);
    While("broken off", [] { throw EScriptError("the person walked away"); });
    EXPECT_THROW(Thes->LookupControl(Memo), EScriptError);
    ASSERT_TRUE(Thes->DialogOpen());
    delete Thes->Dialog();
    EXPECT_FALSE(Thes->DialogOpen());
    EXPECT_EQ(Thes->Dialog(), nullptr);
    Script().Click("ThesaurusDialog.CancelButton");
    LookupMemo();
    EXPECT_TRUE(Script().Empty());

    // Freeing the owner frees the open dialog and then the component, which must not touch it.
    While("broken off again", [] { throw EScriptError("the person walked away"); });
    EXPECT_THROW(Thes->LookupControl(Memo), EScriptError);
    delete Form;
}

} // namespace

namespace {

// Every published property is written, defaults included, and reads back from a form.
TEST(ThesaurusStreaming, AllPropertiesAreWrittenAndReadBack) {
    HeadlessReset();
    auto& form = *new TForm(Application);
    form.SetName("Form1");
    auto* thes = new TThesaurus(&form);
    thes->SetName("Thesaurus1");
    TStringStream out;
    WriteComponent(out, form);
    const string text = ObjectBinaryToText(out.DataString());
    for (const char* line :
         {"DemandLoad = True", "FileName = 'VELMIC.THR'", "UseAppDir = True", "DoubleClicks = False",
          "DialogCaption = 'Thesaurus Lookup:'", "DialogStyle = fsStayOnTop"})
        EXPECT_NE(text.find(line), string::npos) << line << " in\n" << text;

    string changed = text;
    auto swap = [&](const string& From, const string& To) {
        changed.replace(changed.find(From), From.size(), To);
    };
    swap("DemandLoad = True", "DemandLoad = False");
    swap("'VELMIC.THR'", "'other.thr'");
    swap("DialogStyle = fsStayOnTop", "DialogStyle = fsNormal");
    auto& copy = *new TForm(Application);
    TStringStream in(ObjectTextToBinary(changed));
    ReadComponentFromStream(in, copy);
    auto* read = dynamic_cast<TThesaurus*>(copy.FindComponent("Thesaurus1"));
    ASSERT_NE(read, nullptr);
    EXPECT_FALSE(read->DemandLoad);
    EXPECT_EQ(read->FileName, "other.thr");
    EXPECT_EQ(read->DialogStyle, fsNormal);
    EXPECT_TRUE(read->UseAppDir);
    EXPECT_FALSE(read->IsLoaded()) << "nothing is loaded when read from a form";
    HeadlessReset();
}

} // namespace
