// VlDemo headless: its form as the resource gives it, and a session as a person has it.
#include "DemoTestKit.h"
#include "demos/VlDemo/demofrm.h"
#include "platform/rtl/IniFiles.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace demotest;

// Fixture shared by the VlDemo tests: a reset application and a first-run folder before each test,
// and another reset after it.
class VlDemoTest : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessReset();
        FirstRunFolder();
    }
    void TearDown() override { HeadlessReset(); }
};

TEST_F(VlDemoTest, TheFormHoldsEveryComponentAsTheResourceGivesIt) {
    Application->CreateForm(VelmicDemo);
    TVelmicDemo& f = *VelmicDemo;
    EXPECT_EQ(f.Caption(), "Velmic Demo");
    // 523 pixels wide and 333 high, placed at 78,156.
    EXPECT_EQ(f.BoundsRect(), Rect(78, 156, 78 + 523, 156 + 333));
    EXPECT_EQ(f.Menu(), f.MainMenu1);
    EXPECT_EQ(f.StatusBar1->Height(), 19);
    EXPECT_TRUE(f.StatusBar1->SimplePanel());
    EXPECT_FALSE(f.StatusBar1->SimpleText().empty());
    EXPECT_EQ(f.Panel1->Align(), alRight);
    EXPECT_EQ(f.Panel1->Width(), 107);
    EXPECT_EQ(f.SpellButton->BoundsRect(), Rect(8, 8, 99, 33));
    EXPECT_EQ(f.SpellButton->Caption(), "&Spell Check");
    EXPECT_EQ(f.ThesaurusButton->BoundsRect(), Rect(8, 40, 97, 65));
    EXPECT_EQ(f.ThesaurusButton->Caption(), "&Thesaurus");
    EXPECT_EQ(f.RichEdit1->Align(), alClient);
    EXPECT_FALSE(f.RichEdit1->HideSelection());
    EXPECT_TRUE(f.RichEdit1->PlainText);
    EXPECT_EQ(f.RichEdit1->ScrollBars(), ssVertical);
    // The sample text carries the misspellings that the sessions below stop at; "recieve" is one
    // of them.
    EXPECT_NE(f.RichEdit1->Text().find("recieve"), string::npos);
    // Each menu item with its caption. "&" marks the accelerator letter and "-" is the separator.
    const std::vector<std::pair<TMenuItem*, string>> items = {
        {f.FileMenu, "&File"},  {f.OpenItem, "&Open"},         {f.SaveItem, "&Save"},
        {f.bar1, "-"},          {f.ExitItem, "E&xit"},         {f.ToolsMenu, "&Tools"},
        {f.SpellItem, "&Spell Check"}, {f.ThesaurusItem, "&Thesaurus"}};
    // Each pointer is asserted before its caption is read, so a missing item stops the test
    // instead of crashing it.
    for (const auto& [item, caption] : items) {
        ASSERT_TRUE(item);
        EXPECT_EQ(item->Caption(), caption);
    }
    ASSERT_TRUE(f.OpenDialog1 && f.SaveDialog1);
    EXPECT_EQ(f.OpenDialog1->Filter, "");
    EXPECT_EQ(f.SaveDialog1->DefaultExt, "");
    ASSERT_TRUE(f.VelmicSpell1 && f.Thesaurus1);
    EXPECT_EQ(f.VelmicSpell1->InitialPosition, ipUnderSelection);
    EXPECT_EQ(f.VelmicSpell1->GetString(21), "(Working...)");
    EXPECT_EQ(f.VelmicSpell1->GetString(3), "Spell Check");
    EXPECT_EQ(f.VelmicSpell1->VisibleOptions, (TSpellOptions{soUpcase, soNumbers, soHTML, soInternet, soRecheck}));
    EXPECT_EQ(f.Thesaurus1->FileName, "VELMIC.THR");
    EXPECT_TRUE(f.Thesaurus1->UseAppDir);
}

