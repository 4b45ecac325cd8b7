// The spell-check component an application places on a form: its published properties and events, the
// configuration it reads when loaded, the main and user dictionaries that follow that configuration, the word
// tests of the check, and the suggestions (the dictionaries' own and the background near-miss generator).
#pragma once

#include "platform/classes/Component.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/System.h"
#include "spelling/vlConfig.h"
#include "spelling/vlLang.h"
#include "spelling/vlTrie.h"
#include "spelling/vlctrl.h"
#include "spelling/vlparse.h"
#include "spelling/vlspdict.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TConfigDialog;
class TCustomEdit;
class TCustomMemo;
class TCustomRichEdit;
class TMenuItem;
class TPopupMenu;

// How the spelling dialog keeps clear of the selected word.
enum TSelBehavior : Byte { sbNone, sbAvoid, sbAvoidUpDown, sbMove, sbMoveUpDown };
// Where the spelling dialog is first placed in a check.
enum TInitialPos : Byte { ipScreenCenter, ipUnderSelection, ipAvoidControl, ipUserDefined, ipIgnore };
// When the completion message is shown.
enum TEndMessage : Byte { emNever, emAlways, emExceptCancel, emNoDialog };

// Names of the enumerations and of the checking options, for the form reader and writer.
extern const TIdentMap SelBehaviorIdents;
extern const TIdentMap InitialPosIdents;
extern const TIdentMap EndMessageIdents;
extern const TIdentMap SpellOptionIdents;

// The handler may supply or replace the form.
using TDialogEvent = std::function<void(TObject* Sender, TForm*& F)>;
// Match is the text to adjust (it comes in holding the text itself); Original is the word as found.
using TCaseEvent = std::function<void(TObject* Sender, string& Match, const string& Original)>;
// Code 0 after the configuration dialog (Data nil), 1 an action recorded, 2 an action undone (Data the
// record, valid during the call only).
using TSpellNotifyEvent = std::function<void(TObject* Sender, Integer Code, TUndo* Data)>;

// A live-menu item without owner; NewLiveMenuSeparator's caption is "-".
TMenuItem* NewLiveMenuItem(const string& Caption, bool Enabled, Integer Tag, const TNotifyEvent& OnClick);
TMenuItem* NewLiveMenuSeparator();

class TVelmicSpell : public TComponent {
    VL_CLASS(TVelmicSpell, TComponent)
public:
    explicit TVelmicSpell(TComponent* AOwner);
    // Ends a running check silently and lets go of its dialog before anything else is torn down; then the
    // configuration and the user dictionaries write themselves when modified (a failed write cannot be
    // reported from a destructor: callers that must know close the dictionaries first).
    ~TVelmicSpell() override;

    void Loaded() override;

    // ---- published properties (stored with the form in this order) ----
    bool ImmediateChangeAll = false;
    bool ConfigInAppDir() const { return FConfigInAppDir; }
    void SetConfigInAppDir(bool Value);
    const string& ConfigFileName() const { return FConfigFileName; }
    void SetConfigFileName(const string& Value);
    const string& ConfigKey() const { return FConfigKey; }
    void SetConfigKey(const string& Value);
    bool ConfigAvailable() const { return FConfigAvailable; }
    void SetConfigAvailable(bool Value);
    bool AlwaysActive() const { return FAlwaysActive; }
    void SetAlwaysActive(bool Value);
    Integer MaxSuggestions() const { return FMaxSuggestions; }
    void SetMaxSuggestions(Integer Value);
    Integer MaxUndo() const { return FMaxUndo; }
    void SetMaxUndo(Integer Value);
    bool AutoSelectFirst = false;
    TSelBehavior SelectionBehavior = sbAvoid;
    TInitialPos InitialPosition = ipAvoidControl;
    bool WaitForCompletion = true;
    string IgnorePrefix = "'";
    string IgnoreSuffix = "';'s";
    bool HelpEnabled = true;
    bool HelpSeparate = true;
    string HelpFile = "vlspell.hlp";
    Integer HelpContextDialog = 100;
    Integer HelpContextConfig1 = 101;
    Integer HelpContextConfig2 = 102;
    bool BackgroundSuggestions = true;
    bool DialogHourGlass = false;
    const string& DefaultMain() const { return FDefaultMain; }
    void SetDefaultMain(const string& Value);
    const string& DefaultUser() const { return FDefaultUser; }
    void SetDefaultUser(const string& Value);
    TSpellOptions DefaultOptions() const { return FDefaultOptions; }
    void SetDefaultOptions(TSpellOptions Value);
    TSpellOptions VisibleOptions{soUpcase, soNumbers, soHTML, soInternet, soRecheck};
    bool WordCountVisible = true;
    string QuoteCharacters;
    TLanguages* Languages() const { return FLanguages.get(); }
    Integer LanguageIndex() const { return FLanguageIndex; }
    void SetLanguageIndex(Integer Value);
    TEndMessage EndShowMessage = emExceptCancel;

