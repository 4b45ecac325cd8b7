/*
 * Builds two tab pages of a spelling configuration dialog: a dictionaries page with main and user
 * dictionary lists plus an "add words to" combo box, and an options page of check boxes in up to
 * three groups. TConfigSheet gives each page a client-aligned panel whose resizes call the virtual
 * ArrangeControls once Ready is set. The dictionaries page edits the TConfiguration given to
 * SetConfiguration: list items point at the configuration's entries, and swaps, additions and
 * removals change both in step, with the combo refilled after each user-list change. ApplyLanguage
 * replaces the captions and widens the button and label columns to the widest measured caption.
 */
#include "spelling/vlcfgdlg.h"

#include "platform/forms/Dialogs.h"
#include "platform/forms/MsgDlg.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <array>

namespace {

// Language strings of the pages.
constexpr Integer StrDictionaries = 23;
constexpr Integer StrOptions = 24;
constexpr Integer StrMainGroup = 27;
constexpr Integer StrMainAdd = 28;
constexpr Integer StrMainRemove = 29;
constexpr Integer StrUserGroup = 30;
constexpr Integer StrUserAdd = 31;
constexpr Integer StrUserRemove = 32;
constexpr Integer StrUserNew = 33;
constexpr Integer StrAddTo = 34;
constexpr Integer StrIgnoreGroup = 35;
constexpr Integer StrSuggestGroup = 36;
constexpr Integer StrGeneralGroup = 37;
constexpr Integer StrResetIgnoreAll = 38;
constexpr Integer StrResetChangeAll = 39; // also the base of the check boxes' strings: 39 + Tag
constexpr Integer StrMainFilter = 54;
constexpr Integer StrMainTitle = 55;
constexpr Integer StrUserFilter = 56;
constexpr Integer StrUserTitle = 57;
constexpr Integer StrNewFilter = 58;
constexpr Integer StrNewTitle = 59;
constexpr Integer StrMissingMain = 61;

constexpr Integer ItemHeight = 14;
constexpr Integer TextButtonHeight = 23;
constexpr Integer ArrowSize = 23;

// A layout on a panel smaller than its margins gives a control no room rather than a negative size.
void Place(TControl* Control, Integer Left, Integer Top, Integer Width, Integer Height) {
    // A panel 10 pixels wide gives its groups pw - 16 = -6, which is clamped to 0.
    Control->SetBounds(Left, Top, std::max(Width, 0), std::max(Height, 0));
}

// The name shown for a user entry: the file-name part of its path.
string ShownName(const string& FileName) {
    return ExtractFileName(FileName);
}

// The text shown for a main entry: its title up to the first NUL byte, as a list box of C strings shows it.
string ShownTitle(const string& Title) {
    // When the title has no NUL, find returns npos and the whole title is shown.
    return Title.substr(0, Title.find('\0'));
}

bool OfferedForAdding(const TUser& Entry) {
    // Only active user entries whose file name ends in .udt, in any case, are offered; a .dic file
    // that AddClick accepts is never offered.
    return Entry.Active && LowerCase(ExtractFileExt(ExtractFileName(Entry.FileName))) == ".udt";
}

struct TOptionRow {
    TSpellOption Option;
    const char* Caption; // the built-in caption at creation
    Integer HelpContext;
};

// Row i must hold the option whose value is i. CreateOptionControls stores i + 1 in Tag,
// OptionClick turns Tag - 1 back into the option, and ApplyLanguage reads string StrResetChangeAll
// + Tag. The four user rows start with empty captions.
const std::array<TOptionRow, SpellOptionCount> OptionRows{{
    {soUpcase, "Words in &UPPERCASE", 808},
    {soNumbers, "Words Containing &Numbers", 809},
    {soHTML, "&HTML Tags", 821},
    {soInternet, "UR&Ls and E-mail Addresses", 822},
    {soQuoted, "&Quoted Lines", 823},
    {soAutoSuggest, "&Generate Automatically", 810},
    {soPrimaryOnly, "From &Primary Dictionary Only", 811},
    {soRecheck, "&Re-check Replaced Words", 812},
    {soRepeated, "Pr&ompt on Repeated Word", 812},
    {soDualCaps, "Prompt on &DUal CAps", 813},
    {soUser1, "", 831},
    {soUser2, "", 832},
    {soUser3, "", 833},
    {soUser4, "", 834},
}};

// Rows 0 to soQuoted go to the ignore group and the rows after them up to soPrimaryOnly to the
// suggestion group; every row after that is general.
constexpr Integer LastIgnoreOption = soQuoted;
constexpr Integer LastSuggestOption = soPrimaryOnly;

} // namespace

