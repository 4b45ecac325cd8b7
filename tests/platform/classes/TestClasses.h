// A small family of streamable test classes with one property of every kind, a persistent-valued property
// with defined properties, a form root with published fields and methods, and a log of what happened to them.
#pragma once

#include "platform/classes/Component.h"
#include "platform/classes/Filer.h"

#include <string>
#include <vector>

// One function-local vector shared by every test in the program; entries pile up across tests, so
// a test that checks the log clears it first.
inline std::vector<std::string>& TestLog() {
    static std::vector<std::string> log;
    return log;
}

enum TShape { shCircle, shSquare, shTriangle };
enum TFeature { ftRed, ftGreen, ftBlue };
using TFeatures = TSet<TFeature>;

inline const TIdentMap ShapeIdents = {
    {"shCircle", shCircle}, {"shSquare", shSquare}, {"shTriangle", shTriangle}};
inline const TIdentMap FeatureIdents = {{"ftRed", ftRed}, {"ftGreen", ftGreen}, {"ftBlue", ftBlue}};
inline const TIdentMap ColorIdents = {{"clBlack", 0}, {"clRed", 255}};

// A component with one published property of each kind the streaming code handles. The destructor
// logs "destroy" with the name, so tests can see when and in what order components go.
class TWidget : public TComponent {
    VL_CLASS(TWidget, TComponent)
public:
    explicit TWidget(TComponent* AOwner) : TComponent(AOwner) {}
    ~TWidget() override {
        TestLog().push_back("destroy " + Name());
        // FItems was created by this object's own initializer, so this object deletes it.
        delete FItems;
    }

    Integer Width = 0;
    Integer Color = 0;
    bool Enabled = true;
    TShape Shape = shCircle;
    TFeatures Features;
    TNotifyEvent OnClick;
    const string& Caption() const { return FCaption; }
    void SetCaption(const string& Value) { FCaption = Value; }
    TWidget* Buddy() const { return FBuddy; }
    // The free notification makes the buddy call Notification here when it goes away, so FBuddy is
    // cleared instead of being left pointing at a destroyed object.
    void SetBuddy(TWidget* Value) {
        FBuddy = Value;
        if (Value) Value->FreeNotification(this);
    }
    TStringList* Items() const { return FItems; }
    const TNotifyEvent& OnChange() const { return FOnChange; }
    void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }
    TWidget* ParentWidget = nullptr;

    void Loaded() override {
        TComponent::Loaded();
        // Runs after the base class, and the logged buddy name shows whether the reference was
        // already resolved when Loaded ran.
        TestLog().push_back("loaded " + Name() + (FBuddy ? " buddy=" + FBuddy->Name() : string()));
    }
    // dynamic_cast yields null when the parent is not a TWidget, so ParentWidget is only ever a
    // widget or null.
    void SetParentComponent(TComponent* Value) override { ParentWidget = dynamic_cast<TWidget*>(Value); }
    TComponent* GetParentComponent() const override { return ParentWidget; }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
        // Only removal is handled: it logs "<name> hears <other> go" and drops any reference this
        // widget holds to the departing component.
        if (Operation == opRemove) {
            TestLog().push_back(Name() + " hears " + AComponent->Name() + " go");
            if (AComponent == FBuddy) FBuddy = nullptr;
            if (AComponent == ParentWidget) ParentWidget = nullptr;
        }
        TComponent::Notification(AComponent, Operation);
    }

private:
    string FCaption;
    TWidget* FBuddy = nullptr;
    TStringList* FItems = new TStringList;
    TNotifyEvent FOnChange;
};

VL_DEFINE_CLASS(TWidget, c) {
    // Color, Shape and Features map identifiers to values, so their text uses names such as clRed
    // or shSquare. Caption, Buddy and OnChange go through a getter and a setter, while Items is
    // given only a getter returning a pointer.
    c.Property("Width", &TWidget::Width).Default(0);
    c.Property("Color", &TWidget::Color).Idents(ColorIdents).Default(0);
    c.Property("Caption", &TWidget::Caption, &TWidget::SetCaption);
    c.Property("Enabled", &TWidget::Enabled).Default(true);
    c.Property("Shape", &TWidget::Shape).Idents(ShapeIdents).Default(shCircle);
    c.Property("Features", &TWidget::Features).Idents(FeatureIdents).Default(TFeatures());
    c.Property("Buddy", &TWidget::Buddy, &TWidget::SetBuddy);
    c.Property("Items", &TWidget::Items);
    c.Event("OnClick", &TWidget::OnClick);
    c.Event("OnChange", &TWidget::OnChange, &TWidget::SetOnChange);
}

