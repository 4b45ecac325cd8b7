// Shared by the parser tests: the record of a word found, a walk to the end, random texts, and one face over
// every kind of parser with its text source, so that one test can run on all of them.
#pragma once

#include "platform/forms/Edits.h"
#include "platform/forms/Forms.h"
#include "spelling/vlWinAPI.h"
#include "spelling/vlparse.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <random>
#include <vector>

struct Found {
    string Word;
    Integer Position = 0, Line = 0, Column = 0;
    bool Special = false, NoRepeat = false;
    friend bool operator==(const Found&, const Found&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Found& f) {
        return os << "{\"" << f.Word << "\" pos " << f.Position << " line " << f.Line << " col " << f.Column
                  << (f.Special ? " special" : "") << (f.NoRepeat ? " norepeat" : "") << "}";
    }
};

// Walks until Finished; every word returned must equal CurrentWord.
inline std::vector<Found> Walk(TParser& p) {
    std::vector<Found> out;
    string word;
    for (int guard = 0; guard < 100000; ++guard) {
        p.GetNextWord(word);
        if (p.Finished) break;
        EXPECT_EQ(word, p.CurrentWord);
        out.push_back({word, p.Position, p.Line, p.Column, p.SpecialWord, p.NoRepeatCheck});
    }
    return out;
}

inline std::vector<string> Words(TParser& p) {
    std::vector<string> out;
    for (const Found& f : Walk(p)) out.push_back(f.Word);
    return out;
}

// A test name made of a table case's Name.
template <class Case> string CaseName(const ::testing::TestParamInfo<Case>& Info) {
    string n = Info.param.Name;
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
}

// Random text of words, blanks, tags, addresses, CR LF line ends and quoted lines.
inline string RandomText(std::mt19937& rng, int pieces) {
    static const char* const parts[] = {"alpha",       "beta",         "don't",
                                        "rock&roll",   "2nd",          "x",
                                        "the",         "the",          " ",
                                        " ",           "  ",           ", ",
                                        ". ",          "\t",           "-",
                                        "\r\n",        "\r\n",         "\r\n> ",
                                        "<b>",         "</b>",         "<a\r\nhref=x>",
                                        "me@host.org", "http://a.b/c", "ftp:x",
                                        "News:y",      "'q'",          "<"};
    string s;
    for (int i = 0; i < pieces; ++i) s += parts[rng() % std::size(parts)];
    if (rng() % 3 == 0) s = "> " + s;
    return s;
}

// An edit-like window that is none of ours: it answers the edit-control messages from a text of its own and
// tells nobody of its changes, so a parser knows it by its messages alone.
class TForeignMemo : public TWinControl, public TTextHost {
public:
    explicit TForeignMemo(TComponent* AOwner) : TWinControl(AOwner), FModel(*this, true) {}
    TTextModel& Model() { return FModel; }
    string Text() const override { return FModel.Text(); }
    void SetText(const string& Value) override { FModel.SetText(Value); }
    void SetWordWrap(bool Value) { FWrap = Value; }
    void WndProc(TMessage& Message) override {
        if (FModel.HandleMessage(Message)) return;
        TWinControl::WndProc(Message);
    }
    TFontDesc TextFont() const override { return Font()->Desc(); }
    Integer TextClientHeight() const override { return ClientHeight(); }
    void TextModelChanged() override {}
    void SelectionModelChanged() override {}
    void ScrollModelChanged() override {}
    void ReadOnlyRequested(bool) override {}
    Integer TextWrapWidth() const override { return FWrap ? ClientWidth() - 2 : 0; }

private:
    TTextModel FModel;
    bool FWrap = false;
};

// A control of class C placed on Form.
template <class C> C* Place(TForm& Form, Integer Left, Integer Top, Integer Width, Integer Height) {
    auto* control = new C(&Form);
    control->SetParent(&Form);
    control->SetBounds(Left, Top, Width, Height);
    return control;
}

// A fixture with a form of its own for the controls of a test.
class FormTest : public ::testing::Test {
protected:
    FormTest() { Form->SetBounds(100, 50, 600, 500); }
    template <class C> C* Place(Integer Left, Integer Top, Integer Width, Integer Height) {
        return ::Place<C>(*Form, Left, Top, Width, Height);
    }

    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
};

