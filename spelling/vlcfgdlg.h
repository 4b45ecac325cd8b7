// The pages of the configuration dialog, every control made in code: a common base that lays its controls out
// on a borderless panel whenever its size changes and measures captions; the Dictionaries page (main and user
// dictionary entries with check squares, add, new, remove, up and down, and the dictionary that receives
// added words) and the Options page (one check box per visible checking option in three groups, and the two
// reset buttons). The dialog itself (TConfigDialog) comes with this header.
#pragma once

#include "platform/forms/Bitmaps.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "spelling/vlConfig.h"
#include "spelling/vlLang.h"
#include "spelling/vlcfgfrm.h"

#include <memory>
#include <vector>

// A control made in code for the dialog: owned by Owner, shown on Parent, and named after the field that
// holds it, so that scripts and pictures can find it.
template <class T> T* MakeControl(TComponent* Owner, TWinControl* Parent, const char* Name) {
    auto* control = new T(Owner);
    control->SetName(Name);
    control->SetParent(Parent);
    return control;
}

// Language string Index of Module; its built-in text when Module is null or too short.
string LanguageText(const TLanguageModule* Module, Integer Index);

class TConfigSheet : public TTabSheet {
    VL_CLASS(TConfigSheet, TTabSheet)
public:
    // A child window of APageControl but not yet one of its pages (no tab); AOwner must be a form, whose
    // canvas measures captions and which owns every control of the page.
    TConfigSheet(TComponent* AOwner, TPageControl* APageControl);
    ~TConfigSheet() override;

    // Lays the page's controls out from the size of Panel; the base has none.
    virtual void ArrangeControls() {}
    // Makes the page one of HostPageControl's pages, its tab after those attached before.
    virtual void AttachToPageControl();
    // Width of Text on the owner form's canvas, "&" included; raises Max to it and gives Control the caption.
    virtual void MeasureCaption(const string& Text, Integer& Max, TControl* Control);
    void SetPageCaption(const string& Text) { SetCaption(Text); }
    void PanelResize(TObject* Sender);
    // The page's own resize lays it out (its OnResize is not fired).
    void Resize() override;

    bool Ready = false;
    TForm* OwnerForm = nullptr;
    TPanel* Panel = nullptr;
    TPageControl* HostPageControl = nullptr;

protected:
    // Width of Text on the owner form's canvas.
    Integer CaptionWidth(const string& Text) const;
};

class TDictSheet : public TConfigSheet {
    VL_CLASS(TDictSheet, TConfigSheet)
public:
    TDictSheet(TComponent* AOwner, TPageControl* APageControl);
    ~TDictSheet() override;

    // Lists Config's entries and its choice of dictionary; Config must outlive the page.
    void SetConfiguration(TConfiguration* Config);
    void ApplyLanguage(TLanguageModule* Module);
    void ArrangeControls() override;
    // Refills AddToCombo with the active .udt entries and brings UserIndex into line with its selection.
    void FillAddToCombo();

    void DrawItem(TWinControl* Control, Integer Index, const TRect& Rect, TOwnerDrawState State);
    void ListMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    void MoveClick(TObject* Sender);
    void AddClick(TObject* Sender);
    void RemoveClick(TObject* Sender);
    void NewClick(TObject* Sender);
    void AddToChange(TObject* Sender);
    void AddToClick(TObject* Sender);

    // The check squares take the column left of this x in either list.
    static constexpr Integer CheckColumnWidth = 14;

    TGroupBox* MainGroup = nullptr;
    TListBox* MainList = nullptr;
    TButton* MainAdd = nullptr;
    TButton* MainRemove = nullptr;
    TSpeedButton* MainUp = nullptr;
    TSpeedButton* MainDown = nullptr;
    TGroupBox* UserGroup = nullptr;
    TListBox* UserList = nullptr;
    TButton* UserAdd = nullptr;
    TButton* UserRemove = nullptr;
    TButton* UserNew = nullptr;
    TSpeedButton* UserUp = nullptr;
    TSpeedButton* UserDown = nullptr;
    TLabel* AddToLabel = nullptr;
    TComboBox* AddToCombo = nullptr;
    std::unique_ptr<TBitmap> UpGlyph;
    std::unique_ptr<TBitmap> DownGlyph;
    TConfiguration* Configuration = nullptr;
    Integer ComboLeft = 96;
    Integer ButtonWidth = 65;
    TLanguageModule* LanguageModule = nullptr;

private:
    // Language string Index, or its built-in text before ApplyLanguage.
    string LanguageString(Integer Index) const;
    void MarkModified();
    void SwapEntries(bool Main, Integer I, Integer J);
};

class TSpellOptionsSheet : public TConfigSheet {
    VL_CLASS(TSpellOptionsSheet, TConfigSheet)
public:
    TSpellOptionsSheet(TComponent* AOwner, TPageControl* APageControl);
    ~TSpellOptionsSheet() override;

    void SetConfiguration(TConfiguration* Config) { Configuration = Config; }
    // Builds the groups, the check boxes of the Visible options (checked as in Options) and the reset
    // buttons; the lists may be null.
    void CreateOptionControls(TSpellOptions Visible, TSpellOptions Options, TStrings* IgnoreAll,
                              TStrings* ChangeAllFrom, TStrings* ChangeAllTo);
    void ApplyLanguage(TLanguageModule* Module);
    void ArrangeControls() override;
    // The height the page's content needs, and the width its captions need.
    Integer ContentBottom() const;
    Integer RequiredWidth() const;

    void OptionClick(TObject* Sender);
    // A reset button disables itself and records the wish (TConfigDialog::ResetIgnoreAllPressed).
    void ResetClick(TObject* Sender);

    TGroupBox* IgnoreGroup = nullptr;
    std::vector<TCheckBox*> IgnoreBoxes;
    TGroupBox* SuggestGroup = nullptr;
    std::vector<TCheckBox*> SuggestBoxes;
    TGroupBox* GeneralGroup = nullptr;
    std::vector<TCheckBox*> GeneralBoxes;
    TButton* ResetIgnoreAll = nullptr;
    TButton* ResetChangeAll = nullptr;
    TSpellOptions ShownOptions;
    TSpellOptions StartOptions;
    TConfiguration* Configuration = nullptr;
    TStrings* IgnoreAllList = nullptr;
    TStrings* ChangeAllFrom = nullptr;
    TStrings* ChangeAllTo = nullptr;
    Integer ResetWidth = 113;
    Integer OtherCaptionWidth = 300;
    Integer IgnoreCaptionWidth = 162;
    bool IgnoreAllReset = false;
    bool ChangeAllReset = false;
};
