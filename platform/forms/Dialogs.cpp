/*
 * Registers the published properties of the file dialogs and runs them. Execute copies the
 * dialog's fields into one modal request, fires OnShow, and asks the application for an answer.
 * Each answer goes through Accept, which turns it into a full file name or refuses it. A refused
 * answer sends the same request again; a cancel or a name that passes ends the loop. On success
 * FileName and Files receive the name, and OnClose fires in either case.
 */
#include "platform/forms/Dialogs.h"

#include "platform/forms/Forms.h"

// Maps each option name to its enum value, so the Options property can be read and written as a
// set of names.
const TIdentMap OpenOptionIdents{{"ofReadOnly", ofReadOnly},
                                 {"ofOverwritePrompt", ofOverwritePrompt},
                                 {"ofHideReadOnly", ofHideReadOnly},
                                 {"ofNoChangeDir", ofNoChangeDir},
                                 {"ofShowHelp", ofShowHelp},
                                 {"ofNoValidate", ofNoValidate},
                                 {"ofAllowMultiSelect", ofAllowMultiSelect},
                                 {"ofExtensionDifferent", ofExtensionDifferent},
                                 {"ofPathMustExist", ofPathMustExist},
                                 {"ofFileMustExist", ofFileMustExist},
                                 {"ofCreatePrompt", ofCreatePrompt},
                                 {"ofShareAware", ofShareAware},
                                 {"ofNoReadOnlyReturn", ofNoReadOnlyReturn},
                                 {"ofNoTestFileCreate", ofNoTestFileCreate},
                                 {"ofNoNetworkButton", ofNoNetworkButton},
                                 {"ofNoLongNames", ofNoLongNames},
                                 {"ofOldStyleDialog", ofOldStyleDialog},
                                 {"ofNoDereferenceLinks", ofNoDereferenceLinks},
                                 {"ofEnableIncludeNotify", ofEnableIncludeNotify},
                                 {"ofEnableSizing", ofEnableSizing}};

VL_DEFINE_CLASS(TCommonDialog, c) {
    c.Property("HelpContext", &TCommonDialog::HelpContext).Default(0);
    c.Property("Ctl3D", &TCommonDialog::Ctl3D).Default(true);
    c.Event("OnShow", &TCommonDialog::OnShow);
    c.Event("OnClose", &TCommonDialog::OnClose);
}

TCommonDialog::TCommonDialog(TComponent* AOwner) : TComponent(AOwner) {}

VL_DEFINE_CLASS(TOpenDialog, c) {
    c.Property("DefaultExt", &TOpenDialog::DefaultExt);
    c.Property("FileName", &TOpenDialog::FileName);
    c.Property("Filter", &TOpenDialog::Filter);
    c.Property("FilterIndex", &TOpenDialog::FilterIndex).Default(1);
    c.Property("InitialDir", &TOpenDialog::InitialDir);
    // This default is the same set the header's member initializer gives Options.
    c.Property("Options", &TOpenDialog::Options)
        .Idents(OpenOptionIdents)
        .Default(TOpenOptions{ofHideReadOnly, ofEnableSizing});
    c.Property("Title", &TOpenDialog::Title);
}

// FFiles is created here, so Files() never returns null.
TOpenDialog::TOpenDialog(TComponent* AOwner)
    : TCommonDialog(AOwner), FFiles(std::make_unique<TStringList>()) {}

TOpenDialog::~TOpenDialog() = default;

// Example: Answer "notes", InitialDir "/home/a", DefaultExt "txt" gives "/home/a/notes", then
// "/home/a/notes.txt" after expansion, and then the existence checks the options ask for.
string TOpenDialog::Accept(const string& Answer) const {
    if (Answer.empty()) return string();
    string name = Answer;
    // A name without folder lies in the folder the dialog opened in.
    if (name[0] != PathDelim && !InitialDir.empty()) name = IncludeTrailingPathDelimiter(InitialDir) + name;
    name = ExpandFileName(name);
    // The extension is added only when the name has none and the file part is not empty.
    if (!DefaultExt.empty() && ExtractFileExt(name).empty() && !ExtractFileName(name).empty())
        name += "." + DefaultExt;
    // An answer that names only a folder, so that its file part is empty, is refused.
    if (ExtractFileName(name).empty()) return string();
    const bool mustExist = Options.Contains(ofFileMustExist);
    // ofFileMustExist implies the folder check too.
    if ((Options.Contains(ofPathMustExist) || mustExist) && !DirectoryExists(ExtractFilePath(name)))
        return string();
    if (mustExist && !FileExists(name)) return string();
    // A file that exists goes through ResolveFileName; a new name is returned as it was expanded.
    return FileExists(name) ? ResolveFileName(name) : name;
}

bool TOpenDialog::Execute() {
    TModalRequest request;
    request.Kind = RequestKind();
    request.Source = this;
    request.Caption = Title.empty() ? DefaultTitle() : Title;
    request.FileName = FileName;
    request.InitialDir = InitialDir;
    request.Filter = Filter;
    request.DefaultExt = DefaultExt;
    request.Options = Options.Bits();
    request.HelpContext = HelpContext;
    // OnShow fires once, before the first request, not again on each repeat.
    if (OnShow) OnShow(this);
    string chosen;
    bool ok = false;
    // The real dialog refuses a name that breaks its options and stays open; so the request is asked again.
    for (;;) {
        const TModalAnswer answer = ApplicationInstance().RunModalRequest(request);
        // Any result other than mrOk ends the loop with ok false, so FileName keeps its old value.
        if (answer.Result != mrOk) break;
        chosen = Accept(answer.Text);
        if (!chosen.empty()) {
            ok = true;
            break;
        }
    }
    if (ok) {
        FileName = chosen;
        // Files always holds exactly the one chosen name.
        FFiles->Clear();
        FFiles->Add(chosen);
    }
    // OnClose fires whether the dialog was cancelled or not.
    if (OnClose) OnClose(this);
    return ok;
}

// TSaveDialog adds no properties of its own; it differs only in request kind and default title.
VL_DEFINE_CLASS(TSaveDialog, c) {
    (void)c;
}

TSaveDialog::TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner) {}
