// The syntax-memo stand-in.
#include "platform/syntaxmemo/SyntaxMemo.h"

VL_DEFINE_CLASS(TSyntaxMemoParser, c) {
    c.Property("Script", &TSyntaxMemoParser::Script);
    c.Property("UseRegistry", &TSyntaxMemoParser::UseRegistry).Default(false);
}

TSyntaxMemoParser::TSyntaxMemoParser(TComponent* AOwner) : TComponent(AOwner) {}

VL_DEFINE_CLASS(TSyntaxMemo, c) {
    c.Property("Parser", &TSyntaxMemo::Parser, &TSyntaxMemo::SetParser);
    c.Property("RightMargin", &TSyntaxMemo::RightMargin).Default(80);
    c.Property("ScrollBars", &TSyntaxMemo::ScrollBars).Idents(ScrollStyleIdents).Default(ssNone);
    c.Property("TabWidth", &TSyntaxMemo::TabWidth).Default(8);
    c.Property("SaveAsPlainText", &TSyntaxMemo::SaveAsPlainText).Default(false);
}

TSyntaxMemo::TSyntaxMemo(TComponent* AOwner) : TCustomTextPane(AOwner) {
    FModel->PosForm = pfRichEdit;
}

TSyntaxMemo::~TSyntaxMemo() {
    SetParser(nullptr);
}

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
