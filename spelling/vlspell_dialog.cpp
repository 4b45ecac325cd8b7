// The spelling dialog seen from the component: made or obtained at the first stop of a check, driven through
// its mediator, its actions carried out on the text and the word lists, and given back at the end.
#include "platform/forms/Edits.h"
#include "platform/forms/MsgDlg.h"
#include "platform/forms/StdCtrls.h"
#include "spelling/vlSDlg32.h"
#include "spelling/vlspell.h"

#include <algorithm>
#include <utility>

// ---- the mediator's events ----

void TVelmicSpell::Enable(Integer Index, bool Value) {
    // A supplied dialog that leaves the event unassigned simply does not follow.
    if (DialogControl) Outcall(ocHandler, [&] { DialogControl->DoChangeEnabled(this, Index, Value); });
}

void TVelmicSpell::Caption(Integer Index, const string& Text) {
    if (DialogControl) Outcall(ocHandler, [&] { DialogControl->DoSetCaption(this, Index, Text); });
}

string TVelmicSpell::ReplacementText() const {
    return DialogControl && DialogControl->WordEdit ? DialogControl->WordEdit->Text() : string();
}

// ---- making and giving back the dialog ----

void TVelmicSpell::CreateDialog() {
    if (DialogShown) return;
    DialogShown = true;
    const TLifeToken token(*this);
    if (OnCreateDialog) {
        // The handlers get a variable of their own: should one free the component, it must not write into it.
        TForm* form = nullptr;
        Outcall(ocHandler, [&] {
            OnCreateDialog(this, form);
            if (!token.Gone()) Dialog = form;
        });
        if (token.Ended()) return;
        OwnDialog = nullptr;
        // The form stays the application's: should it be freed during the check, the check must hear of it.
        Watch(Dialog);
    } else {
        OwnDialog = new TVelmicSpellDialog(this);
        Dialog = OwnDialog;
    }
    if (!Dialog) {
        Outcall(ocModal, [] { MessageDlg("Could not locate Dialog Control.", mtError, {mbOK}, 0); });
        return;
    }
    Dialog->Font()->SetSize(8);
    if (OnAfterCreate) {
        TForm* form = Dialog;
        Outcall(ocHandler, [&] {
            OnAfterCreate(this, form);
            if (!token.Gone()) Dialog = form;
        });
    }
    if (token.Ended() || !Dialog) return;

    TDialogControl* control = FindDialogControl(*Dialog);
    // A mediator without its edit or list cannot carry a check either.
    if (!control || !control->WordEdit || !control->Suggestions) {
        Outcall(ocModal, [] { MessageDlg("Could not locate Dialog Control.", mtError, {mbOK}, 0); });
        return;
    }
    DialogControl = control;
    control->ActionHandler = [this](TObject* Sender, Integer Code) { DoAction(Sender, Code); };
    ResetDialog();

    // The form's events enter the component afresh: what unwinds under them stops there.
    control->Suggestions->OnClick = [this](TObject* Sender) { Entry([&] { SuggestionClick(Sender); }); };
    control->Suggestions->OnDblClick = [this](TObject* Sender) { SuggestionDblClick(Sender); };
    control->WordEdit->OnChange = [this](TObject* Sender) { Entry([&] { WordEditChange(Sender); }); };
    Dialog->OnCloseQuery = [this](TObject* Sender, bool& CanClose) { DialogCloseQuery(Sender, CanClose); };
    Dialog->OnDeactivate = [this](TObject* Sender) { Entry([&] { DialogDeactivate(Sender); }); };
    Dialog->OnActivate = [this](TObject* Sender) { DialogActivate(Sender); };

    if (FLanguageIndex >= static_cast<Integer>(FLanguages->Modules.size())) FLanguageIndex = 0;
    Dialog->SetCaption(GetString(3));
    static constexpr std::pair<Integer, Integer> captions[] = {
        {ciChangeAll, 4},   {ciChange, 5},       {ciIgnoreAll, 6},
        {ciIgnore, 7},      {ciAdd, 8},          {ciAutoCorrect, 9},
        {ciSuggest, 10},    {ciStart, 11},       {ciUndoLast, 12},
        {ciOptions, 13},    {ciHelp, 15},        {ciCancel, 16},
        {ciErrorLabel, 17}, {ciActionLabel, 19}, {ciSuggestionsLabel, 20},
    };
    for (const auto& [index, text] : captions) Caption(index, GetString(text));
    if (control->OnResize) Outcall(ocHandler, [&] { control->DoResize(this); });

    ApplyDialogHelp(*Dialog, SavedHelpFile);
    if (!HelpEnabled) Outcall(ocHandler, [&] { control->DoChangeVisible(this, ciHelp, false); });
}