// A whole session scripted up front and played by Application->Run. The check's stops come in text
// order, and each AtStop names the expected word, the button to press and, if given, the
// replacement to type.
TEST_F(VlDemoTest, ASessionChecksLooksUpSavesOpensAndExits) {
    TempFolder temp;
    const string saved = temp.Path("saved.txt");
    const string other = temp.Path("other.txt");
    // A text with CR LF line ends that replaces the checked text when it is opened later.
    temp.Write("other.txt", "A text of my own\r\nin two lines");
    string synonym;
    string checkedText;

    Application->CreateForm(VelmicDemo);
    TVelmicDemo& f = *VelmicDemo;
    Script().Click("VelmicDemo.SpellButton");
    // Add at "Velmic" puts the word into the user dictionary that is checked at the end.
    AtStop("Velmic", "Add");
    AtStop("recieve", "Change", "receive");
    AtStop("seperate", "IgnoreAll");
    AtStop("the", "Change"); // a repeated word: Change deletes it
    AtStop("Occurences", "Options");
    InSetup(f.VelmicSpell1, 5);
    // The dialog lost the focus to the configuration dialog: Start goes on from the word under the caret.
    Script().Click("VelmicSpellDialog.Start");
    // After Start the check comes back to "Occurences", and this time it is changed.
    AtStop("Occurences", "Change", "Occurrences");
    Script().Answer(mrOk); // Spell Check Complete
    // Captured at this point, before the thesaurus and the file steps change the text.
    Script().Do("look at the text", [&]() { checkedText = f.RichEdit1->Text(); });
    // The menu item runs the same check: nothing is left to stop at.
    Script().Do("Tools, Spell Check", [&]() { f.SpellItem->Click(); });
    Script().Answer(mrOk);
    // The index is computed while the script is built, from the text as it is before the check
    // runs. It lands in "small" only as long as the check's edits leave the text in front of that
    // word the same length.
    Script().SetCaret("VelmicDemo.RichEdit1", static_cast<Integer>(f.RichEdit1->Text().find("small") + 2));
    Script().Click("VelmicDemo.ThesaurusButton");
    InThesaurus("small", synonym);
    Script().Do("File, Save", [&]() { f.SaveItem->Click(); });
    Script().ChooseFile(saved);
    Script().Do("File, Open", [&]() { f.OpenItem->Click(); });
    Script().ChooseFile(other);
    Script().Do("File, Exit", [&]() { f.ExitItem->Click(); });
    Application->Run();
    EXPECT_TRUE(Script().Empty()) << Script().NextStep();

    EXPECT_NE(checkedText.find("Welcome to the Velmic Demo"), string::npos);
    // "receive" was changed, and "seperate" was left alone by IgnoreAll.
    EXPECT_NE(checkedText.find("such as receive or seperate"), string::npos);
    // The repeated "the" has gone, so only one "the" is left before "one".
    EXPECT_NE(checkedText.find("like the one in this"), string::npos);
    EXPECT_NE(checkedText.find("Occurrences of a"), string::npos);
    const string file = temp.Read("saved.txt");
    EXPECT_NE(file.find("This " + synonym + " program"), string::npos) << "the thesaurus replaced small";
    EXPECT_NE(file.find("in this sentence. Occurrences"), string::npos);
    EXPECT_EQ(file.find('\n'), file.find("\r\n") + 1) << "lines end with CR LF";
    EXPECT_EQ(file.substr(file.size() - 2), "\r\n");

    // The configuration and the user dictionary were written when the program ended.
    const string cfg = ResolveFileName(ProgramFolder() + "VELMIC.CFG");
    ASSERT_TRUE(FileExists(cfg));
    // A first run of VlDemo: soUpcase, soNumbers and soHTML off, soPrimaryOnly on.
    TIniFile ini(cfg);
    EXPECT_FALSE(ini.ReadBool("velmic", "soUpcase", true));
    EXPECT_FALSE(ini.ReadBool("velmic", "soNumbers", true));
    EXPECT_FALSE(ini.ReadBool("velmic", "soHTML", true));
    EXPECT_TRUE(ini.ReadBool("velmic", "soPrimaryOnly", false));
    const string udt = ProgramFolder() + "default.udt";
    ASSERT_TRUE(FileExists(udt));
    TStringList words;
    words.LoadFromFile(udt);
    // Add at "Velmic" leaves the word in the user dictionary as the line IGN_0=Velmic.
    EXPECT_GE(words.IndexOf("IGN_0=Velmic"), 0) << words.Text();
}

