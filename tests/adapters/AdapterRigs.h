// The two adapter parsers on their editors, as rigs of the parser test kit: the same tables run on both.
#pragma once

#include "adapters/pmparser.h"
#include "adapters/vlWPT.h"
#include "tests/spelling/ParserTestKit.h"

// A parser rig that also says how its editor counts positions: the text as the parser's positions index it.
class EditorRig : public ParserRig {
public:
    // Every editor rig reports 0 here, and neither subclass overrides it.
    Integer Base() const override { return 0; }
    // Text with every CR LF as the editor counts it.
    virtual string Flat(const string& Text) const = 0;
    // The editor control itself, which the rectangle and scroll tests use for screen points and
    // font metrics.
    virtual TControl& Control() = 0;
    // Caret (and selection) as a person leaves them.
    virtual void Select(Integer Anchor, Integer Caret) = 0;
};

class WPRig : public EditorRig {
public:
    // The editor gets its text before the parser is built, so the parser is created over an editor
    // that already holds the table's text.
    explicit WPRig(const string& Text) {
        FForm->SetBounds(100, 50, 500, 400);
        Editor = Place<TWPRichText>(*FForm, 10, 20, 300, 200);
        Editor->SetText(Text);
        FParser = std::make_unique<TWPCustomRtfEditParser>(Editor);
    }
    const char* Name() const override { return "word processor"; }
    TParser& Parser() override { return *FParser; }
    string Text() const override { return Editor->Text(); }
    // A LF is dropped only when a CR comes right before it, so each CR LF counts as one position
    // and a lone LF is kept. For example, "a\r\nb" becomes "a\rb", which puts b at 2.
    string Flat(const string& Text) const override {
        string s;
        for (size_t i = 0; i < Text.size(); ++i)
            if (!(Text[i] == '\n' && i > 0 && Text[i - 1] == '\r')) s += Text[i];
        return s;
    }
    TControl& Control() override { return *Editor; }
    // The anchor goes first and the caret second, so a backward selection keeps its direction.
    void Select(Integer Anchor, Integer Caret) override { Editor->RtfText()->SetSelection(Anchor, Caret); }
    bool Typable() const override { return true; }
    void SetCaret(Integer At) override { Select(At, At); }
    // Count characters from At are selected and then replaced. A Count of 0 makes this a plain
    // insertion at At.
    void Type(Integer At, Integer Count, const string& Text) override {
        Select(At, At + Count);
        Editor->ReplaceSelection(Text);
    }

    std::unique_ptr<TForm> FForm = std::make_unique<TForm>(nullptr);
    TWPRichText* Editor = nullptr;
    std::unique_ptr<TParser> FParser;
};

class PMRig : public EditorRig {
public:
    explicit PMRig(const string& Text) {
        FForm->SetBounds(100, 50, 500, 400);
        Memo = Place<TPlusMemo>(*FForm, 10, 20, 300, 200);
        Memo->SetText(Text);
        FParser = std::make_unique<TPlusMemoParser>(Memo);
    }
    const char* Name() const override { return "plus memo"; }
    TParser& Parser() override { return *FParser; }
    string Text() const override { return Memo->Text(); }
    // The plus memo counts the text as it stands, with CR LF as two positions, so nothing is
    // removed.
    string Flat(const string& Text) const override { return Text; }
    TControl& Control() override { return *Memo; }
    // The length is cleared first, the start is put at the caret, and the selection then stretches
    // by Anchor - Caret, which is negative when the anchor lies before the caret. For example,
    // Select(2, 5) gives start 5 and length -3.
    void Select(Integer Anchor, Integer Caret) override {
        Memo->SetSelLength(0);
        Memo->SetSelStart(Caret);
        Memo->SetSelLength(Anchor - Caret);
    }
    bool Typable() const override { return true; }
    void SetCaret(Integer At) override { Select(At, At); }
    void Type(Integer At, Integer Count, const string& Text) override {
        // The anchor is the end of the run and the caret is At, so the selection covers Count
        // characters and SetSelText replaces them.
        Select(At + Count, At);
        Memo->SetSelText(Text);
    }

    std::unique_ptr<TForm> FForm = std::make_unique<TForm>(nullptr);
    TPlusMemo* Memo = nullptr;
    std::unique_ptr<TParser> FParser;
};

// Builds a fresh pair for each call, word processor first, each with its own form, so a table row
// runs once on each editor.
inline std::vector<std::unique_ptr<EditorRig>> EditorRigs(const string& Text) {
    std::vector<std::unique_ptr<EditorRig>> rigs;
    rigs.push_back(std::make_unique<WPRig>(Text));
    rigs.push_back(std::make_unique<PMRig>(Text));
    return rigs;
}