string LanguageText(const TLanguageModule* Module, Integer Index) {
    // Without a module, or for an index past its strings, the text comes from a default-filled
    // module built anew on each call.
    if (Module && Index < Module->Strings.Count()) return Module->Strings[Index];
    TLanguageModule builtIn;
    builtIn.SetDefaults();
    return builtIn.Strings[Index];
}

// ---- TConfigSheet ----

VL_DEFINE_CLASS(TConfigSheet, c) {
    (void)c;
}

TConfigSheet::TConfigSheet(TComponent* AOwner, TPageControl* APageControl) : TTabSheet(AOwner) {
    HostPageControl = APageControl;
    SetParent(APageControl);
    // Ready lets PanelResize arrange the controls; each ArrangeControls also checks that its own
    // controls exist.
    Ready = true;
    OwnerForm = dynamic_cast<TForm*>(AOwner);
    Panel = new TPanel(AOwner);
    Panel->SetParent(this);
    Panel->SetAlign(alClient);
    Panel->SetBevelOuter(bvNone);
    Panel->SetCaption("");
    Panel->OnResize = [this](TObject* Sender) { PanelResize(Sender); };
}

TConfigSheet::~TConfigSheet() {
    // Clearing Ready first stops resizes during teardown from arranging controls that are being
    // freed.
    Ready = false;
    delete Panel;
    Panel = nullptr;
}

void TConfigSheet::AttachToPageControl() {
    SetPageControl(HostPageControl);
}

Integer TConfigSheet::CaptionWidth(const string& Text) const {
    // Without an owner form every caption measures 0, so MeasureCaption leaves Max as it was.
    return OwnerForm ? OwnerForm->Canvas().TextWidth(Text) : 0;
}

void TConfigSheet::MeasureCaption(const string& Text, Integer& Max, TControl* Control) {
    // Max only grows, so callers reset it to a floor before measuring a set of captions.
    Max = std::max(Max, CaptionWidth(Text));
    if (Control) Control->SetCaption(Text);
}

void TConfigSheet::PanelResize(TObject* Sender) {
    (void)Sender;
    if (Ready) ArrangeControls();
}

void TConfigSheet::Resize() {
    ArrangeControls();
}

// ---- TDictSheet ----

VL_DEFINE_CLASS(TDictSheet, c) {
    (void)c;
}

TDictSheet::TDictSheet(TComponent* AOwner, TPageControl* APageControl) : TConfigSheet(AOwner, APageControl) {
    Panel->SetName("DictPanel");
    // These starting widths hold until ApplyLanguage measures the captions.
    ComboLeft = 96;
    ButtonWidth = 65;
    SetPageCaption("Dictionaries");
    UpGlyph = std::make_unique<TBitmap>();
    UpGlyph->SetHandle(LoadBitmapA(HInstance, "VL_UP"));
    DownGlyph = std::make_unique<TBitmap>();
    DownGlyph->SetHandle(LoadBitmapA(HInstance, "VL_DOWN"));

    // Rows are owner-drawn at a fixed height so that DrawItem can paint a check square, which
    // ListMouseUp toggles.
    auto makeList = [&](TWinControl* Parent, const char* Name, Integer Help) {
        auto* list = MakeControl<TListBox>(AOwner, Parent, Name);
        list->SetStyle(lbOwnerDrawFixed);
        list->SetItemHeight(ItemHeight);
        list->OnDrawItem = [this](TWinControl* Control, Integer Index, const TRect& Rect,
                                  TOwnerDrawState State) { DrawItem(Control, Index, Rect, State); };
        list->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X,
                                 Integer Y) { ListMouseUp(Sender, Button, Shift, X, Y); };
        list->HelpContext = Help;
        return list;
    };
    auto makeButton = [&](TWinControl* Parent, const char* Name, const char* Caption,
                          void (TDictSheet::*Handler)(TObject*), Integer Help) {
        auto* button = MakeControl<TButton>(AOwner, Parent, Name);
        button->SetCaption(Caption);
        // The member pointer is bound per button, so AddClick and RemoveClick tell main from user
        // by Sender.
        button->OnClick = [this, Handler](TObject* Sender) { (this->*Handler)(Sender); };
        button->HelpContext = Help;
        return button;
    };
    auto makeArrow = [&](TWinControl* Parent, const char* Name, Integer Top, const TBitmap& Glyph) {
        auto* button = MakeControl<TSpeedButton>(AOwner, Parent, Name);
        // The arrows sit at left 8 in a 23-pixel column, which is why the lists start at 40.
        button->SetBounds(8, Top, ArrowSize, ArrowSize);
        button->SetGlyph(&Glyph);
        button->OnClick = [this](TObject* Sender) { MoveClick(Sender); };
        return button;
    };

    MainGroup = MakeControl<TGroupBox>(AOwner, Panel, "MainGroup");
    MainGroup->SetCaption(" Main Dictionaries: ");
    MainList = makeList(MainGroup, "MainList", 800);
    MainAdd = makeButton(MainGroup, "MainAdd", "&Add", &TDictSheet::AddClick, 801);
    MainRemove = makeButton(MainGroup, "MainRemove", "&Remove", &TDictSheet::RemoveClick, 802);
    MainUp = makeArrow(MainGroup, "MainUp", 16, *UpGlyph);
    MainDown = makeArrow(MainGroup, "MainDown", 40, *DownGlyph);

    UserGroup = MakeControl<TGroupBox>(AOwner, Panel, "UserGroup");
    UserGroup->SetCaption(" User Dictionaries: ");
    UserList = makeList(UserGroup, "UserList", 803);
    UserAdd = makeButton(UserGroup, "UserAdd", "A&dd", &TDictSheet::AddClick, 804);
    UserRemove = makeButton(UserGroup, "UserRemove", "R&emove", &TDictSheet::RemoveClick, 805);
    UserNew = makeButton(UserGroup, "UserNew", "&New", &TDictSheet::NewClick, 806);
    UserUp = makeArrow(UserGroup, "UserUp", 16, *UpGlyph);
    UserDown = makeArrow(UserGroup, "UserDown", 40, *DownGlyph);

    AddToCombo = MakeControl<TComboBox>(AOwner, UserGroup, "AddToCombo");
    AddToCombo->OnChange = [this](TObject* Sender) { AddToChange(Sender); };
    AddToCombo->OnClick = [this](TObject* Sender) { AddToClick(Sender); };
    AddToCombo->HelpContext = 807;
    AddToLabel = MakeControl<TLabel>(AOwner, UserGroup, "AddToLabel");
    AddToLabel->SetLeft(8);
    AddToLabel->SetCaption("Add Words &To:");
    AddToLabel->SetFocusControl(AddToCombo);
    // Called last: ArrangeControls does nothing until AddToLabel exists.
    ArrangeControls();
}

