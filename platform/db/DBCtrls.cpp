/*
 * Binds two controls to a data link. The rich edit loads the bound field's text through LoadField.
 * It writes each change of its text back through TextModelChanged, which splices only the changed
 * stretch into the stored value with WithChange. The FLoading and FStoring flags stop a load from
 * being taken as a change and a store from reloading the text. The navigator builds ten speed
 * buttons with glyphs drawn from character art. It enables them from the data set's state whenever
 * its link reports news, and turns each click into the matching data set call.
 */
#include "platform/db/DBCtrls.h"

#include "platform/forms/MsgDlg.h"

namespace {

bool IsBreak(char C) {
    return C == '\r' || C == '\n';
}

// The field's value after a change in the edit. The edit shows Stored with every line break as CR LF (a
// value another program stored may break lines with LF alone); Shown, its text now, differs from that by
// one stretch, and only that stretch goes into Stored: its own line breaks elsewhere stay as they are.
string WithChange(const string& Stored, const string& Shown) {
    // Stored's line break (CR LF, or a lone CR or LF) matches a CR LF in Shown. For example,
    // Stored "a\nb" and Shown "a\r\nbX" end this loop at s=3, t=4, and the end loop finds nothing,
    // so the result is "a\nb" + "X".
    size_t s = 0, t = 0; // the common start: Stored[0, s) shows as Shown[0, t)
    while (s < Stored.size() && t < Shown.size()) {
        if (!IsBreak(Stored[s])) {
            if (Stored[s] != Shown[t]) break;
            ++s, ++t;
        } else {
            if (Shown.compare(t, 2, "\r\n") != 0) break;
            // A CR LF pair in Stored counts as one break; a lone CR or LF counts as one byte.
            s += Stored.compare(s, 2, "\r\n") == 0 ? 2 : 1;
            t += 2;
        }
    }
    // Bounded by s and t, so that the common end never overlaps the common start in either string.
    size_t se = Stored.size(), te = Shown.size(); // the common end: Stored[se, end) shows as Shown[te, end)
    while (se > s && te > t) {
        if (!IsBreak(Stored[se - 1])) {
            if (Stored[se - 1] != Shown[te - 1]) break;
            --se, --te;
        } else {
            // te < t + 2 keeps Shown's CR LF from reaching back into the common start.
            if (te < t + 2 || Shown.compare(te - 2, 2, "\r\n") != 0) break;
            // A trailing CR LF in Stored is one break of two bytes; otherwise the break is the
            // single byte.
            const size_t pair = se >= 2 && Stored.compare(se - 2, 2, "\r\n") == 0 ? 2 : 1;
            if (se < s + pair) break;
            se -= pair;
            te -= 2;
        }
    }
    // The unchanged start and end of Stored keep their own line breaks; only Shown's middle
    // stretch comes from the edit.
    return Stored.substr(0, s) + Shown.substr(t, te - t) + Stored.substr(se);
}

} // namespace

// ---- TDBRichEdit ----

TDBRichEdit::TDBRichEdit(TComponent* AOwner) : TCustomRichEdit(AOwner), FLink(*this) {}

TDBRichEdit::~TDBRichEdit() {
    // Unlinked before the edit's own parts go, so that no notification reaches a half-destroyed control.
    FLink.SetDataSource(nullptr);
}

void TDBRichEdit::SetDataSource(TDataSource* Value) {
    // The free notification follows the current data source, so that freeing it unlinks the edit
    // in Notification.
    if (TDataSource* old = FLink.DataSource()) old->RemoveFreeNotification(this);
    FLink.SetDataSource(Value);
    if (Value) Value->FreeNotification(this);
}

void TDBRichEdit::SetDataField(const string& Value) {
    FDataField = Value;
    LoadField();
}

TField* TDBRichEdit::Field() const {
    // Null also when DataField names no field of the set, since FindField returns null then.
    return FLink.Active() && !FDataField.empty() ? FLink.DataSet()->FindField(FDataField) : nullptr;
}

void TDBRichEdit::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomRichEdit::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FLink.DataSource()) FLink.SetDataSource(nullptr);
}

void TDBRichEdit::Loaded() {
    TCustomRichEdit::Loaded();
    LoadField();
}

void TDBRichEdit::LoadField() {
    // While TextModelChanged writes the field, the set's RecordChanged news would reload the text
    // under the typing. While a form is read, Loaded does the load.
    if (FStoring || Loading()) return;
    const TField* f = Field();
    // FLoading makes TextModelChanged let this SetText through without writing it back to the
    // field.
    FLoading = true;
    SetText(f ? f->AsString() : string());
    FLoading = false;
    SetModified(false);
}