bool TVelmicSpell::ApplyDialogHelp(TForm& Form, string& Saved) {
    TBorderIcons icons = Form.BorderIcons();
    if (HelpEnabled)
        icons.Include(biHelp);
    else
        icons.Exclude(biHelp);
    Form.SetBorderIcons(icons);
    if (!HelpEnabled) {
        for (Integer i = 0; i < Form.ComponentCount(); ++i)
            if (auto* windowed = dynamic_cast<TWinControl*>(Form.Components(i))) windowed->HelpContext = 0;
        return false;
    }
    if (!HelpSeparate) return false;
    Saved = Application->HelpFile;
    Application->HelpFile = HelpFile;
    return true;
}

void TVelmicSpell::UnhookDialog() {
    // The form may outlive the check (a supplied one always does): nothing of it may call back any more.
    if (DialogControl) {
        DialogControl->ActionHandler = nullptr;
        if (DialogControl->Suggestions) {
            DialogControl->Suggestions->OnClick = nullptr;
            DialogControl->Suggestions->OnDblClick = nullptr;
        }
        if (DialogControl->WordEdit) DialogControl->WordEdit->OnChange = nullptr;
    }
    if (Dialog) {
        Dialog->OnCloseQuery = nullptr;
        Dialog->OnActivate = nullptr;
        Dialog->OnDeactivate = nullptr;
    }
}

void TVelmicSpell::FreeDialog() {
    if (!DialogShown) return;
    DialogShown = false;
    UnhookDialog();
    TForm* form = Dialog;
    Dialog = nullptr;
    DialogControl = nullptr;
    Unwatch(form);
    if (OnFreeDialog) Outcall(ocFinish, [&] { OnFreeDialog(this, form); });
    // OwnDialog is cleared when the form is freed (a handler may have freed it).
    if (OwnDialog) {
        // The next stock dialog is again "VelmicSpellDialog", although this one is released only later.
        OwnDialog->SetName("");
        OwnDialog->Release();
        OwnDialog = nullptr;
    }
    if (HelpEnabled && HelpSeparate) Application->HelpFile = SavedHelpFile;
}

void TVelmicSpell::DialogRemoved(TComponent* AComponent) {
    if (!AComponent) return;
    if (AComponent == OwnDialog) OwnDialog = nullptr;
    if (AComponent != Dialog) return;
    // The application freed the dialog form during the check: the check ends as cancelled, once the form is
    // gone, from the loop that waits or the message queue; the form being freed is not handed back. A
    // background run filling the form's list stops at its next test.
    Dialog = nullptr;
    DialogControl = nullptr;
    DialogShown = false;
    if (HelpEnabled && HelpSeparate) Application->HelpFile = SavedHelpFile;
    if (Suggesting) {
        SuggestAbort = true;
        PendingAction = acNothing;
    }
    if (Checking) {
        FLost = true;
        PostDue();
    }
}

void TVelmicSpell::ResetDialog() {
    if (!DialogControl) return;
    DialogControl->WordEdit->SetText("");
    for (Integer index : {ciChangeAll, ciChange, ciIgnoreAll, ciIgnore, ciAdd, ciAutoCorrect, ciSuggest,
                          ciUndoLast, ciNotFound, ciWordEdit, ciSuggestions})
        Enable(index, false);
}