    TDialogEvent OnCreateDialog;
    TDialogEvent OnFreeDialog;
    TDialogEvent OnAfterCreate;
    TCaseEvent OnMatchCase;
    TCaseEvent OnGetLowerCase;
    TCaseEvent OnGetUpperCase;
    TNotifyEvent OnCheckComplete;
    TNotifyEvent OnCheckCanceled;
    TNotifyEvent OnMisspelledWord;
    TNotifyEvent OnDeactivate;
    TDialogEvent OnSetupCreate;
    TDialogEvent OnPositionDialog;

    // ---- configuration ----

    // Builds the configuration from its file and everything that hangs off it: the affixes, the dictionary
    // set and the lookups; forgets Ignore All and Change All. When the new configuration cannot be read the
    // component keeps an empty one without a file, and the error propagates.
    virtual void InitConfiguration();
    // Runs InitConfiguration unless a configuration exists already, so that a component made in code works
    // like one read from a form.
    void EnsureConfiguration();
    // The user-interface string Index of the language module in use; EListError outside the strings or the
    // modules.
    string GetString(Integer Index) const;
    // The configuration dialog, modal. The dictionary set follows the result, OK or Cancel; a refused write
    // of the configuration propagates after the dialog has been freed and the set synchronised.
    void Setup();

    // ---- dictionary set ----

    void SyncDictionaries();
    void RebuildLookups();
    virtual void OpenDictionaries();
    // Not while a check runs (the check closes them when it ends) nor while AlwaysActive is set.
    virtual void CloseDictionaries();
    void ResetIgnoreAndChangeAll();
    void SetDictionariesOpen(bool Value);

    // ---- word tests ----

    void ParseAffixes();
    string StripAffixes(const string& Word) const;
    bool IsKnownWord(const string& Word);
    // Empty when the word has no auto-correct or Change All replacement.
    string GetAutoReplacement(const string& Word);
    string GetLowerCase(const string& Word);
    string GetUpperCase(const string& Word);
    static bool IsNumber(const string& Word);
    static bool HasDigit(const string& Word);
    // The single-word test of editors that check as the user types; no dialog, no counting, no replacement.
    // Without a configuration the word is not OK.
    void CheckWord(const string& Word, bool& OK);
    // Auto-correct pairs only; Replacement is left alone when there is none.
    bool FindAutoCorrect(const string& Word, string& Replacement);

    // ---- list updates ----

    void AddIgnoreAll(const string& Word);
    void AddToUserDictionary(const string& Word);
    void AddAutoCorrect(const string& Word, const string& Replacement);
    void AddChangeAll(const string& Word, const string& Replacement);
    // Take back the latest Ignore All or Change All of exactly this word, from the list and the lookup alike.
    // Answer whether there was one.
    bool RemoveIgnoreAll(const string& Word);
    bool RemoveChangeAll(const string& Word);

    // ---- suggestions ----

