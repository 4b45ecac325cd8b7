/*
 * Binds the stock spelling dialog's controls and handlers by name, then serves the mediator DC.
 * The DC1 handlers turn its control indices into controls through ControlOfIndex and enable, show
 * or label them, and each button click forwards to one DC method. DC1ChangeEnabled also moves the
 * keyboard between the replacement edit and Change, carrying FFocusDisabled and FFocusOnDelete
 * from one call to the next. DCResize measures the captions with KeepWidest and widens the left
 * column and the two button columns, shifting the controls to their right.
 */
#include "spelling/vlSDlg32.h"

#include <initializer_list>

// Each name pairs a member with the component or event handler of the same name that
// CreateFromResource reads from the form resource.
VL_DEFINE_CLASS(TVelmicSpellDialog, c) {
    c.Field("ErrorLabel", &TVelmicSpellDialog::ErrorLabel);
    c.Field("ActionLabel", &TVelmicSpellDialog::ActionLabel);
    c.Field("NotFound", &TVelmicSpellDialog::NotFound);
    c.Field("WordEdit", &TVelmicSpellDialog::WordEdit);
    c.Field("SuggestBox", &TVelmicSpellDialog::SuggestBox);
    c.Field("ChangeAll", &TVelmicSpellDialog::ChangeAll);
    c.Field("Change", &TVelmicSpellDialog::Change);
    c.Field("IgnoreAll", &TVelmicSpellDialog::IgnoreAll);
    c.Field("Ignore", &TVelmicSpellDialog::Ignore);
    c.Field("Add", &TVelmicSpellDialog::Add);
    c.Field("AutoCorrect", &TVelmicSpellDialog::AutoCorrect);
    c.Field("Help", &TVelmicSpellDialog::Help);
    c.Field("Suggest", &TVelmicSpellDialog::Suggest);
    c.Field("Start", &TVelmicSpellDialog::Start);
    c.Field("UndoLast", &TVelmicSpellDialog::UndoLast);
    c.Field("Options", &TVelmicSpellDialog::Options);
    c.Field("Cancel", &TVelmicSpellDialog::Cancel);
    c.Field("SuggestLabel", &TVelmicSpellDialog::SuggestLabel);
    c.Field("DC", &TVelmicSpellDialog::DC);

    c.Method("DC1ChangeEnabled", &TVelmicSpellDialog::DC1ChangeEnabled);
    c.Method("DC1ChangeVisible", &TVelmicSpellDialog::DC1ChangeVisible);
    c.Method("DC1GetCaption", &TVelmicSpellDialog::DC1GetCaption);
    c.Method("DC1SetCaption", &TVelmicSpellDialog::DC1SetCaption);
    c.Method("ChangeAllClick", &TVelmicSpellDialog::ChangeAllClick);
    c.Method("ChangeClick", &TVelmicSpellDialog::ChangeClick);
    c.Method("IgnoreAllClick", &TVelmicSpellDialog::IgnoreAllClick);
    c.Method("IgnoreClick", &TVelmicSpellDialog::IgnoreClick);
    c.Method("AddClick", &TVelmicSpellDialog::AddClick);
    c.Method("AutoCorrectClick", &TVelmicSpellDialog::AutoCorrectClick);
    c.Method("SuggestClick", &TVelmicSpellDialog::SuggestClick);
    c.Method("StartClick", &TVelmicSpellDialog::StartClick);
    c.Method("UndoLastClick", &TVelmicSpellDialog::UndoLastClick);
    c.Method("OptionsClick", &TVelmicSpellDialog::OptionsClick);
    c.Method("HelpClick", &TVelmicSpellDialog::HelpClick);
    c.Method("CancelClick", &TVelmicSpellDialog::CancelClick);
    c.Method("DCResize", &TVelmicSpellDialog::DCResize);
}

TVelmicSpellDialog::TVelmicSpellDialog(TComponent* AOwner) : TForm(AOwner) {
    // The control pointers and DC stay null until the resource has been read, and the handlers
    // below use them as they are.
    CreateFromResource();
}