TDictSheet::~TDictSheet() {
    Ready = false;
    for (TControl* c : std::initializer_list<TControl*>{MainList, MainAdd, MainRemove, MainUp, MainDown,
                                                        MainGroup, UserGroup})
        delete c;
    MainList = nullptr;
    MainAdd = MainRemove = nullptr;
    MainUp = MainDown = nullptr;
    MainGroup = UserGroup = nullptr;
    // The controls inside the user group went with it.
    UserList = nullptr;
    UserAdd = UserRemove = UserNew = nullptr;
    UserUp = UserDown = nullptr;
    AddToLabel = nullptr;
    AddToCombo = nullptr;
    UpGlyph.reset();
    DownGlyph.reset();
}

string TDictSheet::LanguageString(Integer Index) const {
    return LanguageText(LanguageModule, Index);
}

void TDictSheet::MarkModified() {
    Configuration->Modified = true;
}

void TDictSheet::SetConfiguration(TConfiguration* Config) {
    Configuration = Config;
    MainList->Items()->BeginUpdate();
    MainList->Clear();
    for (const auto& entry : Config->Mains)
        MainList->Items()->AddObject(ShownTitle(entry->Title), entry.get());
    MainList->Items()->EndUpdate();
    UserList->Items()->BeginUpdate();
    UserList->Clear();
    for (const auto& entry : Config->Users)
        UserList->Items()->AddObject(ShownName(entry->FileName), entry.get());
    UserList->Items()->EndUpdate();

    // Saved first, because FillAddToCombo overwrites Config->UserIndex with its own choice.
    const Integer stored = Config->UserIndex;
    AddToCombo->Items()->Clear();
    FillAddToCombo();
    // A stored index naming an entry that is not offered, such as an inactive one, finds no item
    // and keeps FillAddToCombo's choice of the first offered entry.
    if (stored >= 0 && stored < static_cast<Integer>(Config->Users.size())) {
        const Integer item = AddToCombo->Items()->IndexOfObject(Config->Users[stored].get());
        if (item >= 0) {
            AddToCombo->SetItemIndex(item);
            Config->UserIndex = stored;
        }
    } else {
        // A stored choice that names no entry: no dictionary receives added words, and the box says so,
        // until the person chooses one.
        AddToCombo->SetItemIndex(-1);
        Config->UserIndex = -1;
    }
}

