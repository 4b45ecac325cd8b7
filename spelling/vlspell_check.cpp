// The check: its entry points, the walk that tests each word and stops where the person must decide, and its
// end. The walk returns at every stop; each dialog action that resumes it walks on (vlspell_dialog.cpp).
#include "platform/forms/Edits.h"
#include "platform/forms/Menus.h"
#include "platform/forms/MsgDlg.h"
#include "platform/forms/StdCtrls.h"
#include "spelling/vlspell.h"

#include <algorithm>
#include <utility>

// ---- entry points ----

void TVelmicSpell::CheckControl(TControl* Control) {
    StartControlCheck(nullptr, Control, cmWholeText);
}

void TVelmicSpell::CheckControlFromCursor(TControl* Control) {
    StartControlCheck(nullptr, Control, cmFromCursor);
}

void TVelmicSpell::CheckControlSelection(TControl* Control) {
    StartControlCheck(nullptr, Control, cmToSelectionEnd);
}

void TVelmicSpell::CheckWithParser(std::unique_ptr<TParser> NewParser, TControl* Control) {
    StartControlCheck(std::move(NewParser), Control, cmWholeText);
}

void TVelmicSpell::CheckWithParserFromCursor(std::unique_ptr<TParser> NewParser, TControl* Control) {
    StartControlCheck(std::move(NewParser), Control, cmFromCursor);
}

void TVelmicSpell::CheckWithParserSelection(std::unique_ptr<TParser> NewParser, TControl* Control) {
    StartControlCheck(std::move(NewParser), Control, cmToSelectionEnd);
}

void TVelmicSpell::CheckComponents(TComponent* Component) {
    // The walk relies on each check ending before it goes on to the next control: without waiting, the
    // second control would be refused and the dictionaries closed under the first check.
    const TLifeToken token(*this);
    const bool wasActive = AlwaysActive();
    const bool wasWaiting = WaitForCompletion;
    WaitForCompletion = true;
    try {
        SetAlwaysActive(true);
        if (!Entry([&] { CheckComponentTree(Component); })) return;
    } catch (...) {
        if (!token.Gone()) {
            WaitForCompletion = wasWaiting;
            SetAlwaysActive(wasActive);
        }
        throw;
    }
    if (token.Gone()) return;
    WaitForCompletion = wasWaiting;
    SetAlwaysActive(wasActive);
}

void TVelmicSpell::CheckComponentTree(TComponent* Component) {
    if (!Component || Application->Terminated()) return;
    const TLifeToken token(*this);
    // Watched while the walk is in it: a form closed at a stop ends that check, and the walk leaves the form.
    const size_t level = FWalkedLevels.size();
    FWalkedLevels.push_back(Component);
    Watch(Component);
    // The program told to end leaves the walk as well.
    const auto walkOn = [&] { return !token.Gone() && FWalkedLevels[level] && !Application->Terminated(); };
    try {
        CheckControl(dynamic_cast<TControl*>(Component));
        for (Integer i = 0; walkOn() && i < Component->ComponentCount(); ++i)
            CheckComponentTree(Component->Components(i));
    } catch (...) {
        if (!token.Gone()) FWalkedLevels.resize(level);
        throw;
    }
    if (token.Gone()) return;
    const bool present = FWalkedLevels[level] != nullptr;
    FWalkedLevels.resize(level);
    if (present) Unwatch(Component);
}

void TVelmicSpell::CheckBuffer(char* Buffer, Integer Capacity) {
    StartCheck(0, Buffer, Capacity);
}

void TVelmicSpell::CheckBufferRange(char* Buffer, Integer Capacity, Integer StartPos, Integer EndPos) {
    StartRangeCheck(0, Buffer, StartPos, EndPos, Capacity);
}

void TVelmicSpell::CheckString(string& S) {
    StartCheck(1, &S);
}

void TVelmicSpell::CheckStringRange(string& S, Integer StartPos, Integer EndPos) {
    StartRangeCheck(1, &S, StartPos, EndPos);
}

void TVelmicSpell::CheckLineEdit(TCustomEdit* Edit) {
    StartCheck(4, Edit);
}