class TFancyWidget : public TWidget {
    VL_CLASS(TFancyWidget, TWidget)
public:
    explicit TFancyWidget(TComponent* AOwner) : TWidget(AOwner) {}
    Integer Extra = 0; // no default: always written
};

VL_DEFINE_CLASS(TFancyWidget, c) {
    c.Property("Extra", &TFancyWidget::Extra);
}

// Language-table-like data: a count and a list, streamed through DefineProperties.
class TTable : public TPersistent {
    VL_CLASS(TTable, TPersistent)
public:
    // Set only by reading LangCount, and it bounds how many modules the Lang reader takes.
    Integer Announced = 0;
    std::vector<std::vector<string>> Modules{{"English", "a", "b"}};

    void DefineProperties(TFiler& Filer) override {
        TPersistent::DefineProperties(Filer);
        // LangCount is defined before Lang, so it is read first and Announced is known when Lang
        // is read. With the default Modules it writes 1, and Lang writes 'English' 'a' 'b' '@@@'.
        Filer.DefineProperty(
            "LangCount", [this](TReader& r) { Announced = r.ReadInteger(); },
            [this](TWriter& w) { w.WriteInteger(static_cast<Integer>(Modules.size())); }, true);
        Filer.DefineProperty(
            "Lang",
            [this](TReader& r) {
                Modules.clear();
                r.ReadListBegin();
                // Stops after Announced modules or at the end of the list, whichever comes first.
                // Each module ends at the "@@@" marker or at the end of the list.
                for (Integer i = 0; i < Announced && !r.EndOfList(); ++i) {
                    std::vector<string> m;
                    while (!r.EndOfList()) {
                        string s = r.ReadString();
                        if (s == "@@@") break;
                        m.push_back(s);
                    }
                    Modules.push_back(m);
                }
                r.ReadListEnd();
            },
            [this](TWriter& w) {
                w.WriteListBegin();
                for (const auto& m : Modules) {
                    for (const string& s : m) w.WriteString(s);
                    w.WriteString("@@@");
                }
                w.WriteListEnd();
            },
            true);
    }
};

VL_DEFINE_CLASS(TTable, c) {
    (void)c;
}

class TSpeller : public TComponent {
    VL_CLASS(TSpeller, TComponent)
public:
    explicit TSpeller(TComponent* AOwner) : TComponent(AOwner) {}
    // Returns the address of the member, so reading fills the existing table instead of replacing
    // it.
    TTable* Languages() { return &FLanguages; }
    Integer LanguageIndex() const { return FLanguageIndex; }
    void SetLanguageIndex(Integer Value) {
        // Modules starts with one entry, so only index 0 is accepted until Lang has been read. The
        // registration below therefore lists Languages before LanguageIndex.
        if (Value < 0 || Value >= static_cast<Integer>(FLanguages.Modules.size())) throw EListError(Value);
        FLanguageIndex = Value;
    }

private:
    TTable FLanguages;
    Integer FLanguageIndex = 0;
};

VL_DEFINE_CLASS(TSpeller, c) {
    c.Property("Languages", &TSpeller::Languages);
    c.Property("LanguageIndex", &TSpeller::LanguageIndex, &TSpeller::SetLanguageIndex);
}

class TTestForm : public TWidget {
    VL_CLASS(TTestForm, TWidget)
public:
    explicit TTestForm(TComponent* AOwner) : TWidget(AOwner) {}
    // Filled in through the published field OkButton when a component of that name is read into
    // the form.
    TWidget* OkButton = nullptr;
    TSpeller* Speller1 = nullptr;
    Integer Clicks = 0;
    TObject* LastSender = nullptr;
    void OkClick(TObject* Sender) {
        ++Clicks;
        LastSender = Sender;
    }
    // Always refuses to close.
    void CloseQuery(TObject*, bool& CanClose) { CanClose = false; }
};

VL_DEFINE_CLASS(TTestForm, c) {
    c.Method("OkClick", &TTestForm::OkClick);
    c.Method("CloseQuery", &TTestForm::CloseQuery);
    c.Field("OkButton", &TTestForm::OkButton);
    c.Field("Speller1", &TTestForm::Speller1);
}

// Not creatable by name: no owner constructor.
class TAbstractThing : public TComponent {
    VL_CLASS(TAbstractThing, TComponent)
public:
    virtual void Pure() = 0;

protected:
    // A protected constructor and a pure virtual method, so neither the class nor a creator by
    // name can build an instance.
    explicit TAbstractThing(TComponent* AOwner) : TComponent(AOwner) {}
};

VL_DEFINE_CLASS(TAbstractThing, c) {
    (void)c;
}