void TDBRichEdit::ReadOnlyFromData() {
    const TDataSet* d = FLink.Active() ? FLink.DataSet() : nullptr;
    const bool locked = d && !d->CanModify();
    // The edit is locked only if it is not already read-only, so a ReadOnly set on the edit itself
    // is never cleared by the unlock below.
    if (locked && !ReadOnly()) {
        SetReadOnly(true);
        FLockedByData = true;
        // The colour is kept before the button face replaces it, so the unlock restores it.
        FColorBeforeLock = Color();
        SetColor(clBtnFace);
    } else if (!locked && FLockedByData) {
        SetReadOnly(false);
        FLockedByData = false;
        SetColor(FColorBeforeLock);
    }
}

void TDBRichEdit::TLink::RecordChanged(TField* Field) {
    // A null field means the whole record changed, so the text is loaded for any field then.
    if (!Field || SameText(Field->FieldName(), FEdit.FDataField)) FEdit.LoadField();
}

void TDBRichEdit::TextModelChanged() {
    if (!FLoading && !Loading()) {
        // Taken before the record is put in edit state: on an empty set that inserts a record, whose news
        // would otherwise load its empty field over what was just typed.
        const string text = Text();
        // FStoring stays set only around the store; on an exception it is cleared before
        // rethrowing, or later loads would be skipped.
        TField* f = Field();
        bool stored = false;
        FStoring = true;
        try {
            // Edit is false without an open linked set, or when AutoEdit is off and the set is not
            // already editing.
            if (f && FLink.Edit()) {
                f->SetAsString(WithChange(f->AsString(), text));
                stored = true;
            }
        } catch (...) {
            FStoring = false;
            throw;
        }
        FStoring = false;
        // Returning here skips the base handling of the change, as the text has been reset to the
        // field.
        if (!stored) {
            // Nowhere to keep the change: show the field again.
            LoadField();
            return;
        }
    }
    TCustomRichEdit::TextModelChanged();
}

VL_DEFINE_CLASS(TDBRichEdit, c) {
    c.Property("DataSource", &TDBRichEdit::DataSource, &TDBRichEdit::SetDataSource);
    c.Property("DataField", &TDBRichEdit::DataField, &TDBRichEdit::SetDataField);
}

// ---- TDBNavigator ----

namespace {

// Indexed in TNavigateBtn order, like GlyphArt and the enabled table in UpdateButtons.
const char* const ButtonNames[10] = {"First", "Prior", "Next",   "Last",   "Insert",
                                     "Delete", "Edit", "Post", "Cancel", "Refresh"};

// The glyphs, 11 x 11 pixels each: '#' is drawn, '.' shows the button face.
const char* const GlyphArt[10][11] = {
    {"...........", "...........", ".##.....#..", ".##....##..", ".##...###..", ".##..####..", ".##...###..",
     ".##....##..", ".##.....#..", "...........", "..........."},
    {"...........", "...........", "......#....", ".....##....", "....###....", "...####....", "....###....",
     ".....##....", "......#....", "...........", "..........."},
    {"...........", "...........", "....#......", "....##.....", "....###....", "....####...", "....###....",
     "....##.....", "....#......", "...........", "..........."},
    {"...........", "...........", "..#.....##.", "..##....##.", "..###...##.", "..####..##.", "..###...##.",
     "..##....##.", "..#.....##.", "...........", "..........."},
    {"...........", "....##.....", "....##.....", "....##.....", ".##########", ".##########", "....##.....",
     "....##.....", "....##.....", "....##.....", "..........."},
    {"...........", "...........", "...........", "...........", ".########..", ".########..", "...........",
     "...........", "...........", "...........", "..........."},
    {"...........", "...........", ".....#.....", "....###....", "...#####...", "..#######..", ".#########.",
     "...........", "...........", "...........", "..........."},
    {"...........", "..........#", ".........##", "........##.", ".#.....##..", ".##...##...", "..##.##....",
     "...###.....", "....#......", "...........", "..........."},
    {"...........", ".##.....##.", "..##...##..", "...##.##...", "....###....", "....###....", "...##.##...",
     "..##...##..", ".##.....##.", "...........", "..........."},
    {"...........", "...#####...", "..##...##..", ".##.....#..", ".##........", ".##.....#..", ".##....###.",
     "..##..#####", "...#####...", "...........", "..........."},
};

// Two glyphs side by side: enabled (black) and disabled (grey with a white shadow).
TBitmap MakeGlyph(TNavigateBtn Button) {
    // The bitmap is 22 x 11: columns 0-10 hold the enabled glyph and 11-21 the disabled one.
    const TColor face = clBtnFace;
    TBitmap b;
    b.SetSize(22, 11);
    for (Integer y = 0; y < 11; ++y)
        for (Integer x = 0; x < 22; ++x) b.SetPixel(x, y, face);
    for (Integer y = 0; y < 11; ++y)
        for (Integer x = 0; x < 11; ++x) {
            if (GlyphArt[Button][y][x] != '#') continue;
            b.SetPixel(x, y, clBlack);
            // The white shadow sits one pixel right and down of the grey glyph drawn below. Grey
            // drawn afterwards covers the shadow where the two overlap, so only its offset edge
            // shows.
            if (x + 12 < 22 && y + 1 < 11) b.SetPixel(x + 12, y + 1, clWhite);
        }
    for (Integer y = 0; y < 11; ++y)
        for (Integer x = 0; x < 11; ++x)
            if (GlyphArt[Button][y][x] == '#') b.SetPixel(x + 11, y, clGray);
    return b;
}

} // namespace