void TVelmicSpell::CheckLineEditRange(TCustomEdit* Edit, Integer StartPos, Integer EndPos) {
    StartRangeCheck(4, Edit, StartPos, EndPos);
}

void TVelmicSpell::CheckMemo(TCustomMemo* Memo) {
    StartCheck(5, Memo);
}

void TVelmicSpell::CheckMemoRange(TCustomMemo* Memo, Integer StartPos, Integer EndPos) {
    StartRangeCheck(5, Memo, StartPos, EndPos);
}

void TVelmicSpell::CheckRichEdit(TCustomRichEdit* RichEdit) {
    StartCheck(2, RichEdit);
}

void TVelmicSpell::CheckRichEditRange(TCustomRichEdit* RichEdit, Integer StartPos, Integer EndPos) {
    StartRangeCheck(2, RichEdit, StartPos, EndPos);
}

void TVelmicSpell::CheckWinAPIEditor(TWinControl* Control) {
    StartCheck(3, Control);
}

// ---- starting ----

namespace {

// The control of a source kind that is one; the factory takes controls as TControl*, and a control passed
// through void* must be that very pointer.
TControl* ControlOfKind(Integer Kind, void* Source) {
    switch (Kind) {
    case 2:
    case 5:
        return static_cast<TCustomMemo*>(Source);
    case 3:
        return static_cast<TWinControl*>(Source);
    case 4:
        return static_cast<TCustomEdit*>(Source);
    default:
        return nullptr;
    }
}

} // namespace

std::unique_ptr<TParser> TVelmicSpell::ParserOfKind(Integer Kind, void* Source, Integer Capacity) {
    TControl* control = ControlOfKind(Kind, Source);
    FCheckedControl = control;
    if (control) return CreateParserOfKind(Kind, control);
    return CreateParserOfKind(Kind, Source, Capacity);
}

void TVelmicSpell::StartControlCheck(std::unique_ptr<TParser> NewParser, TControl* Control, TCheckMode Mode) {
    if (Checking) return; // the parser handed in goes with the refusal
    FCheckedControl = Control;
    if (!NewParser) NewParser = ParserForControl(Control);
    RunCheck(std::move(NewParser), true, [this, Mode] {
        FRangeToTextEnd = Mode != cmToSelectionEnd;
        if (Mode == cmWholeText) return;
        Parser->StartAtCursor();
        if (Mode == cmToSelectionEnd) Parser->StopAtSelectionEnd();
    });
}

void TVelmicSpell::StartCheck(Integer Kind, void* Source, Integer Capacity) {
    if (Checking) return;
    RunCheck(ParserOfKind(Kind, Source, Capacity), true, [this] { FRangeToTextEnd = true; });
}

void TVelmicSpell::StartRangeCheck(Integer Kind, void* Source, Integer StartPos, Integer EndPos,
                                   Integer Capacity) {
    if (Checking) return;
    // A range check keeps the affixes as they were last split.
    RunCheck(ParserOfKind(Kind, Source, Capacity), false, [this, StartPos, EndPos] {
        // A new parser's range end is the end of its text.
        FRangeToTextEnd = EndPos >= Parser->RangeEnd;
        Parser->SetRange(StartPos, EndPos);
    });
}

void TVelmicSpell::RunCheck(std::unique_ptr<TParser> NewParser, bool SplitAffixes,
                            const std::function<void()>& Begin) {
    // An entry of its own: what unwinds the start stops here, whoever called.
    Entry([&] {
        Checking = true;
        ++FCheckNumber;
        const TLifeToken token(*this);
        // Should the control the start named be freed (its form closed) before the check ends, the check ends as
        // cancelled.
        Watch(FCheckedControl);
        FLost = false;
        try {
            EnsureConfiguration();
            OpenDictionaries();
            // A question or Setup on the way let messages run: the component or the control may have gone.
            if (FLost && !token.Ended()) EndLostCheck();
            if (token.Ended()) {
                if (!token.Gone() && !Checking) CloseDictionaries();
                return;
            }
            WordCount = 0;
            FToldTextKept = false;
            CurrentWord.clear();
            FRecordDictionaries.clear();
            if (!NewParser) {
                // Nothing to check (a control no parser serves, a missing buffer): no event, no message.
                Checking = false;
                UnwatchCheckedControl();
                CloseDictionaries();
                return;
            }
            Parser = std::move(NewParser);
            PrepareParser(*Parser);
            FStopStale = FStaleDue = FReselectWord = false;
            Parser->OnOthersChange = [this](bool Touches) { OthersChangedText(Touches); };
            if (SplitAffixes) ParseAffixes();
            Begin();
            DialogPlaced = false;
            Parser->BeginCheck();
            ContinueCheck();
        } catch (const TUnwind&) {
            // The check was lost on the way to its first stop: it ends in the wait below, or from the message
            // queue.
            if (token.Gone()) throw;
        } catch (...) {
            if (!token.Ended()) AbandonCheck();
            throw;
        }
        if (!token.Gone() && WaitForCompletion) WaitForCheckEnd(token);
    });
}

