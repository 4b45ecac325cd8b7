// What the demonstration programs' tests share: a program folder as on a first run (no configuration, no
// user dictionary, the generated database), and script steps that play the person at the spelling dialog,
// the thesaurus dialog and the configuration dialog.
#pragma once

#include "platform/backend/Headless.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "spelling/vlSDlg32.h"
#include "spelling/vlcfgdlg.h"
#include "spelling/vlcfgfrm.h"
#include "spelling/vlspell.h"
#include "thesaurus/vlTDlg.h"
#include "thesaurus/vlthes.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace demotest {

// The program folder as a first run finds it: the files the build put there, nothing a run wrote.
inline void FirstRunFolder(bool Database = false) {
    const string folder = ProgramFolder();
    for (const string& name : FindFiles(folder, "*"))
        if (MatchesMask(name, "*.cfg") || MatchesMask(name, "*.udt") || MatchesMask(name, "*.txt"))
            DeleteFile(folder + name);
    if (Database) {
        ForceDirectories(folder + "DBDEMOS");
        std::filesystem::copy_file(string(VL_BINARY_DIR) + "/data/biolife.db", folder + "DBDEMOS/biolife.db",
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

// Controls as a form resource gives them: caption, bounds in the parent and tab order.
struct TControlShape {
    TWinControl* Control;
    string Caption;
    TRect Bounds;
    Integer TabOrder;
};
inline void ExpectControls(const std::vector<TControlShape>& Controls) {
    for (const TControlShape& c : Controls) {
        ASSERT_TRUE(c.Control) << c.Caption;
        EXPECT_EQ(c.Control->Caption(), c.Caption);
        EXPECT_EQ(c.Control->BoundsRect(), c.Bounds) << c.Caption;
        EXPECT_EQ(c.Control->TabOrder(), c.TabOrder) << c.Caption;
    }
}

inline TVelmicSpellDialog* SpellDialog() {
    return dynamic_cast<TVelmicSpellDialog*>(Screen->FindForm("VelmicSpellDialog"));
}

// The spelling dialog showing Word: the person picks Replacement among the suggestions (when given; typed
// into the edit when it is not among them) and presses Button.
inline void AtStop(const string& Word, const string& Button, const string& Replacement = string()) {
    Script().Do(
        "at \"" + Word + "\": " + Button,
        [Button, Replacement]() {
            TVelmicSpellDialog* d = SpellDialog();
            if (!Replacement.empty()) {
                const Integer i = d->SuggestBox->Items()->IndexOf(Replacement);
                if (i >= 0) {
                    const TPoint p = d->SuggestBox->ItemCenter(i);
                    d->SuggestBox->UserClick(p.X, p.Y);
                } else {
                    d->WordEdit->SetText(Replacement);
                }
                EXPECT_EQ(d->WordEdit->Text(), Replacement);
            }
            auto* b = dynamic_cast<TControl*>(d->FindComponent(Button));
            ASSERT_TRUE(b) << Button;
            b->UserClick();
        },
        [Word, Button, Replacement]() -> string {
            TVelmicSpellDialog* d = SpellDialog();
            if (!d || !d->Visible()) return "the spelling dialog is not up";
            if (d->NotFound->Text() != Word) return "the dialog shows \"" + d->NotFound->Text() + "\", not \"" + Word + "\"";
            auto* b = dynamic_cast<TControl*>(d->FindComponent(Button));
            TControl* first = Replacement.empty() ? b : d->WordEdit;
            if (Screen->ModalForm() || (first && !first->Enabled())) return "the dialog waits";
            return "";
        });
}

// The stops in the sample text the three button programs share, answered as a person would: Add, Change,
// Ignore All, the repeated word deleted, and the capitalised misspelling changed.
inline void AnswerSampleStops() {
    AtStop("Velmic", "Add");
    AtStop("recieve", "Change", "receive");
    AtStop("seperate", "IgnoreAll");
    AtStop("the", "Change");
    AtStop("Wich", "Change", "Which");
}

// The configuration dialog of Spell, up: the Options page shows Shown options; the person presses OK.
inline void InSetup(TVelmicSpell*& Spell, Integer Shown) {
    Script().Do(
        "in the configuration dialog: count the options, OK",
        [&Spell, Shown]() {
            TConfigDialog* d = Spell->ConfigDialog;
            Integer n = 0;
            for (Integer i = 0; i < 16; ++i)
                if (d->OptionsSheet->ShownOptions.Contains(static_cast<TSpellOption>(i))) ++n;
            EXPECT_EQ(n, Shown);
            d->OKButton->UserClick();
        },
        [&Spell]() -> string {
            return Spell && Spell->ConfigDialog && Spell->ConfigDialog->Visible() ? "" : "no configuration dialog";
        });
}

// The thesaurus dialog, up for Word: the person opens the first page with synonyms, clicks its first word other than Word and presses
// Replace; Chosen receives that synonym.
inline void InThesaurus(const string& Word, string& Chosen) {
    Script().Do(
        "in the thesaurus: " + Word + ", first synonym, Replace",
        [Word, &Chosen]() {
            auto* d = dynamic_cast<TThesaurusDialog*>(Screen->FindForm("ThesaurusDialog"));
            EXPECT_EQ(d->WordEdit->Text(), Word);
            TListBox* list = nullptr;
            for (Integer k = 1; k <= 4 && !list; ++k)
                if (d->WordList(k)->Items()->Count() > 0) list = d->WordList(k);
            ASSERT_TRUE(list) << "no synonyms for " << Word;
            d->PageControl->UserSelectTab(d->Sheet(static_cast<Integer>(list == d->LB1 ? 1 : list == d->LB2 ? 2 : list == d->LB3 ? 3 : 4))->TabIndex());
            Integer pick = 0;
            while (pick + 1 < list->Items()->Count() && list->Items()->Get(pick) == Word) ++pick;
            Chosen = list->Items()->Get(pick);
            const TPoint p = list->ItemCenter(pick);
            list->UserClick(p.X, p.Y); // looks the synonym up in turn
            EXPECT_EQ(d->WordEdit->Text(), Chosen);
            d->ReplaceButton->UserClick();
        },
        []() -> string {
            TCustomForm* d = Screen->FindForm("ThesaurusDialog");
            return d && d->Visible() ? "" : "no thesaurus dialog";
        });
}

} // namespace demotest
