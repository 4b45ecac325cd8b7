/*
 * Gives the spell-check component its form-facing surface and the start and end of its life: the
 * name tables and property registration that the form reader and writer use, the watch link, the
 * constructor and destructor, and the property setters. Configuration is built only outside form
 * loading and design time, from Loaded, from a config setter, or through EnsureConfiguration. The
 * destructor tears down in a fixed order: liveness flag, watch, dialogs, a running check's parser,
 * and then the configuration and user dictionaries, whose write errors go to ReportWhileGoing
 * because no caller is left to receive them.
 */
#include "spelling/vlspell.h"

#include "platform/classes/FreeWatch.h"
#include "platform/forms/Edits.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "spelling/vlcfgfrm.h"

#include <cstdio>
#include <memory>

// Names against values, so that an enumerated property is stored as its identifier; each table is
// attached to its properties below through Idents.
const TIdentMap SelBehaviorIdents{
    {"sbNone", sbNone}, {"sbAvoid", sbAvoid},           {"sbAvoidUpDown", sbAvoidUpDown},
    {"sbMove", sbMove}, {"sbMoveUpDown", sbMoveUpDown},
};

const TIdentMap InitialPosIdents{
    {"ipScreenCenter", ipScreenCenter},
    {"ipUnderSelection", ipUnderSelection},
    {"ipAvoidControl", ipAvoidControl},
    {"ipUserDefined", ipUserDefined},
    {"ipIgnore", ipIgnore},
};

const TIdentMap EndMessageIdents{
    {"emNever", emNever},
    {"emAlways", emAlways},
    {"emExceptCancel", emExceptCancel},
    {"emNoDialog", emNoDialog},
};

// Serves both set properties, DefaultOptions and VisibleOptions, so any option added to
// TSpellOptions must be named here for either to store it.
const TIdentMap SpellOptionIdents{
    {"soUpcase", soUpcase},
    {"soNumbers", soNumbers},
    {"soHTML", soHTML},
    {"soInternet", soInternet},
    {"soQuoted", soQuoted},
    {"soAutoSuggest", soAutoSuggest},
    {"soPrimaryOnly", soPrimaryOnly},
    {"soRecheck", soRecheck},
    {"soRepeated", soRepeated},
    {"soDualCaps", soDualCaps},
    {"soUser1", soUser1},
    {"soUser2", soUser2},
    {"soUser3", soUser3},
    {"soUser4", soUser4},
};