void TDictSheet::FillAddToCombo() {
    TStrings* items = AddToCombo->Items();
    const Integer selected = AddToCombo->ItemIndex();
    // The choice is remembered by entry pointer, not by item index, since the refilled box may
    // list the entry elsewhere.
    const TObject* chosen = selected >= 0 ? items->Objects(selected) : nullptr;
    items->BeginUpdate();
    items->Clear();
    for (const auto& entry : Configuration->Users)
        if (OfferedForAdding(*entry)) items->AddObject(ShownName(entry->FileName), entry.get());
    items->EndUpdate();
    const Integer item = chosen ? items->IndexOfObject(chosen) : -1;
    if (item >= 0) {
        AddToCombo->SetItemIndex(item);
        // UserIndex is a position in UserList, whose items are built in the same order as Users.
        Configuration->UserIndex = UserList->Items()->IndexOfObject(chosen);
    } else if (items->Count() > 0) {
        // Falls back to the first offered entry.
        AddToCombo->SetItemIndex(0);
        Configuration->UserIndex = UserList->Items()->IndexOfObject(items->Objects(0));
    } else {
        AddToCombo->SetItemIndex(-1);
        Configuration->UserIndex = -1;
    }
}

void TDictSheet::ApplyLanguage(TLanguageModule* Module) {
    LanguageModule = Module;
    const TStrings& s = Module->Strings;
    SetPageCaption(s[StrDictionaries]);
    MainGroup->SetCaption(s[StrMainGroup]);
    UserGroup->SetCaption(s[StrUserGroup]);
    // A floor of 61 plus the 4-pixel margin added below gives at least the constructor's 65.
    ButtonWidth = 61;
    MeasureCaption(s[StrMainAdd], ButtonWidth, MainAdd);
    MeasureCaption(s[StrMainRemove], ButtonWidth, MainRemove);
    MeasureCaption(s[StrUserAdd], ButtonWidth, UserAdd);
    MeasureCaption(s[StrUserRemove], ButtonWidth, UserRemove);
    MeasureCaption(s[StrUserNew], ButtonWidth, UserNew);
    ButtonWidth += 4;
    ComboLeft = 96;
    AddToLabel->SetCaption(s[StrAddTo]);
    // A label at left 8 whose caption measures 100 moves the combo to 111 instead of 96.
    ComboLeft = std::max(ComboLeft, CaptionWidth(AddToLabel->Caption()) + AddToLabel->Left() + 3);
    // The label takes the room up to the combo box (measured with its "&", so wider than the text shown):
    // a label only as wide as its text loses the last character where the screen font draws it wider.
    AddToLabel->SetAutoSize(false);
    AddToLabel->SetWidth(ComboLeft - AddToLabel->Left() - 3);
    // Resize runs ArrangeControls with the new widths.
    Resize();
}

void TDictSheet::ArrangeControls() {
    // Resizes arrive while the page is being built or torn down; only a whole page is laid out.
    if (!Ready || !AddToLabel) return;
    const Integer pw = Panel->ClientWidth();
    const Integer ph = Panel->ClientHeight();
    // The main group takes the upper half: a panel 300 high gives 300 / 2 - 17 = 133.
    Place(MainGroup, 8, 8, pw - 16, ph / 2 - 17);
    const Integer mainWidth = MainGroup->Width();
    const Integer mainHeight = MainGroup->Height();
    // The list ends 7 pixels before the button column at mainWidth - ButtonWidth - 8.
    Place(MainList, 40, 16, mainWidth - ButtonWidth - 55, mainHeight - 24);
    const Integer buttonLeft = mainWidth - ButtonWidth - 8;
    Place(MainAdd, buttonLeft, 16, ButtonWidth, TextButtonHeight);
    Place(MainRemove, buttonLeft, 40, ButtonWidth, TextButtonHeight);

    // The height leaves 8 pixels above, between and below: with 300 and a main height of 133, the
    // user group spans 149 to 292.
    Place(UserGroup, 8, MainGroup->Top() + mainHeight + 8, pw - 16, ph - mainHeight - 24);
    const Integer userHeight = UserGroup->Height();
    // The 51 pixels below the list hold the add-to row placed at userHeight - 29.
    Place(UserList, 40, 16, MainList->Width(), userHeight - 51);
    Place(UserAdd, buttonLeft, 16, ButtonWidth, TextButtonHeight);
    Place(UserRemove, buttonLeft, 40, ButtonWidth, TextButtonHeight);
    Place(UserNew, buttonLeft, 64, ButtonWidth, TextButtonHeight);
    // The combo's right edge is ComboLeft + UserList width - ComboLeft + 40, the list's own right
    // edge, so the two line up.
    Place(AddToCombo, ComboLeft, userHeight - 29, UserList->Width() - ComboLeft + 40, 21);
    // Set 4 pixels lower than the combo so the label's text lines up with the combo's.
    AddToLabel->SetTop(userHeight - 25);
}

