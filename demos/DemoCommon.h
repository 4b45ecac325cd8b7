// What the demonstration programs share: the program block (the window backend, with one clear line and exit
// code 1 without a display; the application object; the main form read from its resource; the message loop),
// and the guard that shows an editor's selection while a check or lookup runs on it.
#pragma once

#include "platform/backend/BackendFactory.h"
#include "platform/forms/Forms.h"
#include "spelling/vlspell.h"

#include <cstdio>

// An error while the main form is made (DbVlDemo's table that does not open) ends the program with exit code 1.
template <class TMainForm> int RunDemo(const char* Program, TMainForm*& MainForm) {
    InstallBackendForProgram(Program);
    try {
        Application->Initialize();
        Application->CreateForm(MainForm);
        Application->Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", Program, e.what());
        return 1;
    }
    return 0;
}

// The editor shows its selection while it has no focus, for as long as the guard lives: during a check or a
// lookup, which return only when they have ended. Hidden again on every way out, an exception included.
template <class TEditor> class TSelectionShown {
public:
    explicit TSelectionShown(TEditor& Editor) : FEditor(Editor) { FEditor.SetHideSelection(false); }
    ~TSelectionShown() { FEditor.SetHideSelection(true); }
    TSelectionShown(const TSelectionShown&) = delete;
    TSelectionShown& operator=(const TSelectionShown&) = delete;

private:
    TEditor& FEditor;
};

// For a main form's CloseQuery: a check that waits for the person is cancelled before the form closes, so that
// its wait loop ends and the check's dialog goes before the form. Always true: the form may close.
inline bool CancelRunningCheck(TVelmicSpell* Spell) {
    if (Spell && Spell->Checking) Spell->DoAction(Spell, acCancel);
    return true;
}