    // Raises letters of Match to capitals where Original has them (ASCII letters only).
    static void MatchCase(string& Match, const string& Original);
    // Case-matches the entries without capitals (through OnMatchCase when assigned) and sorts the list anew.
    void MatchCaseList(TStringList& List, const string& Original);
    // The main dictionaries' suggestions (only the first one's with soPrimaryOnly).
    void Suggest(const string& Word, TStrings& List);
    string SuggestionAlphabet() const;
    // Adds to List the known words one or two edits away from Word while the application keeps processing
    // messages; Full adds the one-edit strategies that the dictionaries' own suggestions otherwise cover.
    void GenerateNearMisses(const string& Word, TStrings& List, bool Full);
    // The near-miss run for the dialog: caption, mediator events, and afterwards the dialog action pressed
    // during the run (the last one).
    void BackgroundSuggest(const string& Word, TStrings& List, bool Full);
    // Lets the application's messages run while the component waits for the person, as the near-miss run
    // does between its steps.
    void Pump();

    // ---- the spelling dialog's action entry ----
    void DoAction(TObject* Sender, Integer Code);

    // ---- the check ----
    // Each entry point walks its text to the end, stopping at every word that needs the person. A request
    // while a check runs is refused; a parser handed in with it is freed. With WaitForCompletion the call
    // returns when the check has ended; otherwise at the first stop.

    // The parser is picked by the control's class (rich edit, memo, edit); other controls are not checked.
    virtual void CheckControl(TControl* Control);
    virtual void CheckControlFromCursor(TControl* Control);
    virtual void CheckControlSelection(TControl* Control);
    // The check takes the parser over; without one, as the CheckControl family with Control.
    virtual void CheckWithParser(std::unique_ptr<TParser> Parser, TControl* Control);
    virtual void CheckWithParserFromCursor(std::unique_ptr<TParser> Parser, TControl* Control);
    virtual void CheckWithParserSelection(std::unique_ptr<TParser> Parser, TControl* Control);
    // Every control among Component and the components it owns, depth first, each in a check of its own;
    // the dictionaries stay open between them.
    virtual void CheckComponents(TComponent* Component);
    // A null-terminated buffer of Capacity bytes (terminator included), changed in place; zero-based range.
    virtual void CheckBuffer(char* Buffer, Integer Capacity);
    virtual void CheckBufferRange(char* Buffer, Integer Capacity, Integer StartPos, Integer EndPos);
    // The string is changed in place; with WaitForCompletion off it must outlive the check. One-based range.
    virtual void CheckString(string& S);
    virtual void CheckStringRange(string& S, Integer StartPos, Integer EndPos);
    virtual void CheckLineEdit(TCustomEdit* Edit);
    virtual void CheckLineEditRange(TCustomEdit* Edit, Integer StartPos, Integer EndPos);
    virtual void CheckMemo(TCustomMemo* Memo);
    virtual void CheckMemoRange(TCustomMemo* Memo, Integer StartPos, Integer EndPos);
    virtual void CheckRichEdit(TCustomRichEdit* RichEdit);
    virtual void CheckRichEditRange(TCustomRichEdit* RichEdit, Integer StartPos, Integer EndPos);
    virtual void CheckWinAPIEditor(TWinControl* Control);

    // CheckControl for Component and, depth first, for every component it owns.
    void CheckComponentTree(TComponent* Component);
    // Options, word characters, undo depth and notifications of the component, for a check's parser or for
    // an editor's own walker.
    void PrepareParser(TParser& Parser);
    // Walks on until a word needs the person (the dialog is filled and shown) or the text ends.
    void ContinueCheck();
    void FinishCheck(bool Canceled);

    // ---- the spelling dialog ----
    void CreateDialog();
    void FreeDialog();
    // Empties the replacement edit and disables the actions on a word.
    void ResetDialog();
    void SuggestionClick(TObject* Sender);
    void SuggestionDblClick(TObject* Sender);
    void WordEditChange(TObject* Sender);
    void DialogCloseQuery(TObject* Sender, bool& CanClose);
    void DialogDeactivate(TObject* Sender);
    void DialogActivate(TObject* Sender);

