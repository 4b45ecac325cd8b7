/*
 * Edits a configuration through a private working copy. The constructor copies the caller's
 * TConfiguration into Working, and BuildSheets puts both pages on that copy and sizes the form.
 * ApplyLanguage sets the captions and widens the layout, then Execute shows the form modally and
 * copies Working back only on OK. FormCloseQuery asks before any other close drops edits or reset
 * presses, and Abandon cuts the links to what the caller lent. ApplyLanguage belongs after
 * BuildSheets, which sets the width back to 432 and the button width back to 75.
 */
#include "spelling/vlcfgfrm.h"

#include "platform/forms/MsgDlg.h"
#include "spelling/vlcfgdlg.h"

#include <algorithm>

namespace {

constexpr Integer DialogWidth = 432;
constexpr Integer MinDialogHeight = 300;
constexpr Integer PageControlWidth = 329;
constexpr Integer ButtonHeight = 25;

constexpr Integer StrHelp = 15;
constexpr Integer StrCaption = 22;
constexpr Integer StrOK = 25;
constexpr Integer StrCancel = 26;
constexpr Integer StrExitWithoutSaving = 63;

} // namespace

VL_DEFINE_CLASS(TConfigDialog, c) {
    c.Method("FormCloseQuery", &TConfigDialog::FormCloseQuery);
    c.Method("HelpClick", &TConfigDialog::HelpClick);
}

TConfigDialog::TConfigDialog(TComponent* AOwner, TConfiguration* Config) : TForm(AOwner) {
    CreateFromResource();
    CallerConfig = Config;
    // A copy with no file of its own neither loads nor saves by itself.
    Working = std::make_unique<TConfiguration>("", "", "", "", TSpellOptions{});
    // Assign fills the empty copy from Config, and the pages are given only this copy, so a
    // cancelled run leaves Config as it was.
    Working->Assign(*Config);

    OKButton = MakeControl<TBitBtn>(this, this, "OKButton");
    OKButton->SetKind(bkOK);
    OKButton->HelpContext = 816;
    CancelButton = MakeControl<TBitBtn>(this, this, "CancelButton");
    CancelButton->SetKind(bkCancel);
    CancelButton->HelpContext = 817;
    HelpButton = MakeControl<TButton>(this, this, "HelpButton");
    HelpButton->SetCaption("&Help");
    HelpButton->OnClick = [this](TObject* Sender) { HelpClick(Sender); };
    PageControl = MakeControl<TPageControl>(this, this, "PageControl");
}

TConfigDialog::~TConfigDialog() {
    delete DictSheet;
    DictSheet = nullptr;
    delete OptionsSheet;
    OptionsSheet = nullptr;
    delete OKButton;
    OKButton = nullptr;
    delete CancelButton;
    CancelButton = nullptr;
    delete HelpButton;
    HelpButton = nullptr;
    delete PageControl;
    PageControl = nullptr;
    // What OK accepted was written by Execute; anything else is discarded, never written from here.
    Working->Modified = false;
    Working.reset();
}

void TConfigDialog::BuildSheets(TSpellOptions Visible, TStrings* IgnoreAll, TStrings* ChangeAllFrom,
                                TStrings* ChangeAllTo) {
    DictSheet = new TDictSheet(this, PageControl);
    DictSheet->SetName("DictSheet");
    DictSheet->SetConfiguration(Working.get());
    OptionsSheet = new TSpellOptionsSheet(this, PageControl);
    OptionsSheet->SetName("OptionsSheet");
    OptionsSheet->SetConfiguration(Working.get());
    OptionsSheet->CreateOptionControls(Visible, Working->Options, IgnoreAll, ChangeAllFrom, ChangeAllTo);

    SetWidth(DialogWidth);
    // The height is at least 300, else 55 below the Options page's content: a content bottom of
    // 200 gives 300, and one of 280 gives 335.
    SetHeight(std::max(OptionsSheet->ContentBottom() + 55, MinDialogHeight));
    SetPosition(poScreenCenter);
    PageControl->SetWidth(PageControlWidth);
    PageControl->SetAlign(alLeft);
    // With the page control 329 wide, the buttons start at x 344 and end at 419, inside the form's
    // 432.
    PlaceButtons(75);
}