// ---- the actions ----

void TVelmicSpell::DoAction(TObject* Sender, Integer Code) {
    // Every action goes through the loop of CarryOutActions, which calls back here for its own steps.
    if (!std::exchange(FInnerAction, false)) {
        // Carried out only while the component waits for the person; otherwise put off.
        if (FBusy > 0 || FFinishing || FLost) {
            Defer(Code);
            return;
        }
        Entry([&] { CarryOutActions(Sender, Code); });
        return;
    }
    // During background suggestions every button is deferred; only the last one pressed runs afterwards.
    if (Suggesting) {
        PendingAction = Code;
        SuggestAbort = true;
        return;
    }
    if (Code < acSuggest || Code > acCancel) return;
    if (Code == acHelp) {
        // The application's OnHelp runs.
        Outcall(ocHandler, [this] { Application->HelpContext(HelpContextDialog); });
        return;
    }
    // A released form's queued clicks, or a dialog kept by the application, after the check: nothing to do.
    if (!Checking || !Parser || !DialogControl) return;
    if (FStopStale && Code >= acChangeAll && Code <= acAutoCorrect) {
        ResetToStart();
        return;
    }
    // The word is where the stop found it, but a change of the text after it may have taken the selection
    // elsewhere.
    if ((Code == acChangeAll || Code == acChange) && std::exchange(FReselectWord, false)) Parser->SelectWord();
    const TSpellOptions options = Configuration ? Configuration->Options : TSpellOptions();

    switch (Code) {
    case acSuggest: {
        const string text = ReplacementText();
        Suggest(text.empty() ? CurrentWord : text, *DialogControl->Suggestions->Items());
        break;
    }
    case acStart:
        FStopStale = FStaleDue = false;
        Enable(ciStart, false);
        ResetDialog();
        if (RepeatedWord) Caption(ciChange, GetString(5));
        // The person may have typed meanwhile: a check to the end of the text goes on to its end as it is.
        if (FRangeToTextEnd) Parser->RangeEnd = Parser->TextEnd();
        Parser->StartAtCursor();
        Parser->MoveToWordStart();
        Parser->WordLength = 0;
        ContinueCheck();
        break;
    case acUndoLast:
        UndoLast();
        break;
    case acOptions: {
        const TLifeToken token(*this);
        Setup();
        if (token.Gone()) return;
        if (Parser) {
            Parser->SetWordChars(SuggestionAlphabet());
            if (Parser->WordChars.empty()) Parser->SetWordChars(DefaultWordChars);
        }
        break;
    }
    case acChangeAll: {
        const string text = ReplacementText();
        Outcall(ocWrite, [&] { Parser->ReplaceWord(text); });
        if (!WriteRefused()) {
            AddChangeAll(CurrentWord, text);
            Parser->SetUndoAction(acChangeAll);
            if (options.Contains(soRecheck)) Parser->WordLength = 0;
        }
        ResetDialog();
        ContinueCheck();
        break;
    }
    case acChange:
        if (RepeatedWord) {
            Caption(ciChange, GetString(5));
            bool deleted = false;
            Outcall(ocWrite, [&] { deleted = Parser->DeleteWord(); });
            if (!WriteRefused()) Parser->SetUndoAction(deleted ? acDeleteWithSpace : acChange);
        } else {
            const string text = ReplacementText();
            Outcall(ocWrite, [&] { Parser->ReplaceWord(text); });
            if (!WriteRefused() && options.Contains(soRecheck)) Parser->WordLength = 0;
        }
        ResetDialog();
        ContinueCheck();
        break;
    case acIgnoreAll:
        AddIgnoreAll(CurrentWord);
        ResetDialog();
        Parser->SetUndoAction(acIgnoreAll);
        ContinueCheck();
        break;
    case acIgnore:
        if (RepeatedWord) {
            Caption(ciChange, GetString(5));
            Parser->SetUndoAction(acIgnore);
        }
        ResetDialog();
        ContinueCheck();
        break;
    case acAdd: {
        TUserDictionary* receiver = AddDictionary;
        AddToUserDictionary(CurrentWord);
        ResetDialog();
        if (receiver && !Parser->UndoList.empty())
            FRecordDictionaries.emplace_back(Parser->UndoList.back().get(), receiver);
        Parser->SetUndoAction(acAdd);
        ContinueCheck();
        break;
    }
    case acAutoCorrect: {
        const string text = ReplacementText();
        TUserDictionary* receiver = AddDictionary;
        AddAutoCorrect(CurrentWord, text);
        if (receiver && !Parser->UndoList.empty())
            FRecordDictionaries.emplace_back(Parser->UndoList.back().get(), receiver);
        Parser->SetUndoReplacement(text);
        Parser->SetUndoAction(acAutoCorrect);
        DoAction(Sender, acChange);
        break;
    }
    case acCancel:
        CancelCheck();
        break;
    default:
        break;
    }
}