    // ---- placement of the spelling dialog ----
    // Moves the dialog to X, Y, pulled back into the screen (W and H: its size).
    void PlaceDialog(Integer X, Integer Y, Integer W, Integer H);
    // A corner of the word's rectangle lies in the dialog.
    bool DialogCoversWord();
    // At every stop after the first: off the word as SelectionBehavior asks.
    void AvoidSelection();
    // The first stop of a check: as InitialPosition asks.
    void PositionDialog();

    // ---- listeners ----
    void AddListener(TComponent* Component, const TSpellNotifyEvent& Method);
    void RemoveListener(TComponent* Component);
    void RemoveAllListeners();
    virtual void NotifyListeners(Integer Code, TUndo* Data);
    virtual void ParserAction(TParser* Sender, void* Source, Byte Kind, TUndo* Undo);
    virtual void ParserUndo(TParser* Sender, void* Source, Byte Kind, TUndo* Undo);

    // ---- live checking ----
    // The popup menu of suggestions and actions for Word at the screen point (X, Y), owned by Owner while it
    // is up. Flags: 64 Ignore, 32 Ignore All, 16 Add, 8 Change All, 4 Auto Correct, 2 Spelling...
    // Records the chosen action and answers 0 nothing chosen, 1 Spelling..., 2 Auto Correct, 3 Change All,
    // 4 Add, 5 Ignore All, 6 Ignore, 7 a suggestion; for 7, 3 and 2 Word becomes the suggestion, cut to 255
    // characters and to Capacity.
    Byte LiveMenu(TComponent* Owner, Byte Flags, Integer X, Integer Y, string& Word, Integer Capacity = 255);
    // The click of every choosable live-menu item.
    void LiveMenuClick(TObject* Sender);

    // What a caller keeps across a place where the component may go away under it: a place that lets messages
    // run (the wait loop, the walk's message processing, the background run, the live menu, modal dialogs and
    // message boxes) or an event handler of the application. Gone: the component has been freed, and nothing
    // of it may be touched any more. Ended: gone, or the check that was running when the token was taken has
    // ended (or, if none ran, one has begun).
    struct TLife;
    class TLifeToken {
    public:
        explicit TLifeToken(const TVelmicSpell& Spell)
            : FLife(Spell.Life), FSpell(Spell), FCheck(Spell.RunningCheck()) {}
        bool Gone() const;
        bool Ended() const { return Gone() || FSpell.RunningCheck() != FCheck; }

    private:
        std::shared_ptr<TLife> FLife;
        const TVelmicSpell& FSpell;
        Integer FCheck;
    };

    // The kinds of call out of the component: into the application's code (its handlers, a supplied
    // dialog's events, listeners), a write into the checked text (the control's OnChange runs), a modal
    // dialog or message box, the component's own message processing while it waits for the person (the
    // walk's and the background run's), the wait loop of a start, the end of a check, and the destructor.
    enum TOutcall : Byte { ocHandler, ocWrite, ocModal, ocPump, ocWait, ocFinish, ocFinal };
    // Told of every call out once the called code has returned, as if it were that code: for tracing, and
    // for tests that free things there. Not for applications.
    static std::function<void(TVelmicSpell& Spell, TOutcall Kind)> OutcallWatcher;
    // Calls out of the component in progress: any handler of the component, its dialogs or its parsers runs
    // with this above 0.
    Integer Outcalls() const { return FOutcalls; }

