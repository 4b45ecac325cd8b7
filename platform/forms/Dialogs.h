// The file dialogs: a modal request for a file name to open or to save under. The backend asks the person
// (the headless backend takes the answer from the test script; an unanswered request fails the test); the
// dialog then applies what the real dialog would: a name without folder lies in InitialDir, a name without
// extension gets DefaultExt, and with ofPathMustExist / ofFileMustExist a name whose folder / file is missing
// is refused and asked for again.
#pragma once

#include "platform/classes/Filer.h"
#include "platform/forms/Backend.h"
#include "platform/forms/Controls.h"

#include <memory>

enum TOpenOption {
    ofReadOnly,
    ofOverwritePrompt,
    ofHideReadOnly,
    ofNoChangeDir,
    ofShowHelp,
    ofNoValidate,
    ofAllowMultiSelect,
    ofExtensionDifferent,
    ofPathMustExist,
    ofFileMustExist,
    ofCreatePrompt,
    ofShareAware,
    ofNoReadOnlyReturn,
    ofNoTestFileCreate,
    ofNoNetworkButton,
    ofNoLongNames,
    ofOldStyleDialog,
    ofNoDereferenceLinks,
    ofEnableIncludeNotify,
    ofEnableSizing,
};
using TOpenOptions = TSet<TOpenOption>;
extern const TIdentMap OpenOptionIdents;

class TCommonDialog : public TComponent {
    VL_CLASS(TCommonDialog, TComponent)
public:
    explicit TCommonDialog(TComponent* AOwner);
    Integer HelpContext = 0;
    bool Ctl3D = true;
    TNotifyEvent OnShow;
    TNotifyEvent OnClose;
    virtual bool Execute() = 0;
};

class TOpenDialog : public TCommonDialog {
    VL_CLASS(TOpenDialog, TCommonDialog)
public:
    explicit TOpenDialog(TComponent* AOwner);
    ~TOpenDialog() override;

    string DefaultExt; // without the dot ("dct")
    string FileName;   // the initial name; after Execute returned true, the chosen file with its full path
    string Filter;     // "description|mask;mask|description|mask"
    Integer FilterIndex = 1;
    string InitialDir;
    string Title; // empty: "Open" or "Save As"
    TOpenOptions Options{ofHideReadOnly, ofEnableSizing};
    TStrings* Files() const { return FFiles.get(); }

    // Shows the dialog modally; true when the person chose a file (FileName and Files hold it), false when
    // the dialog was cancelled (FileName unchanged).
    bool Execute() override;

protected:
    virtual TModalRequestKind RequestKind() const { return mkOpenDialog; }
    virtual string DefaultTitle() const { return "Open"; }

private:
    // The full name an answer stands for, or "" when the dialog would refuse it.
    string Accept(const string& Answer) const;
    std::unique_ptr<TStringList> FFiles;
};

class TSaveDialog : public TOpenDialog {
    VL_CLASS(TSaveDialog, TOpenDialog)
public:
    explicit TSaveDialog(TComponent* AOwner);

protected:
    TModalRequestKind RequestKind() const override { return mkSaveDialog; }
    string DefaultTitle() const override { return "Save As"; }
};