// One parser over its own source of a given text; Text() reads the source back.
class ParserRig {
public:
    virtual ~ParserRig() = default;
    virtual const char* Name() const = 0;
    virtual TParser& Parser() = 0;
    virtual string Text() const = 0;
    virtual Integer Base() const { return 1; }
    // Whether the parser keeps Line and Column (the line-based parsers).
    virtual bool LineBased() const { return false; }
    // A control a person can type into, with its caret (zero-based) and the text replaced as typing does.
    virtual bool Typable() const { return false; }
    virtual void SetCaret(Integer) {}
    virtual void Type(Integer /*At*/, Integer /*Count*/, const string& /*Text*/) {}
    // The parser's walk shows rows of a wrapping control (its lines and columns count rows).
    virtual bool Narrow() const { return false; }
};

class BufferRig : public ParserRig {
public:
    explicit BufferRig(const string& Text, size_t Spare = 4096) : FBuffer(Text.begin(), Text.end()) {
        FBuffer.resize(Text.size() + Spare + 1, '\0');
        FParser = std::make_unique<TBufferParser>(FBuffer.data(), static_cast<Integer>(FBuffer.size()));
    }
    const char* Name() const override { return "buffer"; }
    TParser& Parser() override { return *FParser; }
    string Text() const override { return string(FBuffer.data()); }
    Integer Base() const override { return 0; }

private:
    std::vector<char> FBuffer;
    std::unique_ptr<TParser> FParser;
};

class StringRig : public ParserRig {
public:
    explicit StringRig(const string& Text) : FText(Text), FParser(std::make_unique<TStringParser>(FText)) {}
    const char* Name() const override { return "string"; }
    TParser& Parser() override { return *FParser; }
    string Text() const override { return FText; }

private:
    string FText;
    std::unique_ptr<TParser> FParser;
};

// A control on a form of its own, with the parser of the given kind (CreateParserOfKind). A Width gives a
// wrapping control of that width (the message-driven parser then walks its rows); without one the control
// does not wrap, so that every parser sees the same lines.
template <class C> class ControlRig : public ParserRig {
public:
    ControlRig(const string& Text, Integer Kind, const char* Name, Integer Width = 0) : FName(Name) {
        FForm = std::make_unique<TForm>(nullptr);
        FForm->SetBounds(100, 50, 500, 400);
        FControl = Place<C>(*FForm, 10, 20, Width > 0 ? Width : 300, 200);
        if constexpr (!std::is_same_v<C, TEdit>) FControl->SetWordWrap(Width > 0);
        FNarrow = Width > 0 && Kind == 3;
        FControl->SetText(Text);
        if constexpr (std::is_same_v<C, TForeignMemo>)
            FParser = std::make_unique<TWinAPIEditorSpellParser>(FControl);
        else
            FParser = CreateParserOfKind(Kind, FControl);
    }
    const char* Name() const override { return FName; }
    TParser& Parser() override { return *FParser; }
    string Text() const override { return FControl->Text(); }
    bool LineBased() const override { return !std::is_same_v<C, TEdit>; }
    bool Typable() const override { return true; }
    bool Narrow() const override { return FNarrow; }
    void SetCaret(Integer At) override { Model().SetSel(At, At); }
    void Type(Integer At, Integer Count, const string& Text) override {
        Model().SetSel(At, At + Count);
        Model().ReplaceSel(Text, true);
    }
    C& Control() { return *FControl; }
    TTextModel& Model() { return FControl->Model(); }

private:
    const char* FName;
    bool FNarrow = false;
    std::unique_ptr<TForm> FForm;
    C* FControl = nullptr;
    std::unique_ptr<TParser> FParser;
};

// Every kind of parser; the buffer one knows only the "http" scheme and counts from 0.
inline std::vector<std::unique_ptr<ParserRig>> AllRigs(const string& Text) {
    std::vector<std::unique_ptr<ParserRig>> rigs;
    rigs.push_back(std::make_unique<BufferRig>(Text));
    rigs.push_back(std::make_unique<StringRig>(Text));
    rigs.push_back(std::make_unique<ControlRig<TEdit>>(Text, 4, "edit"));
    rigs.push_back(std::make_unique<ControlRig<TMemo>>(Text, 5, "memo"));
    rigs.push_back(std::make_unique<ControlRig<TRichEdit>>(Text, 2, "rich edit"));
    rigs.push_back(std::make_unique<ControlRig<TMemo>>(Text, 3, "message-driven on a memo"));
    rigs.push_back(std::make_unique<ControlRig<TRichEdit>>(Text, 3, "message-driven on a rich edit"));
    return rigs;
}

