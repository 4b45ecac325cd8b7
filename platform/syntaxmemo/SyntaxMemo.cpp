// The syntax-memo stand-in.
#include "platform/syntaxmemo/SyntaxMemo.h"

#include "platform/classes/FreeWatch.h"

namespace {
// Every memo shares this one pointer, and setting it only stores it: memos that already have a
// spell checker are not relinked with a newly installed spelling.
TSyntaxMemoSpelling* InstalledSpelling = nullptr;
}

TSyntaxMemoSpelling* SyntaxMemoSpelling() {
    return InstalledSpelling;
}

void SetSyntaxMemoSpelling(TSyntaxMemoSpelling* Spelling) {
    InstalledSpelling = Spelling;
}

// The published properties; the defaults given here match the field initializers, so a stored
// value equal to them can be left out.
VL_DEFINE_CLASS(TSyntaxMemoParser, c) {
    c.Property("Script", &TSyntaxMemoParser::Script);
    c.Property("UseRegistry", &TSyntaxMemoParser::UseRegistry).Default(false);
}

TSyntaxMemoParser::TSyntaxMemoParser(TComponent* AOwner) : TComponent(AOwner) {}

VL_DEFINE_CLASS(TSyntaxMemo, c) {
    c.Property("Parser", &TSyntaxMemo::Parser, &TSyntaxMemo::SetParser);
    c.Property("SpellChecker", &TSyntaxMemo::SpellChecker, &TSyntaxMemo::SetSpellChecker);
    c.Property("LiveSpell", &TSyntaxMemo::LiveSpell, &TSyntaxMemo::SetLiveSpell).Default(false);
    c.Property("RightMargin", &TSyntaxMemo::RightMargin).Default(80);
    c.Property("ScrollBars", &TSyntaxMemo::ScrollBars).Idents(ScrollStyleIdents).Default(ssNone);
    c.Property("TabWidth", &TSyntaxMemo::TabWidth).Default(8);
    c.Property("SaveAsPlainText", &TSyntaxMemo::SaveAsPlainText).Default(false);
}

// Only clears the memo's pointer when its spell checker is freed; Relink is not called, so the
// installed spelling is not told of that end.
class TSyntaxMemo::TWatch : public TFreeWatch {
public:
    explicit TWatch(TSyntaxMemo& Memo)
        : TFreeWatch([&Memo](TComponent* Gone) {
              if (Gone == Memo.FSpellChecker) Memo.FSpellChecker = nullptr;
          }) {}
};

// FWatch is made in the initializer list, so it exists before any SetSpellChecker can register it
// with a component.
TSyntaxMemo::TSyntaxMemo(TComponent* AOwner)
    : TCustomTextPane(AOwner), FWatch(std::make_unique<TWatch>(*this)) {
    FModel->PosForm = pfRichEdit;
}

// Live spelling is switched off directly, not through SetLiveSpell, so no Recheck runs on a memo
// being destroyed; SetSpellChecker(nullptr) then drops the free notification and lets the spelling
// Relink from the old checker to none.
TSyntaxMemo::~TSyntaxMemo() {
    SetParser(nullptr);
    FLiveSpell = false;
    SetSpellChecker(nullptr);
}

// The free notification moves from the old checker to the new one before Relink, so the spelling
// sees FSpellChecker already equal to New.
void TSyntaxMemo::SetSpellChecker(TComponent* Value) {
    if (Value == FSpellChecker) return;
    TComponent* old = FSpellChecker;
    if (old) old->RemoveFreeNotification(FWatch.get());
    FSpellChecker = Value;
    if (Value) Value->FreeNotification(FWatch.get());
    if (InstalledSpelling) InstalledSpelling->Relink(*this, old, Value);
}

// Switching it off also calls Recheck, so the marks can go; while loading, the call waits for
// Loaded, which makes it only if live spelling ended up on.
void TSyntaxMemo::SetLiveSpell(bool Value) {
    if (Value == FLiveSpell) return;
    FLiveSpell = Value;
    if (InstalledSpelling && !Loading()) InstalledSpelling->Recheck(*this);
}

void TSyntaxMemo::Loaded() {
    TCustomTextPane::Loaded();
    if (FLiveSpell && InstalledSpelling) InstalledSpelling->Recheck(*this);
}

void TSyntaxMemo::TextEdited(Integer Start, Integer Removed, Integer Inserted) {
    TCustomTextPane::TextEdited(Start, Removed, Inserted);
    if (FLiveSpell && FSpellChecker && InstalledSpelling)
        InstalledSpelling->Edited(*this, Start, Removed, Inserted);
}

void TSyntaxMemo::SelectionModelChanged() {
    TCustomTextPane::SelectionModelChanged();
    if (FLiveSpell && FSpellChecker && InstalledSpelling) InstalledSpelling->CaretMoved(*this);
}

// Exists(this) is checked after the base handler, because a mouse handler may have freed the memo.
void TSyntaxMemo::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    TCustomTextPane::MouseDown(Button, Shift, X, Y);
    if (Button == mbRight && FLiveSpell && FSpellChecker && InstalledSpelling && Exists(this))
        InstalledSpelling->RightClick(*this, X, Y);
}

// The parser's end is heard through the memo's own Notification, not through FWatch.
void TSyntaxMemo::SetParser(TSyntaxMemoParser* Value) {
    if (Value == FParser) return;
    if (FParser) FParser->RemoveFreeNotification(this);
    FParser = Value;
    if (FParser) FParser->FreeNotification(this);
}

void TSyntaxMemo::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomTextPane::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FParser) FParser = nullptr;
}

// Both walk messages are answered here with result 0 and never reach the base window procedure.
void TSyntaxMemo::WndProc(TMessage& Message) {
    if (Message.Msg == SM_WORDFOUND) {
        FoundColumn = static_cast<Integer>(Message.WParam);
        FoundLine = static_cast<Integer>(Message.LParam);
        Message.Result = 0;
        return;
    }
    if (Message.Msg == SM_LINEDONE) {
        LineDone = static_cast<Integer>(Message.LParam);
        Message.Result = 0;
        return;
    }
    TCustomTextPane::WndProc(Message);
}