// Properties with a setter are written through it, so while the form loads the Loading guard in
// each setter keeps them from rebuilding the configuration one property at a time.
VL_DEFINE_CLASS(TVelmicSpell, c) {
    c.Property("ImmediateChangeAll", &TVelmicSpell::ImmediateChangeAll);
    c.Property("ConfigInAppDir", &TVelmicSpell::ConfigInAppDir, &TVelmicSpell::SetConfigInAppDir);
    c.Property("ConfigFileName", &TVelmicSpell::ConfigFileName, &TVelmicSpell::SetConfigFileName);
    c.Property("ConfigKey", &TVelmicSpell::ConfigKey, &TVelmicSpell::SetConfigKey);
    c.Property("ConfigAvailable", &TVelmicSpell::ConfigAvailable, &TVelmicSpell::SetConfigAvailable);
    c.Property("AlwaysActive", &TVelmicSpell::AlwaysActive, &TVelmicSpell::SetAlwaysActive);
    c.Property("MaxSuggestions", &TVelmicSpell::MaxSuggestions, &TVelmicSpell::SetMaxSuggestions);
    c.Property("MaxUndo", &TVelmicSpell::MaxUndo, &TVelmicSpell::SetMaxUndo);
    c.Property("AutoSelectFirst", &TVelmicSpell::AutoSelectFirst);
    c.Property("SelectionBehavior", &TVelmicSpell::SelectionBehavior).Idents(SelBehaviorIdents);
    c.Property("InitialPosition", &TVelmicSpell::InitialPosition).Idents(InitialPosIdents);
    c.Property("WaitForCompletion", &TVelmicSpell::WaitForCompletion);
    c.Property("IgnorePrefix", &TVelmicSpell::IgnorePrefix);
    c.Property("IgnoreSuffix", &TVelmicSpell::IgnoreSuffix);
    c.Property("HelpEnabled", &TVelmicSpell::HelpEnabled);
    c.Property("HelpSeparate", &TVelmicSpell::HelpSeparate);
    c.Property("HelpFile", &TVelmicSpell::HelpFile);
    // These defaults equal the field initializers (100, 101, 102), so a value left unchanged is
    // not stored with the form.
    c.Property("HelpContextDialog", &TVelmicSpell::HelpContextDialog).Default(100);
    c.Property("HelpContextConfig1", &TVelmicSpell::HelpContextConfig1).Default(101);
    c.Property("HelpContextConfig2", &TVelmicSpell::HelpContextConfig2).Default(102);
    c.Property("BackgroundSuggestions", &TVelmicSpell::BackgroundSuggestions);
    c.Property("DialogHourGlass", &TVelmicSpell::DialogHourGlass);
    c.Property("DefaultMain", &TVelmicSpell::DefaultMain, &TVelmicSpell::SetDefaultMain);
    c.Property("DefaultUser", &TVelmicSpell::DefaultUser, &TVelmicSpell::SetDefaultUser);
    c.Property("DefaultOptions", &TVelmicSpell::DefaultOptions, &TVelmicSpell::SetDefaultOptions)
        .Idents(SpellOptionIdents);
    c.Property("VisibleOptions", &TVelmicSpell::VisibleOptions).Idents(SpellOptionIdents);
    c.Property("WordCountVisible", &TVelmicSpell::WordCountVisible);
    c.Property("QuoteCharacters", &TVelmicSpell::QuoteCharacters);
    c.Property("Languages", &TVelmicSpell::Languages);
    c.Property("LanguageIndex", &TVelmicSpell::LanguageIndex, &TVelmicSpell::SetLanguageIndex);
    c.Property("EndShowMessage", &TVelmicSpell::EndShowMessage).Idents(EndMessageIdents);
    c.Event("OnCreateDialog", &TVelmicSpell::OnCreateDialog);
    c.Event("OnFreeDialog", &TVelmicSpell::OnFreeDialog);
    c.Event("OnAfterCreate", &TVelmicSpell::OnAfterCreate);
    c.Event("OnMatchCase", &TVelmicSpell::OnMatchCase);
    c.Event("OnGetLowerCase", &TVelmicSpell::OnGetLowerCase);
    c.Event("OnGetUpperCase", &TVelmicSpell::OnGetUpperCase);
    c.Event("OnCheckComplete", &TVelmicSpell::OnCheckComplete);
    c.Event("OnCheckCanceled", &TVelmicSpell::OnCheckCanceled);
    c.Event("OnMisspelledWord", &TVelmicSpell::OnMisspelledWord);
    c.Event("OnDeactivate", &TVelmicSpell::OnDeactivate);
    c.Event("OnSetupCreate", &TVelmicSpell::OnSetupCreate);
    c.Event("OnPositionDialog", &TVelmicSpell::OnPositionDialog);
}

// Empty unless a test or tracer assigns it; Outcall checks it before each call.
std::function<void(TVelmicSpell&, TVelmicSpell::TOutcall)> TVelmicSpell::OutcallWatcher;

// Hears of the end of what the component watches. Its links are its own: dropping them never drops a link
// between the component and another that someone else asked for (an application control that holds the
// component and wants to hear of its end).
class TVelmicSpell::TWatch : public TFreeWatch {
public:
    // The lambda holds the component by reference; the destructor resets FWatch before anything
    // else, so no notice arrives through this link once teardown has begun.
    explicit TWatch(TVelmicSpell& Spell) : TFreeWatch([&Spell](TComponent* Gone) { Spell.Removed(Gone); }) {}
};

// Null once the destructor has reset FWatch.
TComponent* TVelmicSpell::WatchLink() const {
    return FWatch.get();
}

// Only the language table and the watch are made here; the configuration waits for Loaded or
// EnsureConfiguration.
TVelmicSpell::TVelmicSpell(TComponent* AOwner)
    : TComponent(AOwner), FLanguages(std::make_unique<TLanguages>()), FWatch(std::make_unique<TWatch>(*this)) {}

