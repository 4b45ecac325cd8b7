// A configuration file in a temporary folder, with main and user dictionary files beside it, and the
// configuration dialog on it, for the tests of the dialog and its pages.
#pragma once

#include "platform/backend/Headless.h"
#include "spelling/vlcfgdlg.h"
#include "tests/support/MainDictionaryBytes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <memory>

// What a component shows by default.
const TSpellOptions DefaultVisible{soUpcase, soNumbers, soHTML, soInternet, soRecheck};

struct EntryRow {
    const char* Name; // file name in the folder
    bool Active;
    const char* Title; // main dictionaries: the title in the file; null: no file is written
};

class ConfigDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessReset();
        English.SetDefaults();
    }
    void TearDown() override {
        delete Dlg;
        Dlg = nullptr;
        Config.reset();
        HeadlessReset();
    }

    string CfgPath() const { return Folder.Path("VELMIC.CFG"); }

    // Writes the entries' files and a saved configuration of them, then loads it as the component would.
    void SaveConfiguration(std::initializer_list<EntryRow> Mains, std::initializer_list<EntryRow> Users,
                           Integer UserIndex, TSpellOptions Options) {
        TConfiguration c("", "", "", "", TSpellOptions{});
        for (const EntryRow& row : Mains) {
            if (row.Title) Folder.Write(row.Name, MainDictionaryBytes(row.Title, 200));
            auto entry = std::make_unique<TMain>(Folder.Path(row.Name));
            entry->Title = row.Title ? row.Title : row.Name;
            entry->Active = row.Active;
            c.Mains.push_back(std::move(entry));
        }
        for (const EntryRow& row : Users) {
            auto entry = std::make_unique<TUser>(Folder.Path(row.Name));
            entry->Active = row.Active;
            c.Users.push_back(std::move(entry));
        }
        c.UserIndex = UserIndex;
        c.Options = Options;
        c.ConfigFile = CfgPath();
        c.ConfigKey = "velmic";
        c.Save();
        LoadConfiguration();
    }

    // Three main dictionaries (the second inactive) and four user entries: two offered for added words
    // (one written in capitals), a word list and an inactive dictionary; words go to the second.
    void SaveStandardConfiguration(TSpellOptions Options = TSpellOptions{soUpcase, soHTML, soAutoSuggest}) {
        SaveConfiguration({{"english.dct", true, "American English"},
                           {"medical.dct", false, "Medical Terms"},
                           {"legal.dct", true, "Legal"}},
                          {{"default.udt", true, nullptr},
                           {"Names.UDT", true, nullptr},
                           {"words.dic", true, nullptr},
                           {"old.udt", false, nullptr}},
                          1, Options);
    }

    void LoadConfiguration() {
        Config = std::make_unique<TConfiguration>(CfgPath(), "velmic", "english.dct", "default.udt",
                                                  TSpellOptions{});
    }

    // The dialog as the component builds it, not yet shown.
    TConfigDialog& Build(TSpellOptions Visible = DefaultVisible, TLanguageModule* Module = nullptr) {
        Dlg = new TConfigDialog(&Component, Config.get());
        Dlg->BuildSheets(Visible, &IgnoreAll, &ChangeFrom, &ChangeTo);
        Dlg->ApplyLanguage(Module ? Module : &English);
        return *Dlg;
    }

    // The dialog shown without a modal run, so that a test can click its controls one by one.
    TConfigDialog& Show(TSpellOptions Visible = DefaultVisible) {
        Build(Visible);
        Dlg->DictSheet->AttachToPageControl();
        Dlg->OptionsSheet->AttachToPageControl();
        Dlg->PageControl->SetActivePage(Dlg->DictSheet);
        Dlg->Show();
        return *Dlg;
    }

    TDictSheet& Dict() const { return *Dlg->DictSheet; }
    TSpellOptionsSheet& Options() const { return *Dlg->OptionsSheet; }
    TConfiguration& Working() const { return *Dlg->Working; }

    // Clicks item Index of List at column X (the check squares lie left of x = 14).
    static void ClickItem(TListBox* List, Integer Index, Integer X) {
        List->UserClick(X, List->ItemCenter(Index).Y);
    }

    static std::vector<string> Items(const TStrings* Items) {
        std::vector<string> result;
        for (Integer i = 0; i < Items->Count(); ++i) result.push_back(Items->Get(i));
        return result;
    }

    TempFolder Folder;
    std::unique_ptr<TConfiguration> Config;
    TLanguageModule English;
    TStringList IgnoreAll, ChangeFrom, ChangeTo;
    TComponent Component{nullptr}; // stands for the spell-check component that owns the dialog
    TConfigDialog* Dlg = nullptr;
};