TDBNavigator::TDBNavigator(TComponent* AOwner) : TCustomControl(AOwner), FLink(*this) {
    for (Integer i = 0; i < 10; ++i) {
        const auto which = static_cast<TNavigateBtn>(i);
        auto* b = new TSpeedButton(this);
        b->SetName(ButtonNames[i]);
        const TBitmap glyph = MakeGlyph(which);
        b->SetGlyph(&glyph);
        b->SetParent(this);
        // Each button's lambda captures its own action, so one handler serves all ten.
        b->OnClick = [this, which](TObject*) { BtnClick(which); };
        FButtons[static_cast<size_t>(i)] = b;
    }
    // Sizing runs LayoutButtons, because the buttons exist by now. UpdateButtons with no data
    // source disables every button except none, since all ten need an open set.
    SetBounds(0, 0, 240, 25);
    UpdateButtons();
}

TDBNavigator::~TDBNavigator() {
    FLink.SetDataSource(nullptr);
}

void TDBNavigator::SetDataSource(TDataSource* Value) {
    if (TDataSource* old = FLink.DataSource()) old->RemoveFreeNotification(this);
    FLink.SetDataSource(Value);
    if (Value) Value->FreeNotification(this);
    UpdateButtons();
}

void TDBNavigator::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FLink.DataSource()) FLink.SetDataSource(nullptr);
}

void TDBNavigator::BoundsChanged(bool Moved, bool Sized) {
    TCustomControl::BoundsChanged(Moved, Sized);
    if (Sized) LayoutButtons();
}

void TDBNavigator::LayoutButtons() {
    // Guards against a resize before the constructor has created the buttons.
    if (!FButtons[0]) return;
    // The width shared out evenly; what is left over goes to the first buttons, one pixel each.
    const Integer w = ClientWidth() / 10;
    Integer extra = ClientWidth() - w * 10;
    Integer x = 0;
    for (TSpeedButton* b : FButtons) {
        const Integer bw = w + (extra > 0 ? 1 : 0);
        if (extra > 0) --extra;
        b->SetBounds(x, 0, bw, ClientHeight());
        x += bw;
    }
}

void TDBNavigator::UpdateButtons() {
    // Also skipped while the navigator is being destroyed, when its buttons may already be gone.
    if (!FButtons[0] || Destroying()) return;
    const TDataSet* d = FLink.Active() ? FLink.DataSet() : nullptr;
    const bool editing = FLink.Editing();
    const bool canModify = d && d->CanModify();
    // Delete needs a record (not IsEmpty); Refresh needs only an open set, even a read-only one.
    const bool enabled[10] = {
        d && !d->Bof(),
        d && !d->Bof(),
        d && !d->Eof(),
        d && !d->Eof(),
        canModify,
        canModify && !d->IsEmpty(),
        canModify && !editing,
        canModify && editing,
        canModify && editing,
        d != nullptr,
    };
    for (size_t i = 0; i < 10; ++i) FButtons[i]->SetEnabled(enabled[i]);
}

void TDBNavigator::BtnClick(TNavigateBtn Button) {
    TDataSet* d = FLink.DataSet();
    // With no open set a click does nothing, even if the button was left enabled.
    if (!d || !d->Active()) return;
    switch (Button) {
    case nbFirst: d->First(); break;
    case nbPrior: d->Prior(); break;
    case nbNext: d->Next(); break;
    case nbLast: d->Last(); break;
    case nbInsert: d->Insert(); break;
    case nbDelete:
        // The dialog is shown only when ConfirmDelete is on; anything but OK keeps the record.
        if (!ConfirmDelete || MessageDlg("Delete record?", mtConfirmation, mbOKCancel, 0) == mrOk) d->Delete();
        break;
    case nbEdit: d->Edit(); break;
    case nbPost: d->Post(); break;
    case nbCancel: d->Cancel(); break;
    case nbRefresh: d->Refresh(); break;
    }
}

VL_DEFINE_CLASS(TDBNavigator, c) {
    c.Property("DataSource", &TDBNavigator::DataSource, &TDBNavigator::SetDataSource);
    // The default matches the field's initial value, so only a false value is streamed.
    c.Property("ConfirmDelete", &TDBNavigator::ConfirmDelete).Default(true);
}