namespace {

// Tells the person about a failure found while the component goes: through the application's error handling
// from its message loop while the program runs, else (the program is ending, or the message is dropped
// unshown) in one line on the standard error. An empty message is no failure.
void ReportWhileGoing(const string& Message) {
    // The shared report prints in its destructor unless it was shown: when the program is ending,
    // the early return drops the last reference and prints at once; when the posted call never
    // runs, destroying the queued closure prints it instead.
    if (Message.empty()) return;
    struct TReport {
        string Text;
        bool Shown = false;
        ~TReport() {
            if (!Shown) std::fprintf(stderr, "%s\n", Text.c_str());
        }
    };
    auto report = std::make_shared<TReport>();
    report->Text = Message;
    if (Application->Terminated()) return;
    Application->PostCall([report] {
        report->Shown = true;
        Application->HandleException(Exception(report->Text));
    });
}

} // namespace

TVelmicSpell::~TVelmicSpell() {
    // Cleared first so that every TLifeToken reports Gone and Outcall's restore stops touching
    // members from here on.
    Life->Alive = false;
    // Nothing watched may reach a component half destroyed.
    FWatch.reset();
    // A configuration dialog in its modal run is freed by Setup once the run has returned, not from under it.
    if (ConfigDialog) {
        // Taken out of the owned components so the base destructor does not free it while its
        // modal run is still on the stack.
        RemoveComponent(ConfigDialog);
        ConfigDialog->Abandon();
        ConfigDialog = nullptr;
    }
    // A live menu without owner is ours to free when we go while it is up.
    FreeLivePopup();
    // Checking is cleared before the dialog is unhooked, so nothing reached from the unhook sees a
    // check still running.
    if (Checking) {
        Checking = false;
        UnhookDialogOnDestroy();
        // The parser's own code may be below on the stack (a write whose OnChange freed the component): it
        // goes when the last of the component's callers has returned.
        if (Parser) Parser->OnOthersChange = nullptr;
        // The parser moves into the shared TLife, which lives as long as any caller's copy of
        // Life, so parser frames still on the stack keep their object.
        Life->Kept = std::move(Parser);
        // Its next step after the write or listener call that freed us goes no further.
        if (Life->Kept) Life->Kept->Stop();
    }
    FLanguages.reset();
    // Release writes a modified configuration and hands back the error text; the reset follows
    // only after the write has been tried.
    if (Configuration) ReportWhileGoing(Configuration->Release());
    Configuration.reset();
    RemoveAllListeners();
    // For each user dictionary, Release writes it only when loaded, modified and not a plain word
    // list, then returns any error text, which is reported here.
    for (const auto& d : UserDictionaries) ReportWhileGoing(d->Release());
    UserDictionaries.clear();
    MainDictionaries.clear();
}

void TVelmicSpell::UnhookDialogOnDestroy() {
    // Guarded by DialogShown, so a second call does nothing.
    if (!DialogShown) return;
    DialogShown = false;
    if (DialogControl) DialogControl->ActionHandler = nullptr;
    // A supplied form outlives the component, so its events and its mediator's controls must no
    // longer call into it.
    if (Dialog && Dialog != OwnDialog) {
        Dialog->OnCloseQuery = nullptr;
        Dialog->OnActivate = nullptr;
        Dialog->OnDeactivate = nullptr;
        if (DialogControl && DialogControl->Suggestions) {
            DialogControl->Suggestions->OnClick = nullptr;
            DialogControl->Suggestions->OnDblClick = nullptr;
        }
        if (DialogControl && DialogControl->WordEdit) DialogControl->WordEdit->OnChange = nullptr;
    }
    // A supplied form goes back to the application through OnFreeDialog as an ocFinal outcall,
    // which never unwinds after the handler returns; otherwise only the component's own form is
    // deleted.
    if (OnFreeDialog && Dialog != OwnDialog) {
        TForm* form = Dialog;
        Outcall(ocFinal, [&] { OnFreeDialog(this, form); });
    } else
        delete OwnDialog;
    // Puts back the application's help file that was swapped out when the dialog was shown.
    if (HelpEnabled && HelpSeparate) Application->HelpFile = SavedHelpFile;
    Dialog = nullptr;
    OwnDialog = nullptr;
    DialogControl = nullptr;
}

// Setters skip InitConfiguration while loading, so after the stream is read the configuration is
// built once, from all of its properties together.
void TVelmicSpell::Loaded() {
    TComponent::Loaded();
    InitConfiguration();
}

