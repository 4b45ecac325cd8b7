// A main form with a memo and a thesaurus component over a small thesaurus file that the compiler writes, for
// the lookup tests.
#pragma once

#include "platform/backend/Headless.h"
#include "tests/support/TempFolder.h"
#include "thesaurus/vlTDlg.h"
#include "thesaurus/vlthes.h"
#include "tools/mkthr/ThrWriter.h"

#include <gtest/gtest.h>

// happy and glad point at each other; pleased has no topic of its own; run has nouns and verbs.
inline std::string SmallThesaurus() {
    std::vector<thr::TTopic> topics(6);
    topics[0].Head = "happy";
    topics[0].Lists[2] = {"glad", "felicitous", "well-chosen"};
    topics[1].Head = "glad";
    topics[1].Lists[2] = {"happy", "pleased"};
    topics[2].Head = "big";
    topics[2].Lists[2] = {"large", "great"};
    topics[2].Lists[3] = {"boastfully"};
    topics[3].Head = "large";
    topics[3].Lists[2] = {"big"};
    topics[4].Head = "run";
    topics[4].Lists[0] = {"tally", "test"};
    topics[4].Lists[1] = {"go", "operate", "race"};
    topics[5].Head = "go";
    topics[5].Lists[1] = {"run", "travel"};
    thr::TStats stats;
    return thr::BuildThesaurus(topics, "small test thesaurus", stats);
}

inline std::vector<string> ItemsOf(const TStrings& S) {
    std::vector<string> out;
    for (Integer i = 0; i < S.Count(); ++i) out.push_back(S[i]);
    return out;
}

class LookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessReset();
        Folder.Write("small.thr", SmallThesaurus());
        Form = new TForm(Application);
        Form->SetName("Form1");
        Form->SetBounds(20, 20, 420, 300);
        Memo = new TMemo(Form);
        Memo->SetName("Memo1");
        Memo->SetParent(Form);
        Memo->SetBounds(8, 8, 400, 200);
        Thes = new TThesaurus(Form);
        Thes->UseAppDir = false;
        Thes->FileName = Folder.Path("small.thr");
        Form->Show();
    }
    void TearDown() override { HeadlessReset(); }

    // A lookup, then the messages it left (the released dialog is freed).
    void LookupMemo() {
        Thes->LookupControl(Memo);
        Application->ProcessMessages();
    }
    // The person brings page K of the dialog to front by its tab.
    THeadlessScript& ShowPage(Integer K) {
        return Script().OnControl("page " + IntToStr(K), "ThesaurusDialog.PageControl", [K](TControl& c) {
            auto& pages = static_cast<TPageControl&>(c);
            pages.UserSelectTab(pages.Pages(K - 1)->TabIndex());
        });
    }
    void SetMemo(const string& Text, Integer Caret) {
        Memo->SetText(Text);
        Memo->SetSelStart(Caret);
    }
    TThesaurusDialog& Dlg() const {
        if (!Thes->Dialog()) throw std::runtime_error("no dialog");
        return *Thes->Dialog();
    }
    // A step run while the dialog's modal run waits for the person.
    THeadlessScript& While(const string& What, std::function<void()> Check) {
        return Script().Do(What, std::move(Check));
    }
    // A click on the item of a list box of the dialog ("LB3", "Lookup") that holds Text.
    THeadlessScript& ClickItem(const string& List, const string& Text, bool Double = false) {
        return Script().OnControl("pick " + Text, "ThesaurusDialog." + List, [Text, Double](TControl& c) {
            auto& box = static_cast<TListBox&>(c);
            const Integer i = box.Items()->IndexOf(Text);
            if (i < 0) throw std::runtime_error("no item " + Text);
            const TPoint p = box.ItemCenter(i);
            if (Double)
                box.UserDblClick(p.X, p.Y);
            else
                box.UserClick(p.X, p.Y);
        });
    }
    Integer DialogCount() const {
        Integer n = 0;
        for (Integer i = 0; i < Screen->FormCount(); ++i)
            n += dynamic_cast<TThesaurusDialog*>(Screen->Forms(i)) != nullptr;
        return n;
    }

    TempFolder Folder;
    TForm* Form = nullptr;
    TMemo* Memo = nullptr;
    TThesaurus* Thes = nullptr;
};