void TVelmicSpell::AbandonCheck() {
    // An error must not leave the component checking for good: back to idle, then the error goes on.
    FFinishing = false;
    FLostEnd = leNone;
    FLost = false;
    FreeDialog();
    Parser.reset();
    Checking = false;
    UnwatchCheckedControl();
    if (!AlwaysActive() && DictionariesOpen) CloseDictionaries();
}

void TVelmicSpell::WaitForCheckEnd(const TLifeToken& Check) {
    // Waiting for the next event rather than asking again and again: an idle dialog costs no processor time.
    while (!Check.Ended()) {
        // What went away has gone by now: the check ends here, outside anybody's destruction.
        if (FLost) {
            EndLostCheck();
            continue;
        }
        if (Application->Terminated()) {
            // The program is ending (its main form closed): the check ends as cancelled, with the completion
            // message as after Cancel, but for a walk over a form, which the program takes down.
            if (FWalkedLevels.empty())
                CancelCheck();
            else
                EndLostCheck();
            return;
        }
        Outcall(ocWait, [] { Application->HandleMessage(); });
    }
}

void TVelmicSpell::CancelCheck() {
    const TLifeToken token(*this);
    if (OnCheckCanceled && FLostEnd != leSilent) Outcall(ocFinish, [this] { OnCheckCanceled(this); });
    if (!token.Ended()) FinishCheck(true);
}

void TVelmicSpell::EndLostCheck() {
    FLost = false;
    if (!Checking || FFinishing) return;
    // A form frees what it owns before its own destruction shows in its component state.
    bool ownerGoing = false;
    for (TComponent* o = Owner(); o && !ownerGoing; o = o->Owner()) {
        const auto* control = dynamic_cast<const TControl*>(o);
        ownerGoing = o->ComponentState().Contains(csDestroying) || (control && control->Destroying());
    }
    const TLifeToken token(*this);
    FLostEnd = ownerGoing ? leSilent : leNoMessage;
    CancelCheck();
    if (!token.Gone()) FLostEnd = leNone;
}

void TVelmicSpell::SourceRemoved(TComponent* AComponent) {
    bool lost = AComponent == FCheckedControl;
    if (lost) FCheckedControl = nullptr;
    for (TComponent*& level : FWalkedLevels)
        if (level == AComponent) {
            level = nullptr;
            lost = true;
        }
    // The parser must not read the freed control again. The check ends once the destruction is over, from
    // the loop that waits or the message queue; whatever of the check is on the stack unwinds first.
    if (lost && Checking) {
        FLost = true;
        PostDue();
    }
}

void TVelmicSpell::ParserStopped(const EParserStopped& Stop) {
    if (Stop.TextChanged) {
        OthersChangedText(true);
        return;
    }
    if (Checking && !FLost) {
        FLost = true;
        PostDue();
    }
}

void TVelmicSpell::UnwatchCheckedControl() {
    Unwatch(std::exchange(FCheckedControl, nullptr));
}

void TVelmicSpell::Unwatch(TComponent* AComponent) {
    if (!AComponent || AComponent == FCheckedControl || AComponent == Dialog || AComponent == LivePopup ||
        std::find(FWalkedLevels.begin(), FWalkedLevels.end(), AComponent) != FWalkedLevels.end() ||
        std::find(Listeners.begin(), Listeners.end(), AComponent) != Listeners.end())
        return;
    if (WatchLink()) AComponent->RemoveFreeNotification(WatchLink());
}