    // ---- state ----    // ---- state ----
    bool DictionariesOpen = false;
    std::unique_ptr<TConfiguration> Configuration;
    TStringList IgnoreAllList;
    TStringList ChangeAllFrom;
    TStringList ChangeAllTo;
    std::vector<std::unique_ptr<TDictionary>> MainDictionaries;
    std::vector<std::unique_ptr<TUserDictionary>> UserDictionaries;
    TUserDictionary* AddDictionary = nullptr; // one of UserDictionaries
    Integer WordCount = 0;
    bool Checking = false;
    bool RepeatedWord = false;
    bool ListClicked = false;
    bool DialogPlaced = false;
    std::unique_ptr<TParser> Parser;
    TConfigDialog* ConfigDialog = nullptr; // owned as a component while Setup runs
    bool DialogShown = false;
    TForm* Dialog = nullptr;
    TForm* OwnDialog = nullptr; // owned as a component
    TDialogControl* DialogControl = nullptr;
    bool Suggesting = false;
    bool SuggestAbort = false;
    Integer PendingAction = 0;
    TStringList PrefixList;
    TStringList SuffixList;
    string SavedHelpFile;
    string CurrentWord;
    std::vector<TComponent*> Listeners;
    std::vector<std::unique_ptr<TSpellNotifyEvent>> ListenerMethods; // parallel to Listeners
    TPopupMenu* LivePopup = nullptr;
    Integer LiveChoice = 0;
    string LiveChoiceText;
    TTrieLookupList AutoReplace;
    TTrieStringList AcceptedWords;
    TTrieLookupList AutoCorrectLookup;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

    bool Designing() const { return ComponentState().Contains(csDesigning); }
    bool Loading() const { return ComponentState().Contains(csLoading) || Designing(); }

public:
    // What outlives the component while any of its callers is still on the stack.
    struct TLife {
        bool Alive = true;
        // Entries of the component on the stack since the application's code was last called: an unwinding
        // goes to the outermost of them.
        Integer Entries = 0;
        // The parser the component had when it went: parser code may still be on the stack below.
        std::unique_ptr<TParser> Kept;
    };

protected:
    std::shared_ptr<TLife> Life = std::make_shared<TLife>();

    // Thrown by Outcall to unwind the component's frames, without touching anything of it, to its outermost
    // entry: the component went away, or the check running at the call was lost or has ended.
    struct TUnwind {};
    // The one way out of the component into code that may free it or let the person act (see TOutcall).
    // Afterwards the component must still live and, during a check (but for ocWait, ocFinish and ocFinal),
    // the check must still run and not be lost; otherwise TUnwind, when an entry is there to catch it.
    template <class F> void Outcall(TOutcall Kind, F&& Code);
    // Runs the body of a method the application or the platform calls: an unwinding stops at the outermost
    // entry. Returns whether the component still lives.
    template <class F> bool Entry(F&& Body);

private:
    // The not-found message of a main dictionary that did not open.
    void ReportMissingDictionary(const TDictionary& Dictionary);
    // CheckWord's tests, within its entry.
    void TestWord(const string& Word, bool& OK);
    void UnhookDialogOnDestroy();
    void FreeLivePopup();
    Byte ShowLiveMenu(TComponent* Owner, Byte Flags, Integer X, Integer Y, string& Word, Integer Capacity);

    bool FAlwaysActive = false;
    bool FConfigInAppDir = true;
    string FConfigKey = "velmic";
    string FConfigFileName = "VELMIC.CFG";
    bool FConfigAvailable = true;
    Integer FMaxSuggestions = 50;
    Integer FMaxUndo = 20;
    string FDefaultMain = "english.dct";
    string FDefaultUser = "default.udt";
    TSpellOptions FDefaultOptions{soInternet, soAutoSuggest, soPrimaryOnly, soRecheck, soRepeated};
    std::unique_ptr<TLanguages> FLanguages;
    Integer FLanguageIndex = 0;
    bool FAsking = false; // the no-main-dictionary question is on screen