// The check's handling of the first repeated word of the rig's text (one space in its place, then one or two
// spaces deleted) and its undo, which puts back every byte and the range end. Shrink is how many positions
// the deletion takes from the text as the parser counts them.
inline void ExpectRepeatedWordRoundTrip(ParserRig& Rig, const string& Before, const string& After, Integer Action,
                                        Integer Shrink) {
    TParser& p = Rig.Parser();
    string w, previous;
    for (;;) {
        previous = w;
        p.GetNextWord(w);
        ASSERT_FALSE(p.Finished);
        p.PushUndo();
        if (w == previous) break;
    }
    const Integer rangeEnd = p.RangeEnd;
    p.SelectWord();
    p.ReplaceWord(" ");
    ASSERT_TRUE(p.DeleteSpace());
    EXPECT_EQ(p.DeleteSpace(), Action == acDeleteWithSpace);
    p.SetUndoAction(Action);
    EXPECT_EQ(Rig.Text(), After);
    EXPECT_EQ(p.RangeEnd, rangeEnd - Shrink);
    p.PushUndo();
    std::unique_ptr<TUndo> u = p.PopUndo();
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->Action, Action);
    EXPECT_EQ(Rig.Text(), Before) << "undo puts back every byte";
    EXPECT_EQ(p.RangeEnd, rangeEnd);
    p.GetNextWord(w);
    EXPECT_EQ(w, previous) << "the check resumes on the restored word";
}

// The person edits the text while the check shows a later word; then Start at the caret and Undo Last twice,
// as the spelling dialog runs them, undo the change of the first word. Followed: the text afterwards where the
// undo records follow every change of the text; Foreign: where the parser knows the text by its messages
// alone (a control that tells nobody of its changes).
struct TypedCase {
    const char* Name;
    string Text;
    string Word, Replacement; // the word the check changes
    Integer At, Count;  // what the person replaces (zero-based), while the check shows the second word
    string Typed;
    string Followed;
    string Foreign;
};

inline const std::vector<TypedCase>& TypedCases() {
    static const std::vector<TypedCase> cases = {
        {"CorrectionCopiedBeforeIt", "qq zork", "qq", "cat", 0, 0, "cat ", "cat qq zork", "qq cat zork"},
        {"CorrectionCopiedAfterAWord", "aa qq zork", "qq", "cat", 3, 0, "cat ", "aa cat qq zork", "aa qq cat zork"},
        {"WordTypedBeforeItWithoutABlank", "qq zork", "qq", "cat", 0, 0, "x", "xcat zork", "xcat zork"},
        {"LettersAddedAtItsEnd", "qq zork", "qq", "cat", 3, 0, "s", "cats zork", "cats zork"},
        {"TypedInsideIt", "qq zork", "qq", "cat", 1, 0, "-", "c-at zork", "c-at zork"},
        {"TypedOverIt", "qq zork", "qq", "cat", 0, 3, "dog", "dog zork", "dog zork"},
        {"BlankAndWordAfterIt", "qq zork", "qq", "cat", 3, 0, " big", "qq big zork", "qq big zork"},
        {"TextBeforeItDeleted", "aa qq zork", "qq", "cat", 0, 3, "", "qq zork", "cat zork"},
        {"LineBreakTypedBeforeIt", "aa qq zork", "qq", "cat", 2, 1, "\r\n", "aa\r\nqq zork", "aa\r\ncat zork"},
        {"TypedAfterEverything", "qq zork", "qq", "cat", 8, 0, " end", "qq zork end", "qq zork end"},
    };
    return cases;
}

// Runs the case on the rig (whose text is the case's text, with positions in the rig's own count) and
// answers the text afterwards.
inline string UndoAfterTyping(ParserRig& Rig, const TypedCase& C) {
    TParser& p = Rig.Parser();
    string w;
    do {
        p.GetNextWord(w);
        if (p.Finished) {
            ADD_FAILURE() << "no word " << C.Word;
            return Rig.Text();
        }
        p.SelectWord();
        p.PushUndo();
    } while (w != C.Word);
    p.ReplaceWord(C.Replacement);
    p.GetNextWord(w);
    p.SelectWord();
    p.PushUndo();
    Rig.Type(C.At, C.Count, C.Typed);
    // Start: the walk goes on from the caret, which stands after what was typed.
    Rig.SetCaret(C.At + static_cast<Integer>(C.Typed.size()));
    p.RangeEnd = p.TextEnd();
    p.StartAtCursor();
    p.MoveToWordStart();
    p.WordLength = 0;
    for (int undo = 0; undo < 2; ++undo) {
        p.GetNextWord(w);
        p.SelectWord();
        p.PushUndo();
        EXPECT_NE(p.PopUndo(), nullptr);
    }
    return Rig.Text();
}