void TDictSheet::DrawItem(TWinControl* Control, Integer Index, const TRect& Rect, TOwnerDrawState State) {
    auto* list = static_cast<TListBox*>(Control);
    TCanvas& canvas = list->Canvas();
    canvas.FillRect(Rect);

    // A sunken square, two rings of one pixel, right and bottom edges exclusive.
    const TRect frame = ::Rect(Rect.Left + 2, Rect.Top + 1, Rect.Left + 13, Rect.Bottom);
    const TColor penColor = canvas.Pen().Color;
    for (Integer ring = 0; ring < 2; ++ring) {
        const Integer l = frame.Left + ring, t = frame.Top + ring;
        const Integer r = frame.Right - 1 - ring, b = frame.Bottom - 1 - ring;
        // Dark top and left edges with light bottom and right edges give the sunken look; ring 1
        // sits one pixel inside ring 0.
        canvas.Pen().Color = cl3DDkShadow;
        canvas.MoveTo(l, b);
        canvas.LineTo(l, t);
        // LineTo leaves out its end point, so r + 1 is needed to draw the top edge through column
        // r.
        canvas.LineTo(r + 1, t);
        canvas.Pen().Color = cl3DLight;
        canvas.MoveTo(r, t + 1);
        canvas.LineTo(r, b);
        canvas.LineTo(l, b);
    }
    canvas.Pen().Color = penColor;

    const auto* entry = static_cast<const TUser*>(list->Items()->Objects(Index));
    // Only active entries get the filled mark; its colour follows the selection so it stays
    // visible on a highlighted row.
    if (entry && entry->Active) {
        const TColor background = canvas.Brush().Color;
        canvas.Brush().Color = State.Contains(odSelected) ? clHighlightText : clBtnText;
        canvas.FillRect(::Rect(Rect.Left + 5, Rect.Top + 4, Rect.Left + 10, Rect.Bottom - 3));
        canvas.Brush().Color = background;
    }
    canvas.TextOut(Rect.Left + 15, Rect.Top, list->Items()->Get(Index));
}

void TDictSheet::ListMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    (void)Shift;
    (void)Y;
    auto* list = static_cast<TListBox*>(Sender);
    // Only left clicks within the check column toggle the list's current item.
    if (Button != mbLeft || X >= CheckColumnWidth) return;
    const Integer i = list->ItemIndex();
    if (i < 0 || i >= list->Count()) return;
    auto* entry = static_cast<TUser*>(list->Items()->Objects(i));
    // A main entry whose file is gone cannot be switched on; switching an active one off is still
    // allowed.
    if (list == MainList && !entry->Active && !FileExists(entry->FileName)) {
        MessageDlg(entry->FileName + "\r\n\r\n" + ExpandLineBreaks(LanguageString(StrMissingMain)),
                   mtInformation, TMsgDlgButtons{mbOK}, 0);
        return;
    }
    MarkModified();
    entry->Choose(!entry->Active);
    list->Invalidate();
    // The combo offers only active entries, so a toggle can change its contents.
    if (list == UserList) FillAddToCombo();
}

void TDictSheet::SwapEntries(bool Main, Integer I, Integer J) {
    TListBox* list = Main ? MainList : UserList;
    MarkModified();
    // The entries and the items are exchanged together, so item i keeps pointing at entry i; the
    // selection then follows the moved entry.
    if (Main)
        std::swap(Configuration->Mains[I], Configuration->Mains[J]);
    else
        std::swap(Configuration->Users[I], Configuration->Users[J]);
    list->Items()->Exchange(I, J);
    list->SetItemIndex(J);
    if (!Main) FillAddToCombo();
}

void TDictSheet::MoveClick(TObject* Sender) {
    const bool main = Sender == MainUp || Sender == MainDown;
    const bool up = Sender == MainUp || Sender == UserUp;
    TListBox* list = main ? MainList : UserList;
    const Integer i = list->ItemIndex();
    if (up) {
        // A move up from the top row, or with a stale index, does nothing.
        if (i <= 0 || i >= list->Count()) return;
        SwapEntries(main, i, i - 1);
    } else {
        // A move down needs a row below i.
        if (i < 0 || i >= list->Count() - 1) return;
        SwapEntries(main, i, i + 1);
    }
}