TEST_F(VlDemoTest, ClosingTheWindowDuringACheckCancelsTheCheckAndEndsTheProgram) {
    Application->CreateForm(VelmicDemo);
    bool checking = false;
    Script().Click("VelmicDemo.SpellButton");
    // The first lambda records whether a check is running; the second lambda makes the step wait,
    // returning "" only once the spelling dialog is visible.
    Script().Do("close the main window at the first stop", [&]() { checking = VelmicDemo->VelmicSpell1->Checking; },
                []() -> string { return SpellDialog() && SpellDialog()->Visible() ? "" : "no dialog yet"; });
    Script().CloseForm("VelmicDemo");
    Application->Run();
    EXPECT_TRUE(checking);
    EXPECT_TRUE(Script().Empty()) << Script().NextStep();
    // Closing the main window mid-check ended the program, and the spelling dialog closed with it.
    EXPECT_EQ(Screen->FormCount(), 0) << "the program ended, the dialog with it";
    // The configuration is still written when the check is cut short.
    EXPECT_TRUE(FileExists(ProgramFolder() + "VELMIC.CFG"));
}

// A fresh program shows its text from the top with the caret at the start; the thesaurus dialog for a word
// in a row of that view goes just below the word, at its left edge, never over it.
TEST_F(VlDemoTest, TheThesaurusDialogGoesBelowTheWordInAFreshProgram) {
    Application->CreateForm(VelmicDemo);
    TVelmicDemo& f = *VelmicDemo;
    EXPECT_EQ(f.RichEdit1->SelStart(), 0);
    EXPECT_EQ(f.RichEdit1->Model().FirstVisibleLine(), 0);
    const string text = f.RichEdit1->Text();
    // The word the dialog is expected to show, which is lower-case even for "Welcome", and where
    // that word starts in the text.
    struct Case {
        string Word;
        size_t Start;
    };
    // These indexes are taken once from the fresh text. Nothing in this test edits the text, so
    // they stay valid for every step.
    const Case cases[] = {{"welcome", 0}, {"press", text.find("Press")}, {"thesaurus", text.find("thesaurus with")}};
    for (const Case& c : cases) {
        Script().SetCaret("VelmicDemo.RichEdit1", static_cast<Integer>(c.Start + 2));
        Script().Click("VelmicDemo.ThesaurusButton");
        Script().Do(
            "the dialog below " + c.Word,
            [&f, c]() {
                SCOPED_TRACE(c.Word);
                auto* d = dynamic_cast<TThesaurusDialog*>(Screen->FindForm("ThesaurusDialog"));
                EXPECT_EQ(d->WordEdit->Text(), c.Word);
                TTextModel& m = f.RichEdit1->Model();
                const auto start = static_cast<Integer>(c.Start);
                EXPECT_EQ(m.FirstVisibleLine(), 0) << "nothing scrolled the view";
                const TPoint word = f.RichEdit1->ClientToScreen(m.PosFromChar(start));
                // The word's screen y is the top of its row, its row index times the line height,
                // which also shows the view was not scrolled.
                EXPECT_EQ(word.Y, f.RichEdit1->ClientToScreen(Point(0, m.RowFromChar(start) * m.LineHeight())).Y);
                EXPECT_EQ(d->Left(), word.X);
                // Two pixels below the word's rectangle, whose height the parser measures with its own font
                // metrics: just below the word's row.
                EXPECT_GT(d->Top(), word.Y + m.LineHeight());
                // For example, with word.Y 100 and a line height of 16, Top must lie between 117
                // and 132.
                EXPECT_LE(d->Top(), word.Y + 2 * m.LineHeight());
                // Cancelling closes the dialog, so the next case's click opens a fresh one.
                d->CancelButton->UserClick();
            },
            []() -> string {
                TCustomForm* d = Screen->FindForm("ThesaurusDialog");
                return d && d->Visible() ? "" : "no thesaurus dialog";
            });
    }
    Script().Do("File, Exit", [&]() { f.ExitItem->Click(); });
    Application->Run();
    EXPECT_TRUE(Script().Empty()) << Script().NextStep();
}