    // ---- the check ----
    enum TCheckMode { cmWholeText, cmFromCursor, cmToSelectionEnd };
    void StartControlCheck(std::unique_ptr<TParser> NewParser, TControl* Control, TCheckMode Mode);
    void StartCheck(Integer Kind, void* Source, Integer Capacity = -1);
    void StartRangeCheck(Integer Kind, void* Source, Integer StartPos, Integer EndPos, Integer Capacity = -1);
    // The parser of a source kind; a control among the sources becomes the checked control.
    std::unique_ptr<TParser> ParserOfKind(Integer Kind, void* Source, Integer Capacity);
    // The steps every start shares once the parser is made; Begin positions it.
    void RunCheck(std::unique_ptr<TParser> NewParser, bool SplitAffixes, const std::function<void()>& Begin);
    // Puts the idle state back after an error in a start (and lets the error go on).
    void AbandonCheck();
    void WaitForCheckEnd(const TLifeToken& Check);
    // The number of the running check, 0 between checks.
    Integer RunningCheck() const { return Checking ? FCheckNumber : 0; }
    // OnCheckCanceled, then the end of the check, as when the person cancels.
    void CancelCheck();
    // The check's text, its dialog or a form the walk of CheckComponents is in went away, or the program is
    // told to end during a walk: the check ends as cancelled without the completion message, and without
    // events when the component's owner is being destroyed too (the handlers may belong to it).
    void EndLostCheck();
    // A control being checked or a walked component is being freed.
    void SourceRemoved(TComponent* AComponent);
    // Stops watching a component unless it is still watched for another reason.
    void Unwatch(TComponent* AComponent);
    void UnwatchCheckedControl();
    // Carries out Code and then, one after another, each action pressed during the background run of a stop
    // that the previous one led to.
    void CarryOutActions(TObject* Sender, Integer Code);
    // Whether the control kept its text at the last write of an action (telling the person so once a check).
    bool WriteRefused();
    // Setup's body, within its entry.
    void RunSetup();
    // ContinueCheck's walk, within its entry.
    void WalkOn();
    void StopAtWord();
    // The mediator's events, with the component as Sender.
    void Enable(Integer Index, bool Value = true);
    void Caption(Integer Index, const string& Text);
    string ReplacementText() const;
    void UndoLast();
    // The user dictionary that received the Add or Auto-Correct of an undo record, if it is still in use.
    TUserDictionary* DictionaryOfRecord(const TUndo* Undo) const;
    // The parser stopped at a door: its control went while it worked, and the check is lost, as when the
    // component sees the control go; or someone else changed the text during one of its operations, and the
    // stop no longer holds, as when the text changes under a stop.
    void ParserStopped(const EParserStopped& Stop);
    // A supplied dialog form went away in the middle of a check.
    void DialogRemoved(TComponent* AComponent);
    void UnhookDialog();
    // The help icon of a dialog of the component and, with HelpSeparate, the component's help file in the
    // application's place (the application's is kept in Saved; the answer says whether it was swapped).
    // Without help, F1 finds no help context on the form's windowed controls either.
    bool ApplyDialogHelp(TForm& Form, string& Saved);