void TDictSheet::AddClick(TObject* Sender) {
    const bool main = Sender == MainAdd;
    // The dialog is freed on every way out, including the throw below.
    std::unique_ptr<TOpenDialog> dialog(new TOpenDialog(Owner()));
    if (main) {
        dialog->DefaultExt = "dct";
        dialog->Filter = LanguageString(StrMainFilter) + "|*.dct";
        dialog->Title = LanguageString(StrMainTitle);
        dialog->Options = TOpenOptions{ofPathMustExist, ofFileMustExist};
    } else {
        dialog->DefaultExt = "udt";
        dialog->Filter = LanguageString(StrUserFilter) + "|*.udt;*.dic";
        dialog->Title = LanguageString(StrUserTitle);
        dialog->Options = TOpenOptions{ofHideReadOnly, ofPathMustExist, ofFileMustExist};
    }
    if (!dialog->Execute()) return;
    const string fileName = dialog->FileName;
    MarkModified();
    if (main) {
        auto entry = std::make_unique<TMain>(fileName);
        if (!entry->ReadTitle()) {
            // Say why nothing was added: the file cannot be opened, or it is too short to be a dictionary.
            { TFileStream probe(fileName, fmOpenRead); }
            // MarkModified has already run, so the configuration counts as changed even though
            // nothing was added.
            throw EReadError();
        }
        Configuration->Mains.push_back(std::move(entry));
        TMain* added = Configuration->Mains.back().get();
        // The first dictionary of its kind is switched on at once.
        if (Configuration->Mains.size() == 1) added->Choose(true);
        MainList->SetItemIndex(MainList->Items()->AddObject(ShownTitle(added->Title), added));
    } else {
        Configuration->Users.push_back(std::make_unique<TUser>(fileName));
        TUser* added = Configuration->Users.back().get();
        if (Configuration->Users.size() == 1) added->Choose(true);
        // User names are lowercased here, while SetConfiguration shows them as stored.
        UserList->SetItemIndex(UserList->Items()->AddObject(LowerCase(ShownName(fileName)), added));
        FillAddToCombo();
    }
}

void TDictSheet::RemoveClick(TObject* Sender) {
    const bool main = Sender == MainRemove;
    TListBox* list = main ? MainList : UserList;
    const Integer i = list->ItemIndex();
    if (i < 0 || i >= list->Count()) return;
    MarkModified();
    // No item may keep pointing at the entry once it is freed.
    list->Items()->Delete(i);
    if (main) {
        Configuration->Mains.erase(Configuration->Mains.begin() + i);
    } else {
        // The combo item is removed before the entry is freed, so no combo item points at the
        // freed entry.
        const Integer item = AddToCombo->Items()->IndexOfObject(Configuration->Users[i].get());
        if (item >= 0) AddToCombo->Items()->Delete(item);
        Configuration->Users.erase(Configuration->Users.begin() + i);
    }
    // Selects the row that moved into position i, or the new last row; with an empty list this is
    // -1.
    list->SetItemIndex(std::min(i, list->Count() - 1));
    if (!main) FillAddToCombo();
}

void TDictSheet::NewClick(TObject* Sender) {
    (void)Sender;
    std::unique_ptr<TSaveDialog> dialog(new TSaveDialog(Owner()));
    // The dialog opens in the folder of the configuration file.
    dialog->InitialDir = ExtractFilePath(Configuration->ConfigFile);
    dialog->Title = LanguageString(StrNewTitle);
    dialog->Options =
        TOpenOptions{ofOverwritePrompt, ofHideReadOnly, ofPathMustExist, ofCreatePrompt, ofNoReadOnlyReturn};
    dialog->DefaultExt = "udt";
    dialog->Filter = LanguageString(StrNewFilter) + "|*.udt";
    if (!dialog->Execute()) return;
    const string fileName = dialog->FileName;
    MarkModified();
    // Inactive until the person ticks it; its file comes into being with the first word saved to it.
    Configuration->Users.push_back(std::make_unique<TUser>(fileName));
    TUser* added = Configuration->Users.back().get();
    // Unlike AddClick, the new entry is not switched on, even when it is the only one.
    UserList->SetItemIndex(UserList->Items()->AddObject(LowerCase(ShownName(fileName)), added));
    FillAddToCombo();
}

void TDictSheet::AddToChange(TObject* Sender) {
    (void)Sender;
    // Only marks the configuration changed; the target dictionary is set in AddToClick.
    MarkModified();
}

void TDictSheet::AddToClick(TObject* Sender) {
    (void)Sender;
    const Integer item = AddToCombo->ItemIndex();
    if (item < 0) return;
    // Stores the chosen entry's position in UserList, which matches its position in Users.
    Configuration->UserIndex = UserList->Items()->IndexOfObject(AddToCombo->Items()->Objects(item));
}

// ---- TSpellOptionsSheet ----

VL_DEFINE_CLASS(TSpellOptionsSheet, c) {
    (void)c;
}

TSpellOptionsSheet::TSpellOptionsSheet(TComponent* AOwner, TPageControl* APageControl)
    : TConfigSheet(AOwner, APageControl) {
    Panel->SetName("OptionsPanel");
    SetPageCaption("Options");
}

TSpellOptionsSheet::~TSpellOptionsSheet() {
    Ready = false;
    // Boxes go first, then the buttons, then the groups that contain them.
    for (auto* boxes : {&IgnoreBoxes, &SuggestBoxes, &GeneralBoxes}) {
        for (TCheckBox* box : *boxes) delete box;
        boxes->clear();
    }
    delete ResetIgnoreAll;
    ResetIgnoreAll = nullptr;
    delete ResetChangeAll;
    ResetChangeAll = nullptr;
    delete IgnoreGroup;
    IgnoreGroup = nullptr;
    delete SuggestGroup;
    SuggestGroup = nullptr;
    delete GeneralGroup;
    GeneralGroup = nullptr;
}

