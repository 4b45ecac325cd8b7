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

// A control on a form of its own, with the parser of the given kind (CreateParserOfKind).
template <class C> class ControlRig : public ParserRig {
public:
    ControlRig(const string& Text, Integer Kind, const char* Name) : FName(Name) {
        FForm = std::make_unique<TForm>(nullptr);
        FForm->SetBounds(100, 50, 500, 400);
        FControl = Place<C>(*FForm, 10, 20, 300, 200);
        // Every parser sees the same lines: a wrapping memo would show the message-driven one rows.
        if constexpr (!std::is_same_v<C, TEdit>) FControl->SetWordWrap(false);
        FControl->SetText(Text);
        FParser = CreateParserOfKind(Kind, FControl);
    }
    const char* Name() const override { return FName; }
    TParser& Parser() override { return *FParser; }
    string Text() const override { return FControl->Text(); }
    bool LineBased() const override { return !std::is_same_v<C, TEdit>; }
    bool Typable() const override { return true; }
    void SetCaret(Integer At) override {
        FControl->SetSelStart(At);
        FControl->SetSelLength(0);
    }
    void Type(Integer At, Integer Count, const string& Text) override {
        FControl->SetSelStart(At);
        FControl->SetSelLength(Count);
        FControl->SetSelText(Text);
    }
    C& Control() { return *FControl; }

private:
    const char* FName;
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
