/*
 * Maps message-box types and buttons to window titles, modal results and a default button.
 * MessageDlg packs these into a modal request, runs it through the application and returns the
 * answer's Result.
 */
#include "platform/forms/MsgDlg.h"

#include "platform/forms/Forms.h"

// mbHelp gives mrNone, and so does any value that is not one of the listed buttons.
TModalResult ModalResultOfButton(TMsgDlgBtn Button) {
    switch (Button) {
    case mbYes:
        return mrYes;
    case mbNo:
        return mrNo;
    case mbOK:
        return mrOk;
    case mbCancel:
        return mrCancel;
    case mbAbort:
        return mrAbort;
    case mbRetry:
        return mrRetry;
    case mbIgnore:
        return mrIgnore;
    case mbAll:
        return mrAll;
    case mbNoToAll:
        return mrNoToAll;
    case mbYesToAll:
        return mrYesToAll;
    case mbHelp:
        return mrNone;
    }
    return mrNone;
}

// mtCustom falls through to the program's Title, or to the file name of the executable when Title
// is empty.
string MsgDlgCaption(TMsgDlgType DlgType) {
    switch (DlgType) {
    case mtWarning:
        return "Warning";
    case mtError:
        return "Error";
    case mtInformation:
        return "Information";
    case mtConfirmation:
        return "Confirm";
    case mtCustom:
        break;
    }
    const string& title = Application->Title;
    return title.empty() ? ExtractFileName(Application->ExeName()) : title;
}

// DefaultButton is only used when it names a button in the set. Otherwise the lowest button in
// enum order is chosen. Example: {mbNo, mbCancel} with -1 gives mbNo, and an empty set gives mbOK.
TMsgDlgBtn MsgDlgDefaultButton(TMsgDlgButtons Buttons, Integer DefaultButton) {
    if (DefaultButton >= mbYes && DefaultButton <= mbHelp &&
        Buttons.Contains(static_cast<TMsgDlgBtn>(DefaultButton)))
        return static_cast<TMsgDlgBtn>(DefaultButton);
    for (Integer b = mbYes; b <= mbHelp; ++b)
        if (Buttons.Contains(static_cast<TMsgDlgBtn>(b))) return static_cast<TMsgDlgBtn>(b);
    return mbOK;
}

Integer MessageDlg(const string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, Integer HelpCtx) {
    return MessageDlg(Msg, DlgType, Buttons, HelpCtx, MsgDlgDefaultButton(Buttons));
}

Integer MessageDlg(const string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, Integer HelpCtx,
                   TMsgDlgBtn DefaultButton) {
    TModalRequest request;
    request.Kind = mkMessageDlg;
    request.Caption = MsgDlgCaption(DlgType);
    request.Text = Msg;
    request.DlgType = DlgType;
    // The set travels as its bits.
    request.Buttons = Buttons.Bits();
    request.HelpContext = HelpCtx;
    request.DefaultButton = DefaultButton;
    return Application->RunModalRequest(request).Result;
}

void ShowMessage(const string& Msg) {
    // mtCustom makes the title the program's own.
    MessageDlg(Msg, mtCustom, {mbOK}, 0);
}