void TSpellOptionsSheet::CreateOptionControls(TSpellOptions Visible, TSpellOptions Options,
                                              TStrings* IgnoreAll, TStrings* AChangeAllFrom,
                                              TStrings* AChangeAllTo) {
    // Starting widths until ApplyLanguage measures the captions.
    ResetWidth = 113;
    IgnoreCaptionWidth = 162;
    OtherCaptionWidth = 300;
    ShownOptions = Visible;
    StartOptions = Options;
    IgnoreAllList = IgnoreAll;
    ChangeAllFrom = AChangeAllFrom;
    ChangeAllTo = AChangeAllTo;
    TComponent* owner = Owner();

    IgnoreGroup = MakeControl<TGroupBox>(owner, Panel, "IgnoreGroup");
    IgnoreGroup->SetCaption(" Ignore: ");
    ResetIgnoreAll = MakeControl<TButton>(owner, IgnoreGroup, "ResetIgnoreAll");
    ResetIgnoreAll->SetCaption("Reset Ignore &All");
    // Each reset button starts enabled only when its list exists and has entries to reset.
    ResetIgnoreAll->SetEnabled(IgnoreAll && IgnoreAll->Count() > 0);
    ResetChangeAll = MakeControl<TButton>(owner, IgnoreGroup, "ResetChangeAll");
    ResetChangeAll->SetCaption("R&eset Change All");
    ResetChangeAll->SetEnabled(AChangeAllFrom && AChangeAllFrom->Count() > 0);
    for (TButton* reset : {ResetIgnoreAll, ResetChangeAll})
        reset->OnClick = [this](TObject* Sender) { ResetClick(Sender); };

    auto makeBoxes = [&](TGroupBox* Group, Integer First, Integer Last, std::vector<TCheckBox*>& Boxes) {
        for (Integer i = First; i <= Last; ++i) {
            const TOptionRow& row = OptionRows[i];
            // Hidden options get no box, so each vector holds only the visible boxes, in row
            // order.
            if (!Visible.Contains(row.Option)) continue;
            auto* box = MakeControl<TCheckBox>(owner, Group, (SpellOptionName(row.Option) + "Box").c_str());
            box->SetCaption(row.Caption);
            // Tag is the row index plus one; row 0 (soUpcase), for example, takes its caption from
            // string 39 + 1 = 40.
            box->Tag = i + 1;
            box->SetChecked(Options.Contains(row.Option));
            box->HelpContext = row.HelpContext;
            Boxes.push_back(box);
        }
    };
    auto anyVisible = [&](Integer First, Integer Last) {
        for (Integer i = First; i <= Last; ++i)
            if (Visible.Contains(OptionRows[i].Option)) return true;
        return false;
    };
    // The ignore group is always made, even with no visible boxes, since later code uses it
    // without a check.
    makeBoxes(IgnoreGroup, 0, LastIgnoreOption, IgnoreBoxes);
    if (anyVisible(LastIgnoreOption + 1, LastSuggestOption)) {
        SuggestGroup = MakeControl<TGroupBox>(owner, Panel, "SuggestGroup");
        SuggestGroup->SetCaption(" Suggestions: ");
        makeBoxes(SuggestGroup, LastIgnoreOption + 1, LastSuggestOption, SuggestBoxes);
    }
    if (anyVisible(LastSuggestOption + 1, SpellOptionCount - 1)) {
        GeneralGroup = MakeControl<TGroupBox>(owner, Panel, "GeneralGroup");
        GeneralGroup->SetCaption(" General: ");
        makeBoxes(GeneralGroup, LastSuggestOption + 1, SpellOptionCount - 1, GeneralBoxes);
    }

    auto groupHeight = [](const std::vector<TCheckBox*>& Boxes) {
        // 16 pixels per box plus 24 for the caption and margins: five boxes give 104. The ignore
        // group is at least 80 high so it fits the reset buttons, which end at 44 + 25 = 69.
        return 16 * static_cast<Integer>(Boxes.size()) + 24;
    };
    IgnoreGroup->SetBounds(8, 8, IgnoreGroup->Width(), std::max(groupHeight(IgnoreBoxes), 80));
    for (auto* boxes : {&IgnoreBoxes, &SuggestBoxes, &GeneralBoxes}) {
        Integer top = 16;
        for (TCheckBox* box : *boxes) {
            box->SetLeft(8);
            box->SetTop(top);
            top += 16;
            // Attached only now that the first state is set: building the page marks nothing modified.
            box->OnClick = [this](TObject* Sender) { OptionClick(Sender); };
        }
    }
    TGroupBox* above = IgnoreGroup;
    for (auto [group, boxes] :
         {std::pair{SuggestGroup, &SuggestBoxes}, std::pair{GeneralGroup, &GeneralBoxes}}) {
        if (!group) continue;
        // Each existing group is stacked 8 pixels below the previous one; widths are set by
        // ArrangeControls.
        group->SetBounds(8, above->Top() + above->Height() + 8, group->Width(), groupHeight(*boxes));
        above = group;
    }
    ArrangeControls();
}