void TConfigDialog::PlaceButtons(Integer ButtonWidth) {
    const Integer x = PageControl->Width() + 15;
    OKButton->SetBounds(x, 8, ButtonWidth, ButtonHeight);
    CancelButton->SetBounds(x, 36, ButtonWidth, ButtonHeight);
    HelpButton->SetBounds(x, 64, ButtonWidth, ButtonHeight);
}

void TConfigDialog::ApplyLanguage(TLanguageModule* Module) {
    LanguageModule = Module;
    const TStrings& s = Module->Strings;
    SetCaption(s[StrCaption]);
    // b is the widest button need and never under 71. OK and Cancel take their text width plus 22,
    // Help its bare text width, and 4 is added at the end: captions 50, 60 and 40 wide give
    // max(71, 72, 82, 40) + 4 = 86.
    Integer b = 71;
    OKButton->SetCaption(s[StrOK]);
    b = std::max(b, Canvas().TextWidth(OKButton->Caption()) + 22);
    CancelButton->SetCaption(s[StrCancel]);
    b = std::max(b, Canvas().TextWidth(CancelButton->Caption()) + 22);
    HelpButton->SetCaption(s[StrHelp]);
    b = std::max(b, Canvas().TextWidth(HelpButton->Caption()));
    b += 4;

    if (DictSheet) DictSheet->ApplyLanguage(Module);
    if (OptionsSheet) {
        OptionsSheet->ApplyLanguage(Module);
        const Integer w = OptionsSheet->RequiredWidth();
        // The page control only grows here, to the width the Options page asks for.
        if (w > PageControl->Width()) PageControl->SetWidth(w);
    }
    PlaceButtons(b);
    // The form is the page control, the button column and 28 more: 329 + 86 + 28 = 443.
    SetWidth(PageControl->Width() + b + 28);
}

bool TConfigDialog::Execute() {
    // A sheet not yet on the page control is attached before the show, then the Dictionaries page
    // is brought to the front.
    for (TConfigSheet* sheet :
         {static_cast<TConfigSheet*>(DictSheet), static_cast<TConfigSheet*>(OptionsSheet)})
        if (sheet && !sheet->PageControl()) sheet->AttachToPageControl();
    if (DictSheet) PageControl->SetActivePage(DictSheet);
    // After Abandon CallerConfig is null, so even an OK result returns false and nothing is copied
    // back.
    if (ShowModal() != mrOk || !CallerConfig) return false;

    CallerConfig->Assign(*Working);
    Working->Modified = false;
    // Written here rather than by a destructor, so that a refused write reaches the caller.
    if (CallerConfig->Modified && CallerConfig->Loaded) CallerConfig->Save();
    return true;
}

void TConfigDialog::Abandon() {
    CallerConfig = nullptr;
    LanguageModule = nullptr;
    OnCloseQuery = nullptr;
    // A cancelled result makes Execute return false, and with OnCloseQuery cleared no close
    // question runs.
    SetModalResult(mrCancel);
}

bool TConfigDialog::ResetIgnoreAllPressed() const {
    return OptionsSheet && OptionsSheet->IgnoreAllReset;
}

bool TConfigDialog::ResetChangeAllPressed() const {
    return OptionsSheet && OptionsSheet->ChangeAllReset;
}

void TConfigDialog::FormCloseQuery(TObject* Sender, bool& CanClose) {
    (void)Sender;
    // A close through OK keeps the edits and never asks.
    if (ModalResult() == mrOk) return;
    // If neither the copy nor a reset flag has changed, there is nothing to lose and the close
    // goes ahead.
    if (!Working->Modified && !ResetIgnoreAllPressed() && !ResetChangeAllPressed()) return;
    // The question is asked even when ApplyLanguage was skipped or failed on a short module.
    const string text = LanguageText(LanguageModule, StrExitWithoutSaving);
    // Any answer but Yes vetoes the close and sets the modal result to none, so the modal run goes
    // on.
    if (MessageDlg(ExpandLineBreaks(text), mtConfirmation, TMsgDlgButtons{mbYes, mbNo}, 0) != mrYes) {
        CanClose = false;
        SetModalResult(mrNone);
    }
}

void TConfigDialog::HelpClick(TObject* Sender) {
    (void)Sender;
    // Any page in front other than DictSheet, including none, uses OptionsHelpContext; both
    // contexts stay 0 unless they are set.
    Application->HelpContext(PageControl->ActivePage() == DictSheet ? DictHelpContext : OptionsHelpContext);
}