bool TVelmicSpell::WriteRefused() {
    if (!Parser || !Parser->ReplaceRefused) return false;
    // The word stays as it is and the check goes on after it. A control that keeps its text tells the person
    // nothing, so the check does, once; a buffer of the application's that the replacement would overflow is
    // the application's to report.
    if (FCheckedControl && !std::exchange(FToldTextKept, true))
        Outcall(ocModal, [] { MessageDlg("The text cannot be changed.", mtWarning, {mbOK}, 0); });
    return true;
}

void TVelmicSpell::CarryOutActions(TObject* Sender, Integer Code) {
    // An action pressed during a background run comes due when the run has returned to this loop: carried out
    // here rather than from inside the run, the stack stays as deep however many stops follow.
    const TLifeToken token(*this);
    const bool outerLoop = std::exchange(FActionLoop, true);
    try {
        for (;;) {
            FInnerAction = true;
            DoAction(Sender, Code);
            if (token.Gone() || FActionDue == acNothing) break;
            Code = std::exchange(FActionDue, acNothing);
            Sender = this;
        }
    } catch (...) {
        if (!token.Gone()) {
            FInnerAction = false;
            FActionLoop = outerLoop;
            FActionDue = acNothing;
        }
        throw;
    }
    if (!token.Gone()) FActionLoop = outerLoop;
}

void TVelmicSpell::Defer(Integer Code) {
    // Options again while the configuration dialog is up would free it under its own modal run.
    if (!Checking || (Code == acOptions && FInSetup)) return;
    FDeferred = Code;
    FDeferredCheck = RunningCheck();
    PostDue();
}

void TVelmicSpell::PostDue() {
    if (FDuePosted) return;
    FDuePosted = true;
    Application->PostCall(
        [this] {
            FDuePosted = false;
            RunDue();
        },
        this);
}

void TVelmicSpell::SetBusy(Integer Value) {
    FBusy = Value;
    if (FBusy == 0 && Due()) PostDue();
}

void TVelmicSpell::RunDue() {
    // Still busy: SetBusy posts this again once nothing keeps it so.
    if (FBusy > 0 || FFinishing) return;
    Entry([this] {
        if (FLost) {
            EndLostCheck();
            return;
        }
        if (std::exchange(FStaleDue, false) && FStopStale && Checking && DialogControl) ResetToStart();
        const Integer code = std::exchange(FDeferred, acNothing);
        if (code != acNothing && Checking && FDeferredCheck == RunningCheck()) CarryOutActions(this, code);
    });
}