void TSpellOptionsSheet::ApplyLanguage(TLanguageModule* Module) {
    const TStrings& s = Module->Strings;
    SetPageCaption(s[StrOptions]);
    IgnoreGroup->SetCaption(s[StrIgnoreGroup]);
    if (SuggestGroup) SuggestGroup->SetCaption(s[StrSuggestGroup]);
    if (GeneralGroup) GeneralGroup->SetCaption(s[StrGeneralGroup]);
    // A floor of 109 plus the 4-pixel margin added below gives the 113 set at creation.
    ResetWidth = 109;
    MeasureCaption(s[StrResetIgnoreAll], ResetWidth, ResetIgnoreAll);
    MeasureCaption(s[StrResetChangeAll], ResetWidth, ResetChangeAll);
    ResetWidth += 4;
    // Reset so the width comes from the longest translated caption alone.
    IgnoreCaptionWidth = 0;
    for (TCheckBox* box : IgnoreBoxes)
        MeasureCaption(s[StrResetChangeAll + box->Tag], IgnoreCaptionWidth, box);
    OtherCaptionWidth = 0;
    for (auto* boxes : {&SuggestBoxes, &GeneralBoxes})
        for (TCheckBox* box : *boxes) MeasureCaption(s[StrResetChangeAll + box->Tag], OtherCaptionWidth, box);
}

Integer TSpellOptionsSheet::RequiredWidth() const {
    // The ignore group needs its captions, the reset column and 64 pixels of margin; the other
    // groups need their captions plus 56. ResetWidth 113, IgnoreCaptionWidth 150 and
    // OtherCaptionWidth 250 give max(327, 306) = 327.
    return std::max(ResetWidth + IgnoreCaptionWidth + 64, OtherCaptionWidth + 56);
}

Integer TSpellOptionsSheet::ContentBottom() const {
    // The bottom of the lowest existing group, plus an 8-pixel margin.
    const TGroupBox* last = GeneralGroup ? GeneralGroup : SuggestGroup ? SuggestGroup : IgnoreGroup;
    return last ? last->Top() + last->Height() + 8 : 8;
}

void TSpellOptionsSheet::ArrangeControls() {
    if (!Ready || !IgnoreGroup || !ResetChangeAll) return;
    const Integer pw = Panel->ClientWidth();
    Place(IgnoreGroup, IgnoreGroup->Left(), IgnoreGroup->Top(), pw - 16, IgnoreGroup->Height());
    const Integer groupWidth = IgnoreGroup->Width();
    // The reset column ends 11 pixels inside the group's right edge.
    const Integer resetLeft = groupWidth - ResetWidth - 11;
    Place(ResetIgnoreAll, resetLeft, 16, ResetWidth, 25);
    Place(ResetChangeAll, resetLeft, 44, ResetWidth, 25);
    for (TCheckBox* box : IgnoreBoxes)
        Place(box, box->Left(), box->Top(), groupWidth - ResetWidth - 22, box->Height());
    for (auto [group, boxes] :
         {std::pair{SuggestGroup, &SuggestBoxes}, std::pair{GeneralGroup, &GeneralBoxes}}) {
        if (!group) continue;
        Place(group, group->Left(), group->Top(), pw - 16, group->Height());
        // Boxes start at 8, so a width of group width - 10 ends them 2 pixels inside the group's
        // edge.
        for (TCheckBox* box : *boxes) Place(box, box->Left(), box->Top(), group->Width() - 10, box->Height());
    }
}

void TSpellOptionsSheet::OptionClick(TObject* Sender) {
    Configuration->Modified = true;
    auto* box = static_cast<TCheckBox*>(Sender);
    // Tag - 1 is the row index, which equals the option's value.
    const auto option = static_cast<TSpellOption>(box->Tag - 1);
    if (box->Checked())
        Configuration->Options.Include(option);
    else
        Configuration->Options.Exclude(option);
}

void TSpellOptionsSheet::ResetClick(TObject* Sender) {
    auto* button = static_cast<TButton*>(Sender);
    // Each reset button works once per page; the flag records that the reset was asked for.
    button->SetEnabled(false);
    if (button == ResetIgnoreAll)
        IgnoreAllReset = true;
    else
        ChangeAllReset = true;
}