    Integer FCheckNumber = 0; // counts the starts: a loop of an earlier check must not walk a later one
    Integer FWalkNumber = 0;  // counts the walks: a walk resumed within another's message processing wins
    bool FFinishing = false;
    bool FRangeToTextEnd = true; // the check runs to the end of the text, not to a range or selection end
    std::vector<std::pair<const TUndo*, TUserDictionary*>> FRecordDictionaries;
    Integer FLiveMenuSerial = 0; // tells a LiveMenu call whether a nested one has taken over
    enum TLostEnd { leNone, leNoMessage, leSilent };
    TLostEnd FLostEnd = leNone;             // how EndLostCheck ends the check
    TComponent* FCheckedControl = nullptr;  // named by the start; watched while the check runs
    std::vector<TComponent*> FWalkedLevels; // the components CheckComponentTree is in; null once freed
    bool FInnerAction = false;              // the next DoAction is CarryOutActions' own call
    // Above 0 while the component does not wait for the person: application code, a write into the text, a
    // modal dialog or a finishing check runs. The person's actions are deferred meanwhile.
    Integer FBusy = 0;
    // Every change of FBusy goes through here: whenever it comes down to 0, what was put off while the
    // component was busy (a lost check, a deferred action, a stop the text moved under) comes due.
    void SetBusy(Integer Value);
    Integer FOutcalls = 0;
    bool FLost = false;              // the check's text, dialog or walked form went; it ends at the next wait
    bool FInSetup = false;           // Options does nothing then
    Integer FDeferred = acNothing;   // the last action pressed while the component was busy
    Integer FDeferredCheck = 0;      // the check it was pressed in
    bool FDuePosted = false;         // a call to RunDue is queued
    // Someone else changed the checked text at or before the word on show: the stop no longer holds, and
    // only Start, Undo Last, Options, Help and Cancel act until the next stop.
    bool FStopStale = false;
    bool FStaleDue = false;     // the dialog is yet to be reset for it
    bool FReselectWord = false; // a change after the word may have moved the selection off it
    void OthersChangedText(bool Touches);
    // Back to Start, the word actions off, as when the person turns to the text.
    void ResetToStart();
    // A lost check, a deferred action or a stale stop waits to be dealt with.
    bool Due() const { return (FLost && Checking) || FDeferred != acNothing || FStaleDue; }
    void PostDue();
    // From the message queue, while the component waits: ends a lost check, or carries out the deferred
    // action if its check still runs.
    void RunDue();
    void Defer(Integer Code);
    // Watches components through a link of its own, so that no link another component made is dropped.
    class TWatch;
    std::unique_ptr<TWatch> FWatch;
    void Watch(TComponent* AComponent);
    // The component's own link, null once it is being destroyed.
    TComponent* WatchLink() const;
    void Removed(TComponent* AComponent);
    bool FToldTextKept = false;             // the person heard in this check that the text cannot be changed
    bool FActionLoop = false;               // a CarryOutActions loop waits for the walk it started to return
    Integer FActionDue = acNothing;         // pressed during a background run, for that loop to carry out
};

inline bool TVelmicSpell::TLifeToken::Gone() const {
    return !FLife->Alive;
}

template <class F> void TVelmicSpell::Outcall(TOutcall Kind, F&& Code) {
    const std::shared_ptr<TLife> life = Life;
    const Integer check = RunningCheck();
    const bool waits = Kind == ocPump || Kind == ocWait;
    const Integer busy = FBusy;
    SetBusy(waits ? 0 : busy + 1);
    ++FOutcalls;
    // Code of the application's that calls the component again enters it afresh.
    const Integer entries = std::exchange(life->Entries, 0);
    const auto restore = [&] {
        life->Entries = entries;
        if (!life->Alive) return;
        --FOutcalls;
        SetBusy(busy);
    };
    try {
        Code();
        if (OutcallWatcher && Kind != ocFinal && life->Alive) OutcallWatcher(*this, Kind);
    } catch (const EParserStopped& e) {
        // A step of the parser found its control or the component gone, or its text changed under it: what
        // called it goes no further.
        restore();
        if (life->Alive) ParserStopped(e);
        if (entries > 0) throw TUnwind();
        return;
    } catch (...) {
        restore();
        throw;
    }
    restore();
    if (Kind == ocFinal) return;
    if (!life->Alive) {
        if (entries > 0) throw TUnwind();
        return;
    }
    const bool watched = check != 0 && Kind != ocWait && Kind != ocFinish;
    if (watched && entries > 0 && (RunningCheck() != check || FLost)) throw TUnwind();
}

template <class F> bool TVelmicSpell::Entry(F&& Body) {
    const std::shared_ptr<TLife> life = Life;
    ++life->Entries;
    try {
        Body();
    } catch (const TUnwind&) {
        if (--life->Entries > 0) throw;
        return life->Alive;
    } catch (const EParserStopped& e) {
        // Out of a parser's step that the component called directly (a listener of its action ran).
        if (life->Alive) ParserStopped(e);
        if (--life->Entries > 0) throw TUnwind();
        return life->Alive;
    } catch (...) {
        --life->Entries;
        throw;
    }
    --life->Entries;
    return life->Alive;
}