void TVelmicSpell::PrepareParser(TParser& P) {
    const TSpellOptions options = Configuration ? Configuration->Options : TSpellOptions();
    P.SetIgnoreHTML(options.Contains(soHTML));
    P.IgnoreInternet = options.Contains(soInternet);
    P.IgnoreQuoted = options.Contains(soQuoted);
    P.QuoteChars = QuoteCharacters;
    P.SetWordChars(SuggestionAlphabet());
    if (P.WordChars.empty()) P.SetWordChars(DefaultWordChars);
    P.MaxUndo = MaxUndo();
    P.OnAction = [this](TParser* Sender, void* Source, Byte Kind, TUndo* Undo) {
        ParserAction(Sender, Source, Kind, Undo);
    };
    P.OnUndo = [this](TParser* Sender, void* Source, Byte Kind, TUndo* Undo) {
        ParserUndo(Sender, Source, Kind, Undo);
    };
}

// ---- the walk ----

void TVelmicSpell::ContinueCheck() {
    Entry([this] { WalkOn(); });
}

void TVelmicSpell::WalkOn() {
    if (!Parser || FLost) return;
    const TLifeToken token(*this);
    // A walk started while this one processed messages (an action resuming the check, or a new check after a
    // cancel) has taken over: this one must not walk on behind it.
    const Integer walk = ++FWalkNumber;
    TParser* const parser = Parser.get();
    const TSpellOptions options = Configuration ? Configuration->Options : TSpellOptions();
    const bool repeats = options.Contains(soRepeated);

    RepeatedWord = false;
    string previous = CurrentWord;
    bool goOn = true;
    parser->GetNextWord(CurrentWord);
    for (;;) {
        if (parser->Finished) {
            FinishCheck(false);
            return;
        }
        if (!goOn) {
            StopAtWord();
            return;
        }
        ++WordCount;
        const string& w = CurrentWord;
        bool known = IsKnownWord(w);
        if (!known) {
            const string lower = GetLowerCase(w);
            known = IsKnownWord(lower) || IsKnownWord(StripAffixes(w)) || IsKnownWord(StripAffixes(lower));
        }
        if (known) {
            if (repeats && w == previous && !parser->NoRepeatCheck) {
                RepeatedWord = true;
                goOn = false;
            } else
                previous = w;
        } else {
            const string replacement = GetAutoReplacement(w);
            if (!replacement.empty()) {
                // Silent, and outside the undo stack: an automatic replacement cannot be undone.
                parser->SelectWord();
                parser->Undoing = true;
                try {
                    Outcall(ocWrite, [&] { parser->ReplaceWord(replacement); });
                } catch (...) {
                    parser->Undoing = false;
                    throw;
                }
                parser->Undoing = false;
            } else if (!(parser->SpecialWord || IsNumber(w) ||
                         (options.Contains(soUpcase) && GetUpperCase(w) == w) ||
                         (options.Contains(soNumbers) && HasDigit(w))))
                goOn = false;
            previous = w;
        }
        if (goOn) parser->GetNextWord(CurrentWord);
        if (Random() < 0.03) {
            Outcall(ocPump, [] { Application->ProcessMessages(); });
            if (token.Ended() || walk != FWalkNumber) return;
        }
    }
}