TEST_F(VlDemoTest, TheOpenedFileReplacesTheText) {
    TempFolder temp;
    temp.Write("mine.txt", "first line\nsecond line\n");
    Application->CreateForm(VelmicDemo);
    VelmicDemo->Show();
    Script().ChooseFile(temp.Path("mine.txt"));
    VelmicDemo->OpenItem->Click();
    // The LF line ends of the opened file become CR LF in the editor.
    EXPECT_EQ(VelmicDemo->RichEdit1->Text(), "first line\r\nsecond line\r\n");
    Script().ChooseFile("");
    VelmicDemo->SaveItem->Click(); // cancelled: nothing written
    // The save dialog was cancelled, so mine.txt is still the only file in the folder.
    EXPECT_EQ(FindFiles(temp.Dir(), "*").size(), 1u);
}

} // namespace

// At each stop the keys go to the stop's own action: to Replace With at a misspelled word, to Delete at a
// repeated one, whatever button the person pressed (and so focused) at the stop before; Enter there deletes
// the repeated word and never presses Undo Last or Options.
TEST_F(VlDemoTest, AtEveryStopTheKeysGoToTheStopsOwnAction) {
    Application->CreateForm(VelmicDemo);
    TVelmicDemo& f = *VelmicDemo;
    // One "word:control" entry per stop, naming the control that held the keys when the dialog
    // reached the word.
    std::vector<string> focused;
    // The person's mouse press focuses the button before it presses it.
    const auto press = [&focused](const string& Word, const string& Button, const string& Typed) {
        Script().Do(
            "at \"" + Word + "\": " + Button,
            [&focused, Button, Typed]() {
                TVelmicSpellDialog* d = SpellDialog();
                TWinControl* active = d->ActiveControl();
                // The active control is recorded before this step focuses its own button, so the
                // entry shows what the dialog chose at the stop.
                focused.push_back(d->NotFound->Text() + ":" + (active ? active->Name() : string("none")));
                if (!Typed.empty()) d->WordEdit->SetText(Typed);
                auto* b = dynamic_cast<TWinControl*>(d->FindComponent(Button));
                b->SetFocus();
                b->UserClick();
            },
            [Word]() -> string {
                TVelmicSpellDialog* d = SpellDialog();
                // The step waits for the dialog to show Word with Ignore enabled, so it never acts
                // while the dialog is between stops.
                return d && d->Visible() && d->NotFound->Text() == Word && d->Ignore->Enabled() ? "" : "waiting";
            });
    };
    Script().Click("VelmicDemo.SpellButton");
    press("Velmic", "Ignore", "");
    press("recieve", "Change", "receive");
    press("seperate", "Change", "separate");
    Script().Do(
        "at the repeated \"the\": look where the keys go",
        [&focused]() {
            TWinControl* active = SpellDialog()->ActiveControl();
            focused.push_back("the:" + (active ? active->Name() : string("none")));
        },
        []() -> string {
            TVelmicSpellDialog* d = SpellDialog();
            return d && d->Visible() && d->NotFound->Text() == "the" && d->Change->Enabled() ? "" : "waiting";
        });
    // Enter goes to the active control, which at the repeated word is Change, and Change deletes
    // it.
    Script().Key("VelmicSpellDialog", VK_RETURN);
    // Cancel at "Occurences" ends the check, leaving that word as it is.
    press("Occurences", "Cancel", "");
    string text;
    Script().Do("File, Exit", [&]() {
        text = f.RichEdit1->Text();
        f.ExitItem->Click();
    });
    Application->Run();
    EXPECT_TRUE(Script().Empty()) << Script().NextStep();
    // At every misspelled word the keys went to WordEdit, even after Ignore or Change had been
    // focused at the stop before, and at the repeated "the" they went to Change.
    EXPECT_EQ(focused, (std::vector<string>{"Velmic:WordEdit", "recieve:WordEdit", "seperate:WordEdit", "the:Change",
                                            "Occurences:WordEdit"}));
    EXPECT_NE(text.find("such as receive or separate, and at a repeated word like the one"), string::npos) << text;
}