TControl* TVelmicSpellDialog::ControlOfIndex(Integer Index) const {
    // Labels and edits have control indices as well as buttons; index 14 is the suggestion list
    // box.
    switch (Index) {
    case ciChangeAll:
        return ChangeAll;
    case ciChange:
        return Change;
    case ciIgnoreAll:
        return IgnoreAll;
    case ciIgnore:
        return Ignore;
    case ciAdd:
        return Add;
    case ciAutoCorrect:
        return AutoCorrect;
    case ciSuggest:
        return Suggest;
    case ciStart:
        return Start;
    case ciUndoLast:
        return UndoLast;
    case ciOptions:
        return Options;
    case ciHelp:
        return Help;
    case ciCancel:
        return Cancel;
    case ciNotFound:
        return NotFound;
    case ciWordEdit:
        return WordEdit;
    case ciSuggestions:
        return SuggestBox;
    case ciErrorLabel:
        return ErrorLabel;
    case ciActionLabel:
        return ActionLabel;
    default:
        return nullptr;
    }
}

void TVelmicSpellDialog::DC1ChangeEnabled(TObject*, Integer Index, bool Value) {
    TControl* c = ControlOfIndex(Index);
    if (!c) return;
    // An action resets the dialog and so disables the button that was pressed; when the next word comes up,
    // the keyboard goes to the replacement, where the person types a correction. The next word enables the
    // buttons again before the replacement, so the reset is remembered rather than read off the button.
    TWinControl* focused = ActiveControl();
    if (!Value && focused && c == focused) FFocusDisabled = true;
    c->SetEnabled(Value);
    // At a repeated word the replacement stays disabled and Change, now Delete, is the stop's action: the keys
    // go there, not on in tab order to Undo Last or Options, which Enter would then press.
    TWinControl* action = nullptr;
    if (c == WordEdit)
        action = WordEdit;
    else if (c == Change && !WordEdit->Enabled())
        action = Change;
    // Delete given the keys at this stop passes them on to the replacement once that is enabled after all.
    const bool placed = FFocusOnDelete && focused == Change;
    // Example: Ignore is pressed and the mediator disables it while it has the focus, setting
    // FFocusDisabled. At the next word, enabling WordEdit gives it the keys and clears the flag.
    // At a repeated word WordEdit stays disabled, so enabling Change sends the keys there and sets
    // FFocusOnDelete. If WordEdit is enabled later while Change still has the focus, placed moves
    // the keys on to it. A focus the person moved to another usable control is left alone.
    if (Value && action && (FFocusDisabled || placed || !focused || !focused->CanFocus()) && action->CanFocus()) {
        FFocusDisabled = false;
        FFocusOnDelete = action == Change;
        SetActiveControl(action);
    }
}

void TVelmicSpellDialog::DC1ChangeVisible(TObject*, Integer Index, bool Value) {
    if (TControl* c = ControlOfIndex(Index)) c->SetVisible(Value);
}

void TVelmicSpellDialog::DC1GetCaption(TObject*, Integer Index, string& Caption) {
    // For the suggestion list and for unknown indices, Caption keeps what the caller passed in.
    if (Index == ciSuggestions) return;
    if (TControl* c = ControlOfIndex(Index)) Caption = c->Text();
}

void TVelmicSpellDialog::DC1SetCaption(TObject*, Integer Index, const string& Caption) {
    if (Index == ciSuggestions) return;
    if (TControl* c = ControlOfIndex(Index)) c->SetText(Caption);
}

void TVelmicSpellDialog::ChangeAllClick(TObject*) {
    // Each click handler forwards to one DC call and relies on DC having been bound from the
    // resource.
    DC->ChangeAll();
}

void TVelmicSpellDialog::ChangeClick(TObject*) {
    DC->Change();
}

void TVelmicSpellDialog::IgnoreAllClick(TObject*) {
    DC->IgnoreAll();
}

void TVelmicSpellDialog::IgnoreClick(TObject*) {
    DC->Ignore();
}

void TVelmicSpellDialog::AddClick(TObject*) {
    DC->Add();
}

void TVelmicSpellDialog::AutoCorrectClick(TObject*) {
    DC->AutoCorrect();
}

