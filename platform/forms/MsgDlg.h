// The message dialog: a modal box with a text, an icon by type, a row of buttons and a help context,
// answering the modal result of the button pressed. Headless, the test script answers it
// (platform/backend/Headless.h).
#pragma once

#include "platform/forms/Controls.h"

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn {
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp
};
using TMsgDlgButtons = TSet<TMsgDlgBtn>;

const TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
const TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
const TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};

// The modal result a button gives (mbHelp gives none: it asks for help and the box stays).
TModalResult ModalResultOfButton(TMsgDlgBtn Button);
// The window title of a type: "Warning", "Error", "Information", "Confirm", and the program's title for
// mtCustom.
string MsgDlgCaption(TMsgDlgType DlgType);

// The button that Enter presses in a box of Buttons: DefaultButton when the box shows it, else the first
// shown (in the order of TMsgDlgBtn; mbOK for a box given no buttons, which shows OK).
TMsgDlgBtn MsgDlgDefaultButton(TMsgDlgButtons Buttons, Integer DefaultButton = -1);

// Shows the box modally and returns the modal result of the button pressed. Closing the box without a button
// answers mrCancel. HelpCtx (0 or -1: none) is what the help button and F1 ask for. Enter presses the first
// button shown, or DefaultButton where given: a question whose first answer loses something names the safe
// one.
Integer MessageDlg(const string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, Integer HelpCtx);
Integer MessageDlg(const string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, Integer HelpCtx,
                   TMsgDlgBtn DefaultButton);
// A box with the single button OK and the program's title.
void ShowMessage(const string& Msg);