void TVelmicSpell::InitConfiguration() {
    if (Designing()) return;
    // With ConfigInAppDir on and the default name, the path is ProgramFolder() followed by
    // "VELMIC.CFG"; with it off, the name is used as it stands.
    const string path = FConfigInAppDir ? ProgramFolder() + FConfigFileName : FConfigFileName;
    if (Configuration) {
        // Written here rather than by the destructor, so that a refused write reaches the caller.
        if (Configuration->Loaded && Configuration->Modified) Configuration->Save();
        Configuration.reset();
    }
    try {
        Configuration =
            std::make_unique<TConfiguration>(path, FConfigKey, FDefaultMain, FDefaultUser, FDefaultOptions);
    } catch (...) {
        Configuration =
            std::make_unique<TConfiguration>("", FConfigKey, FDefaultMain, FDefaultUser, FDefaultOptions);
        throw;
    }
    // Affixes, then the dictionary set, then opening the dictionaries, then clearing Ignore All
    // and Change All, because the lookups of the new set replace those of the old.
    ParseAffixes();
    SyncDictionaries();
    if (FAlwaysActive) OpenDictionaries();
    ResetIgnoreAndChangeAll();
}

void TVelmicSpell::EnsureConfiguration() {
    if (!Configuration) InitConfiguration();
}

string TVelmicSpell::GetString(Integer Index) const {
    const auto& modules = FLanguages->Modules;
    // For example, with one module and LanguageIndex 1, EListError(1) is thrown before any string
    // is read.
    if (FLanguageIndex < 0 || FLanguageIndex >= static_cast<Integer>(modules.size()))
        throw EListError(FLanguageIndex);
    return modules[static_cast<size_t>(FLanguageIndex)]->Strings.Get(Index);
}

// ---- property setters ----

void TVelmicSpell::SetAlwaysActive(bool Value) {
    FAlwaysActive = Value;
    // While loading only the flag is kept; InitConfiguration opens the dictionaries later when it
    // is set.
    if (Loading()) return;
    if (DictionariesOpen && !Value)
        CloseDictionaries();
    else if (!DictionariesOpen && Value)
        OpenDictionaries();
}

void TVelmicSpell::SetConfigKey(const string& Value) {
    FConfigKey = Value;
    if (!Loading()) InitConfiguration();
}

void TVelmicSpell::SetConfigFileName(const string& Value) {
    // Assigning the current name does nothing; a different one rebuilds the configuration from the
    // new file.
    if (Value == FConfigFileName) return;
    FConfigFileName = Value;
    if (!Loading()) InitConfiguration();
}

void TVelmicSpell::SetConfigInAppDir(bool Value) {
    if (Value == FConfigInAppDir) return;
    FConfigInAppDir = Value;
    if (!Loading()) InitConfiguration();
}

void TVelmicSpell::SetConfigAvailable(bool Value) {
    FConfigAvailable = Value;
    // Only a dialog that is on screen is updated at once.
    if (DialogShown && DialogControl) Enable(ciOptions, Value);
}

void TVelmicSpell::SetMaxSuggestions(Integer Value) {
    FMaxSuggestions = Value;
    if (Loading()) return;
    // Pushed to each main dictionary already in the set; outside loading only.
    for (auto& d : MainDictionaries) d->MaxSuggestions = Value;
}

void TVelmicSpell::SetMaxUndo(Integer Value) {
    FMaxUndo = Value;
    // Reaches a running check's parser even while loading.
    if (Parser) Parser->MaxUndo = Value;
}

void TVelmicSpell::SetDefaultMain(const string& Value) {
    FDefaultMain = Value;
    // Forwarded to the live configuration so its defaults follow the property without a rebuild.
    if (!Loading() && Configuration) Configuration->DefaultMain = Value;
}

void TVelmicSpell::SetDefaultUser(const string& Value) {
    FDefaultUser = Value;
    if (!Loading() && Configuration) Configuration->DefaultUser = Value;
}

void TVelmicSpell::SetDefaultOptions(TSpellOptions Value) {
    FDefaultOptions = Value;
    if (!Loading() && Configuration) Configuration->DefaultOptions = Value;
}

void TVelmicSpell::SetLanguageIndex(Integer Value) {
    // An index outside the modules is ignored: with two modules, 2 leaves the previous index in
    // place.
    if (Value >= 0 && Value < static_cast<Integer>(FLanguages->Modules.size())) FLanguageIndex = Value;
}