TUserDictionary* TVelmicSpell::DictionaryOfRecord(const TUndo* Undo) const {
    const auto entry = std::find_if(FRecordDictionaries.begin(), FRecordDictionaries.end(),
                                    [Undo](const auto& e) { return e.first == Undo; });
    if (entry == FRecordDictionaries.end()) return nullptr;
    // Setup may have let the dictionary go since.
    for (const auto& d : UserDictionaries)
        if (d.get() == entry->second) return entry->second;
    return nullptr;
}

void TVelmicSpell::UndoLast() {
    // The dialog comes back to the word as a fresh stop there shows it: nothing of the word on show stays
    // (a "Delete" caption, buttons its replacement text enabled).
    ResetDialog();
    if (RepeatedWord) Caption(ciChange, GetString(5));
    std::unique_ptr<TUndo> undo;
    Outcall(ocWrite, [&] { undo = Parser->PopUndo(); });
    if (undo) {
        const string& word = undo->Word;
        switch (undo->Action) {
        case acChangeAll:
            RemoveChangeAll(word);
            break;
        case acChange:
        case acDeleteWithSpace:
        case acIgnore:
            CurrentWord = word;
            break;
        case acIgnoreAll:
            RemoveIgnoreAll(word);
            break;
        case acAdd:
            // On the dictionary that received the word, whichever receives words now.
            if (TUserDictionary* d = DictionaryOfRecord(undo.get())) {
                AcceptedWords.Delete(word);
                d->RemoveWord(word);
            }
            break;
        case acAutoCorrect:
            if (TUserDictionary* d = DictionaryOfRecord(undo.get())) {
                AutoReplace.Delete(word);
                AutoCorrectLookup.Delete(word);
                d->RemoveAutoCorrect(word);
            }
            break;
        default:
            break;
        }
        std::erase_if(FRecordDictionaries, [&undo](const auto& e) { return e.first == undo.get(); });
    }
    ContinueCheck();
}

// ---- the dialog's events ----

void TVelmicSpell::SuggestionClick(TObject*) {
    if (!DialogControl) return;
    TListBox& list = *DialogControl->Suggestions;
    const Integer index = list.ItemIndex();
    if (index < 0 || index >= list.Items()->Count()) return;
    ListClicked = true;
    Caption(ciWordEdit, list.Items()->Get(index));
}

void TVelmicSpell::SuggestionDblClick(TObject* Sender) {
    DoAction(Sender, acChangeAll);
}

void TVelmicSpell::WordEditChange(TObject*) {
    if (!DialogControl) return;
    Enable(ciChangeAll);
    Enable(ciChange);
    Enable(ciSuggest);
    if (AddDictionary) {
        Enable(ciAdd);
        Enable(ciAutoCorrect);
    }
    if (ListClicked)
        ListClicked = false;
    else
        DialogControl->Suggestions->SetItemIndex(-1);
}

void TVelmicSpell::DialogCloseQuery(TObject* Sender, bool& CanClose) {
    CanClose = false;
    DoAction(Sender, acCancel);
}

void TVelmicSpell::DialogDeactivate(TObject*) {
    if (OnDeactivate) Outcall(ocHandler, [this] { OnDeactivate(this); });
    if (HelpEnabled && HelpSeparate) Application->HelpFile = SavedHelpFile;
    ResetToStart();
}

void TVelmicSpell::ResetToStart() {
    // A word action pressed during the background run would run on the emptied edit once the run stops.
    if (Suggesting && SuggestAbort &&
        (PendingAction == acChange || PendingAction == acChangeAll || PendingAction == acAutoCorrect))
        PendingAction = acNothing;
    ResetDialog();
    Enable(ciStart);
}

void TVelmicSpell::OthersChangedText(bool Touches) {
    // Told from inside the change, maybe deep in the application's code: only marks, the rest comes due.
    if (!Checking) return;
    if (!Touches) {
        FReselectWord = true;
        return;
    }
    FStopStale = true;
    FStaleDue = true;
    PostDue();
}

void TVelmicSpell::DialogActivate(TObject*) {
    if (HelpEnabled && HelpSeparate) Application->HelpFile = HelpFile;
}
