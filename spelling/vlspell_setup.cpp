// The configuration dialog, run modally on the component's configuration.
#include "spelling/vlcfgfrm.h"
#include "spelling/vlspell.h"

#include <exception>

void TVelmicSpell::Setup() {
    // In design mode there is no configuration to edit: the component reads no file then.
    if (Designing()) return;
    // Once at a time: a second run would free the first one's dialog under its modal run.
    if (FInSetup) return;
    Entry([this] { RunSetup(); });
}

void TVelmicSpell::RunSetup() {
    EnsureConfiguration();
    // Kept here, not in SavedHelpFile: the spelling dialog's Options button runs Setup while that field holds
    // the application's own help file, which must survive.
    string savedHelpFile;
    bool helpSwapped = false;
    std::exception_ptr error;
    bool accepted = false;
    // Should the component be freed while the dialog is up (its form closed), the destructor lets go of the
    // dialog without freeing it and ends its modal run; it is freed here, and nothing of the component is
    // touched after the run.
    const TLifeToken token(*this);
    TConfigDialog* dialog = nullptr;
    // The dialog is modal: what the person presses in the spelling dialog meanwhile waits for its end.
    FInSetup = true;
    SetBusy(FBusy + 1);
    try {
        dialog = ConfigDialog = new TConfigDialog(this, Configuration.get());
        ConfigDialog->SetCaption(GetString(22));
        ConfigDialog->BuildSheets(VisibleOptions, &IgnoreAllList, &ChangeAllFrom, &ChangeAllTo);
        ConfigDialog->ApplyLanguage(FLanguages->Modules.at(static_cast<size_t>(FLanguageIndex)).get());
        ConfigDialog->DictHelpContext = HelpContextConfig1;
        ConfigDialog->OptionsHelpContext = HelpContextConfig2;
        helpSwapped = ApplyDialogHelp(*ConfigDialog, savedHelpFile);
        if (!HelpEnabled) ConfigDialog->HelpButton->SetVisible(false);
        if (OnSetupCreate) {
            TForm* form = ConfigDialog;
            Outcall(ocFinish, [&] { OnSetupCreate(this, form); });
        }
        // A run ended by the component's going answers False.
        if (!token.Gone()) Outcall(ocFinish, [&] { accepted = dialog->Execute(); });
        if (accepted && ConfigDialog->ResetIgnoreAllPressed()) IgnoreAllList.Clear();
        if (accepted && ConfigDialog->ResetChangeAllPressed()) {
            ChangeAllFrom.Clear();
            ChangeAllTo.Clear();
        }
    } catch (...) {
        error = std::current_exception();
    }
    // Whatever happened in the dialog (a refused write of the configuration included), the help file comes
    // back, the dialog goes and the dictionary set follows the configuration; then the error is raised.
    if (helpSwapped) Application->HelpFile = savedHelpFile;
    if (token.Gone()) {
        delete dialog;
        if (error) std::rethrow_exception(error);
        return;
    }
    delete ConfigDialog;
    ConfigDialog = nullptr;
    FInSetup = false;
    SetBusy(FBusy - 1);
    try {
        SyncDictionaries();
    } catch (...) {
        if (!error) error = std::current_exception();
    }
    if (error) std::rethrow_exception(error);
    if (Parser) {
        const TSpellOptions options = Configuration->Options;
        Parser->SetIgnoreHTML(options.Contains(soHTML));
        Parser->IgnoreInternet = options.Contains(soInternet);
        Parser->IgnoreQuoted = options.Contains(soQuoted);
        Parser->QuoteChars = QuoteCharacters;
    }
    NotifyListeners(0, nullptr);
}