void TVelmicSpellDialog::SuggestClick(TObject*) {
    DC->Suggest();
}

void TVelmicSpellDialog::StartClick(TObject*) {
    DC->Start();
}

void TVelmicSpellDialog::UndoLastClick(TObject*) {
    DC->UndoLast();
}

void TVelmicSpellDialog::OptionsClick(TObject*) {
    DC->Options();
}

void TVelmicSpellDialog::HelpClick(TObject*) {
    DC->Help();
}

void TVelmicSpellDialog::CancelClick(TObject*) {
    DC->Cancel();
}

void TVelmicSpellDialog::KeepWidest(const string& S, Integer& Widest) {
    // The form's font is copied onto the canvas before every measurement, so the width is taken in
    // that font and not in whatever the canvas held before.
    Canvas().Font().Assign(*Font());
    const Integer w = Canvas().TextWidth(S);
    if (w > Widest) Widest = w;
}

void TVelmicSpellDialog::DCResize(TObject*) {
    // 75 is the designed width of every button; the running maximum starts at 71 and gets 4 pixels of margin.
    constexpr Integer DesignWidth = 75;
    constexpr Integer MinCaption = 71;
    constexpr Integer Margin = 4;
    constexpr Integer GlyphRoom = 22;

    // The left column: the three labels and the four buttons under them.
    const std::initializer_list<TControl*> leftColumn{ErrorLabel, ActionLabel, SuggestLabel, Suggest,
                                                      Start,      UndoLast,    Options};
    // Example: a widest left caption of 90 pixels gives w = 94 and d = 19. All seven controls
    // become 94 wide, everything to their right moves 19 pixels, and the form grows by 19. With
    // every caption at 71 or less, w stays 75 and nothing changes.
    Integer w = MinCaption;
    for (TControl* c : leftColumn) KeepWidest(c->Caption(), w);
    w += Margin;
    if (w > DesignWidth) {
        const Integer d = w - DesignWidth;
        for (TControl* c : leftColumn) c->SetWidth(w);
        NotFound->SetLeft(NotFound->Left() + d);
        // WordEdit and SuggestBox are aligned to NotFound's new left instead of each being shifted
        // by d.
        WordEdit->SetLeft(NotFound->Left());
        SuggestBox->SetLeft(NotFound->Left());
        ChangeAll->SetLeft(ChangeAll->Left() + d);
        for (TControl* c : {IgnoreAll, Add, Help}) c->SetLeft(ChangeAll->Left());
        Change->SetLeft(Change->Left() + d);
        // The element type is spelled out because Cancel is a TBitBtn* among TButton*s, and a
        // braced list of mixed pointer types cannot be deduced.
        for (TControl* c : std::initializer_list<TControl*>{Ignore, AutoCorrect, Cancel})
            c->SetLeft(Change->Left());
        SetWidth(Width() + d);
    }

    // The two button columns.
    const std::initializer_list<TControl*> buttons{ChangeAll, Change,      IgnoreAll, Ignore,
                                                   Add,       AutoCorrect, Help,      Cancel};
    Integer v = MinCaption;
    for (TControl* c : buttons) KeepWidest(c->Caption(), v);
    Integer cancelWidth = 0;
    // Cancel is measured again on its own because it needs GlyphRoom beside its caption. A
    // 50-pixel Cancel caption raises v to at least 72, then to 76 with the margin, so e = 1.
    KeepWidest(Cancel->Caption(), cancelWidth);
    if (cancelWidth + GlyphRoom > v) v = cancelWidth + GlyphRoom;
    v += Margin;
    if (v > DesignWidth) {
        const Integer e = v - DesignWidth;
        for (TControl* c : buttons) c->SetWidth(v);
        // The first button column keeps its left and only grows by e. The second column moves by e
        // and also grows by e, so the two together grow by 2e, which NotFound's width and the
        // form's width take on.
        Change->SetLeft(Change->Left() + e);
        for (TControl* c : std::initializer_list<TControl*>{Ignore, AutoCorrect, Cancel})
            c->SetLeft(Change->Left());
        NotFound->SetWidth(NotFound->Width() + 2 * e);
        SetWidth(Width() + 2 * e);
    }
}
