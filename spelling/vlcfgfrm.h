// The configuration dialog of the spell-check component: a modal form with a Dictionaries page and an Options
// page that edit a working copy of the component's configuration. The copy goes back to the component, and to
// the configuration file, only when the person leaves with OK.
#pragma once

#include "platform/forms/Buttons.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "spelling/vlConfig.h"
#include "spelling/vlLang.h"

#include <memory>

class TDictSheet;
class TSpellOptionsSheet;

class TConfigDialog : public TForm {
    VL_CLASS(TConfigDialog, TForm)
public:
    // Reads the form resource TCONFIGDIALOG, copies Config into the working copy and makes the three buttons
    // and the page control. Config stays the caller's and must outlive the dialog.
    TConfigDialog(TComponent* AOwner, TConfiguration* Config);
    // Frees the pages, buttons and page control, then the working copy without writing it.
    ~TConfigDialog() override;

    // Makes both pages on the working copy and gives the dialog its first size. Visible: the options the
    // Options page shows; the lists (any may be null) are the component's Ignore All words and its parallel
    // Change All misspellings and replacements, for the two reset buttons.
    virtual void BuildSheets(TSpellOptions Visible, TStrings* IgnoreAll, TStrings* ChangeAllFrom,
                             TStrings* ChangeAllTo);
    // Every caption from Module's strings; buttons, page control and dialog widen to fit them. Module stays
    // the caller's and must outlive the dialog.
    virtual void ApplyLanguage(TLanguageModule* Module);
    // The modal run. On OK the working copy goes back into the caller's configuration, which is written to
    // its file at once when it is modified and loaded: a refused write raises here (EIniFileException), with
    // the caller's configuration holding the edits and still marked modified. True exactly when OK ended it.
    virtual bool Execute();
    // The caller is going away: the modal run ends as cancelled without the close question, and nothing the
    // caller lent (its configuration, its lists, its language module) is touched again.
    void Abandon();

    // Whether the person pressed Reset Ignore All / Reset Change All. The page only records the wish; the
    // component empties its lists when Execute answered True.
    bool ResetIgnoreAllPressed() const;
    bool ResetChangeAllPressed() const;

    // OnCloseQuery: leaving a modified working copy other than by OK asks first.
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    // The Help button: the help context of the page in front.
    void HelpClick(TObject* Sender);

    TBitBtn* OKButton = nullptr;
    TBitBtn* CancelButton = nullptr;
    TButton* HelpButton = nullptr;
    TPageControl* PageControl = nullptr;
    TConfiguration* CallerConfig = nullptr;
    std::unique_ptr<TConfiguration> Working;
    TDictSheet* DictSheet = nullptr;
    TSpellOptionsSheet* OptionsSheet = nullptr;
    TLanguageModule* LanguageModule = nullptr;
    Integer DictHelpContext = 0;
    Integer OptionsHelpContext = 0;

private:
    // OK, Cancel and Help in a column right of the page control, ButtonWidth wide.
    void PlaceButtons(Integer ButtonWidth);
};