void TVelmicSpell::StopAtWord() {
    // The dialog's making, placing and showing and the application's events may free the component or end
    // the check.
    const TLifeToken token(*this);
    TParser& parser = *Parser;
    // A stop of its own: what the text's changes did to the previous one is over.
    FStopStale = FStaleDue = FReselectWord = false;
    parser.SelectWord();
    parser.ScrollToWord();
    parser.PushUndo();
    // A new record may reuse the place of a freed one: it received nothing yet.
    const TUndo* top = parser.UndoList.empty() ? nullptr : parser.UndoList.back().get();
    std::erase_if(FRecordDictionaries, [top](const auto& entry) { return entry.first == top; });

    if (!DialogShown) {
        DialogPlaced = true;
        CreateDialog();
        if (token.Ended()) return;
        if (!DialogControl) {
            FinishCheck(false);
            return;
        }
        Enable(ciOptions, ConfigAvailable());
        PositionDialog();
        if (token.Ended() || !Dialog) return;
        // Showing it deactivates the editor's form: the application's handlers run.
        Outcall(ocHandler, [this] { Dialog->Show(); });
    } else if (!DialogPlaced) {
        Enable(ciOptions, ConfigAvailable());
        PositionDialog();
        DialogPlaced = true;
    } else
        AvoidSelection();
    if (token.Ended() || !DialogControl) return; // the dialog went away while it was shown

    const string word = CurrentWord;
    const TSpellOptions options = Configuration ? Configuration->Options : TSpellOptions();
    const bool autoSuggest = options.Contains(soAutoSuggest);
    TStrings& items = *DialogControl->Suggestions->Items();
    items.Clear();
    if (!RepeatedWord && autoSuggest) {
        TStringList list;
        list.SetSorted(true);
        list.Duplicates = dupIgnore;
        const string lower = GetLowerCase(word);
        if (lower != word) {
            Suggest(lower, list);
            MatchCaseList(list, word);
        }
        Suggest(word, list);
        items.Assign(list);
    }

    Caption(ciNotFound, word);
    Enable(ciIgnore);
    Enable(ciNotFound);
    if (RepeatedWord) {
        Caption(ciErrorLabel, GetString(18));
        Caption(ciChange, GetString(14));
        Enable(ciChange);
    } else {
        Caption(ciErrorLabel, GetString(17));
        if (AddDictionary) Enable(ciAdd);
        Enable(ciIgnoreAll);
        Enable(ciSuggest, !autoSuggest);
        Enable(ciWordEdit);
        Enable(ciSuggestions);
        if (AutoSelectFirst && autoSuggest && items.Count() > 0) {
            DialogControl->Suggestions->SetItemIndex(0);
            SuggestionClick(DialogControl->Suggestions);
            TEdit& edit = *DialogControl->WordEdit;
            edit.SetSelStart(0);
            // All of it but its last character, as the person is used to.
            edit.SetSelLength(static_cast<Integer>(edit.Text().size()) - 1);
        }
    }
    Enable(ciUndoLast, parser.CanUndo());
    if (OnMisspelledWord) Outcall(ocHandler, [this] { OnMisspelledWord(this); });
    if (token.Ended()) return;
    if (BackgroundSuggestions && !RepeatedWord && !MainDictionaries.empty() && DialogControl)
        BackgroundSuggest(GetLowerCase(word), *DialogControl->Suggestions->Items(), !autoSuggest);
}

// ---- the end ----

void TVelmicSpell::FinishCheck(bool Canceled) {
    if (FFinishing) return;
    FFinishing = true;
    // The handlers, the message box and the hand-back of the dialog may free the component. What the person
    // presses meanwhile is put off, and dropped with the check.
    const TLifeToken token(*this);
    SetBusy(FBusy + 1);
    Entry([&] {
        try {
            if (OnCheckComplete && FLostEnd != leSilent) Outcall(ocFinish, [this] { OnCheckComplete(this); });
            if (DialogShown && Dialog) Outcall(ocFinish, [this] { Dialog->SetVisible(false); });
            const bool show = EndShowMessage == emAlways || (EndShowMessage == emNoDialog && !DialogShown) ||
                              (EndShowMessage == emExceptCancel && !Canceled);
            // Nor when the text or the dialog went away meanwhile.
            if (show && FLostEnd == leNone && !FLost) {
                string text = GetString(0);
                if (WordCountVisible) text += "\r\n\r\n" + GetString(1) + IntToStr(WordCount);
                Outcall(ocFinish, [&text] { MessageDlg(text, mtInformation, {mbOK}, -1); });
            }
            FreeDialog();
            FreeParser(std::move(Parser));
            FRecordDictionaries.clear();
            // Not checking any more before the dictionaries close, so that they do close.
            Checking = false;
            FFinishing = false;
            FLost = false;
            SetBusy(FBusy - 1);
            UnwatchCheckedControl();
            if (!AlwaysActive() && DictionariesOpen) CloseDictionaries();
        } catch (const TUnwind&) {
            throw;
        } catch (...) {
            if (!token.Gone()) {
                if (FFinishing) SetBusy(FBusy - 1);
                AbandonCheck();
            }
            throw;
        }
    });
}
