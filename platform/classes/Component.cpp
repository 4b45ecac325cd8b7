/*
 * Keeps a name-keyed registry of classes with reflected properties, methods and fields, the
 * ownership tree of components with its free notifications, and the conversion of property values
 * to and from text. RegisterClass files TClassInfo records under upper-case names, so the lookups
 * by name ignore case, and each TClassInfo lookup walks from a class up its Parent chain. A
 * TComponent joins its owner when constructed and keeps the owner's published field of its name
 * pointed at itself through SetReference. On destruction it first notifies every component linked
 * to it by FreeNotification, then frees its own children, then leaves its owner. GetPropText and
 * SetPropText turn ordinal, set, string and reference properties into text and back.
 */
#include "platform/classes/Component.h"

#include "platform/classes/Filer.h"

#include <algorithm>
#include <cctype>

// ---------------------------------------------------------------------------------------------------------
// Class registry

namespace {

std::map<string, TClass>& Registry() {
    static std::map<string, TClass> classes; // upper-case name -> class
    return classes;
}

bool IsIdent(const string& s) {
    // An empty string fails; otherwise the first character must be a letter or underscore and the
    // rest letters, digits or underscores.
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

const TPropInfo& RequireProperty(const TPersistent& Instance, const string& PropName) {
    const TPropInfo* p = Instance.ClassType()->FindProperty(PropName);
    if (!p) throw EComponentError("Property " + PropName + " does not exist in " + Instance.ClassName());
    return *p;
}

} // namespace

void RegisterClass(const TClassInfo& Info) {
    // Registering the same record again is accepted; a different record whose name differs only in
    // case throws, and the first stays registered.
    auto [it, added] = Registry().emplace(UpperCase(Info.Name), &Info);
    if (!added && it->second != &Info)
        throw EComponentError("A class named " + Info.Name + " is already registered");
}

TClass GetClass(const string& ClassName) {
    auto it = Registry().find(UpperCase(ClassName));
    return it == Registry().end() ? nullptr : it->second;
}

TClass FindClass(const string& ClassName) {
    TClass c = GetClass(ClassName);
    // GetClass returns null for an unknown name; FindClass turns that into EClassNotFound.
    if (!c) throw EClassNotFound("Class " + ClassName + " not found");
    return c;
}

TComponent* CreateComponent(const string& ClassName, TComponent* AOwner) {
    TClass c = FindClass(ClassName);
    if (!c->Create) throw EComponentError("Cannot create an instance of " + c->Name);
    return c->Create(AOwner);
}

// ---------------------------------------------------------------------------------------------------------
// TClassInfo, TPropInfo

bool TClassInfo::InheritsFrom(TClass Other) const {
    // A class inherits from itself; the walk ends at the root, whose Parent is null.
    for (TClass c = this; c; c = c->Parent)
        if (c == Other) return true;
    return false;
}

std::vector<const TPropInfo*> TClassInfo::Properties() const {
    // The parent's list comes first, so properties run from the root class down.
    std::vector<const TPropInfo*> list = Parent ? Parent->Properties() : std::vector<const TPropInfo*>();
    for (const TPropInfo& p : OwnProps) {
        // A class that publishes a base property again (say with another default) keeps the base's place.
        auto same = std::find_if(list.begin(), list.end(),
                                 [&](const TPropInfo* q) { return SameText(q->Name, p.Name); });
        // If a base lists Left and Top and a derived class republishes Top and adds Width, the
        // result is Left, the derived Top, Width.
        if (same != list.end())
            *same = &p;
        else
            list.push_back(&p);
    }
    return list;
}

const TPropInfo* TClassInfo::FindProperty(const string& PropName) const {
    // The nearest class wins, so a republished property is found in the derived class before its
    // base, as Properties lists it.
    for (TClass c = this; c; c = c->Parent)
        for (const TPropInfo& p : c->OwnProps)
            if (SameText(p.Name, PropName)) return &p;
    return nullptr;
}

const TMethodInfo* TClassInfo::FindMethod(const string& MethodName) const {
    for (TClass c = this; c; c = c->Parent)
        for (const TMethodInfo& m : c->OwnMethods)
            if (SameText(m.Name, MethodName)) return &m;
    return nullptr;
}

const TClassInfo::TFieldInfo* TClassInfo::FindField(const string& FieldName) const {
    for (TClass c = this; c; c = c->Parent)
        for (const TFieldInfo& f : c->OwnFields)
            if (SameText(f.Name, FieldName)) return &f;
    return nullptr;
}

bool TPropInfo::IsDefault(const TPersistent& Instance) const {
    // A property without a declared default is never at its default, so ShouldWrite writes it.
    if (!HasDefault) return false;
    switch (Kind) {
    case pkInteger:
    case pkBoolean:
    case pkEnum:
    case pkSet:
        return GetOrd(Instance) == DefaultOrd;
    case pkString:
        return GetStr(Instance) == DefaultStr;
    default:
        return false;
    }
}

bool TPropInfo::ShouldWrite(const TPersistent& Instance) const {
    // A Stored predicate that answers no overrides every other rule.
    if (Stored && !Stored(Instance)) return false;
    switch (Kind) {
    case pkEvent:
        return EventAssigned(Instance);
    case pkComponent:
        return GetRef(Instance) != nullptr;
    case pkPersistent:
        // GetObject and GetStrings take a mutable instance, hence the const_cast; here they are
        // only read.
        return GetObject(const_cast<TPersistent&>(Instance)) != nullptr;
    case pkStrings: {
        TStrings* s = GetStrings(const_cast<TPersistent&>(Instance));
        return s && s->Count() > 0;
    }
    default:
        // Ordinal and string properties are written only when they differ from their default.
        return !IsDefault(Instance);
    }
}

string TPropInfo::IdentOf(Int64 Value) const {
    if (Idents)
        for (const TIdent& i : *Idents)
            if (i.Value == Value) return i.Name;
    // Empty when there is no ident table or no entry for Value; GetPropText then prints an integer
    // as a number.
    return string();
}

bool TPropInfo::ValueOfIdent(const string& Ident, Int64& Value) const {
    if (Idents)
        for (const TIdent& i : *Idents)
            if (SameText(i.Name, Ident)) {
                Value = i.Value;
                return true;
            }
    return false;
}

// ---------------------------------------------------------------------------------------------------------
// TPersistent

const TClassInfo& TPersistent::StaticClass() {
    // The root of every class chain: its Parent is null, so lookups and InheritsFrom stop here.
    static const TClassInfo& info =
        TClassBuilder<TPersistent>::Make("TPersistent", nullptr, [](TClassBuilder<TPersistent>&) {});
    return info;
}

string TPersistent::ClassName() const {
    return ClassType()->Name;
}

bool TPersistent::InheritsFrom(TClass cls) const {
    return ClassType()->InheritsFrom(cls);
}

void TPersistent::Assign(const TPersistent& Source) {
    // Assign goes through the source's AssignTo, and the base AssignTo throws EConvertError.
    Source.AssignTo(*this);
}

void TPersistent::AssignTo(TPersistent& Dest) const {
    throw EConvertError("Cannot assign a " + ClassName() + " to a " + Dest.ClassName());
}

void TPersistent::DefineProperties(TFiler&) {}

// ---------------------------------------------------------------------------------------------------------
// TComponent

VL_DEFINE_CLASS(TComponent, c) {
    // With a default of 0, a zero Tag is not written.
    c.Property("Tag", &TComponent::Tag).Default(0);
}

TComponent::TComponent(TComponent* AOwner) {
    // Once it joins the owner, the owner deletes this component in DestroyComponents.
    if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
    // Children check this flag on their owner in SetReference, so freeing them below leaves this
    // object's fields alone.
    FComponentState.Include(csDestroying);
    while (!FFreeNotifies.empty()) {
        // Each link is removed from both lists before the other side is told, so its Notification
        // cannot reach this object through the list again.
        TComponent* other = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        auto& theirs = other->FFreeNotifies;
        theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
        other->Notification(this, opRemove);
    }
    // Children go first; leaving the owner afterwards notifies the owner's tree of the removal.
    DestroyComponents();
    if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::DefineProperties(TFiler& Filer) {
    TPersistent::DefineProperties(Filer);
    // A class with a published Left (a control) streams its position itself.
    if (ClassType()->FindProperty("Left")) return;
    Filer.DefineProperty(
        "Left",
        [this](TReader& R) {
            DesignPos.X = R.ReadInteger();
            FDesignLeftRead = true;
        },
        [this](TWriter& W) { W.WriteInteger(DesignPos.X); }, DesignPos.X != 0 || FDesignLeftRead);
    Filer.DefineProperty(
        "Top",
        [this](TReader& R) {
            DesignPos.Y = R.ReadInteger();
            FDesignTopRead = true;
        },
        [this](TWriter& W) { W.WriteInteger(DesignPos.Y); }, DesignPos.Y != 0 || FDesignTopRead);
}

TComponent* TComponent::Components(Integer Index) const {
    // An index outside 0..count-1 throws EListError.
    if (Index < 0 || Index >= ComponentCount()) throw EListError(Index);
    return FComponents[static_cast<size_t>(Index)];
}

Integer TComponent::ComponentIndex() const {
    // Gives -1 both with no owner and with an owner whose list lacks this component.
    if (!FOwner) return -1;
    auto& list = FOwner->FComponents;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<Integer>(it - list.begin());
}

TComponent* TComponent::FindComponent(const string& AName) const {
    // An empty name matches nothing, so unnamed siblings never clash.
    if (AName.empty()) return nullptr;
    for (TComponent* c : FComponents)
        if (SameText(c->FName, AName)) return c;
    return nullptr;
}

void TComponent::ValidateRename(const string& NewName) const {
    // An empty name is allowed; any other must be an identifier that no other child of the owner
    // bears, compared without case.
    if (!NewName.empty() && !IsIdent(NewName))
        throw EComponentError("'" + NewName + "' is not a valid component name");
    if (FOwner && !NewName.empty()) {
        TComponent* other = FOwner->FindComponent(NewName);
        if (other && other != this) throw EComponentError("A component named " + NewName + " already exists");
    }
}

void TComponent::SetName(const string& NewName) {
    if (NewName == FName) return;
    ValidateRename(NewName);
    // The owner's field of the old name is cleared before the rename and the field of the new one
    // set after it.
    SetReference(false);
    FName = NewName;
    SetReference(true);
}

// The owner's published field of this component's name follows the component: set while the component is
// there under that name, cleared when it leaves or is renamed.
void TComponent::SetReference(bool Enable) {
    // Nothing is done without an owner or a name, or while the owner is being destroyed.
    if (!FOwner || FName.empty() || FOwner->FComponentState.Contains(csDestroying)) return;
    const TClassInfo::TFieldInfo* f = FOwner->ClassType()->FindField(FName);
    // FindField compares without case; an owner class with no field of this name leaves nothing to
    // update.
    if (!f) return;
    // Leaving is also announced from the destructor, where this object no longer knows its own class.
    if (Enable && InheritsFrom(f->FieldClass()))
        f->Set(*FOwner, this);
    else if (!Enable && f->Get(*FOwner) == this)
        f->Set(*FOwner, nullptr);
}

void TComponent::SetDesigning(bool Value) {
    SetComponentStateFlag(csDesigning, Value);
    // The flag spreads down the whole owned tree.
    for (TComponent* c : FComponents) c->SetDesigning(Value);
}

void TComponent::SetComponentStateFlag(TComponentStateItem Item, bool On) {
    if (On)
        FComponentState.Include(Item);
    else
        FComponentState.Exclude(Item);
}

// Insert and Remove only edit the list and FOwner; names, fields and notifications belong to
// InsertComponent and RemoveComponent.
void TComponent::Insert(TComponent* AComponent) {
    FComponents.push_back(AComponent);
    AComponent->FOwner = this;
}

void TComponent::Remove(TComponent* AComponent) {
    auto it = std::find(FComponents.begin(), FComponents.end(), AComponent);
    if (it != FComponents.end()) FComponents.erase(it);
    AComponent->FOwner = nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent) {
    // Inserting a component this one already owns does nothing.
    if (!AComponent || AComponent->FOwner == this) return;
    if (AComponent == this) throw EComponentError("A component cannot own itself");
    // Walks up the owner chain so no cycle can form: a component cannot own any of its own owners.
    for (TComponent* o = FOwner; o; o = o->FOwner)
        if (o == AComponent) throw EComponentError("A component cannot own its own owner");
    // The name clash is checked before the component leaves its old owner, so a failed move leaves
    // it where it was.
    if (!AComponent->FName.empty()) {
        TComponent* other = FindComponent(AComponent->FName);
        if (other) throw EComponentError("A component named " + AComponent->FName + " already exists");
    }
    if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
    Insert(AComponent);
    // The owner's field is set before the tree is told, so handlers see it already pointing at the
    // component.
    AComponent->SetReference(true);
    Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
    if (!AComponent || AComponent->FOwner != this) return;
    // The tree is notified while the component is still owned and referenced; then the field is
    // cleared and the link cut.
    Notification(AComponent, opRemove);
    AComponent->SetReference(false);
    Remove(AComponent);
}

void TComponent::DestroyComponents() {
    while (!FComponents.empty()) {
        // Each child is unhooked before delete, so its destructor finds no owner to leave.
        TComponent* c = FComponents.back();
        RemoveComponent(c);
        delete c;
    }
}

void TComponent::FreeNotification(TComponent* AComponent) {
    // Null and self are ignored; the link is kept in both lists, each only once, so whichever side
    // is destroyed tells the other.
    if (!AComponent || AComponent == this) return;
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
        FFreeNotifies.push_back(AComponent);
    auto& theirs = AComponent->FFreeNotifies;
    if (std::find(theirs.begin(), theirs.end(), this) == theirs.end()) theirs.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
    if (!AComponent) return;
    // Drops the link in both directions; a missing link is no error.
    FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent),
                        FFreeNotifies.end());
    auto& theirs = AComponent->FFreeNotifies;
    theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
    // A removed component first loses its free-notification link with this one.
    if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
    // A handler may free components, so the index is clamped to the list as it is after each call.
    size_t i = FComponents.size();
    // Children are told from last to first, and each child's base Notification passes it on to its
    // own children.
    while (i > 0) {
        --i;
        FComponents[i]->Notification(AComponent, Operation);
        // If a handler frees two of six children while i is 5, the size drops to 4 and i becomes
        // 4, so the next call goes to index 3.
        if (i > FComponents.size()) i = FComponents.size();
    }
}

void TComponent::Loaded() {
    // Clears only csLoading.
    SetComponentStateFlag(csLoading, false);
}

void TComponent::SetParentComponent(TComponent*) {}

string TComponent::EventMethodName(const string& PropName) const {
    // Keys are upper-cased so any case of the property name matches; an unbound event gives an
    // empty string.
    auto it = FEventMethods.find(UpperCase(PropName));
    return it == FEventMethods.end() ? string() : it->second;
}

void TComponent::SetEventMethodName(const string& PropName, const string& MethodName) {
    // An empty method name removes the entry rather than storing an empty one.
    if (MethodName.empty())
        FEventMethods.erase(UpperCase(PropName));
    else
        FEventMethods[UpperCase(PropName)] = MethodName;
}

// ---------------------------------------------------------------------------------------------------------
// Helpers

void BindEvent(TComponent& Instance, const string& PropName, TPersistent& MethodOwner,
               const string& MethodName) {
    // RequireProperty throws EComponentError when the instance's class chain has no such property.
    const TPropInfo& p = RequireProperty(Instance, PropName);
    if (p.Kind != pkEvent)
        throw EComponentError("Property " + PropName + " of " + Instance.ClassName() + " is not an event");
    const TMethodInfo* m = MethodOwner.ClassType()->FindMethod(MethodName);
    if (!m) throw EComponentError("Method " + MethodName + " not found in " + MethodOwner.ClassName());
    // The method is bound to MethodOwner and stored in the event, and its name is kept as the
    // class declares it, not as the caller spelled it.
    p.SetEvent(Instance, m->Bind(MethodOwner));
    Instance.SetEventMethodName(PropName, m->Name);
}

string GetPropText(const TPersistent& Instance, const string& PropName) {
    const TPropInfo& p = RequireProperty(Instance, PropName);
    switch (p.Kind) {
    case pkInteger: {
        Int64 v = p.GetOrd(Instance);
        string ident = p.IdentOf(v);
        // An integer with an entry in the ident table prints as that name, otherwise as the
        // decimal number.
        return ident.empty() ? IntToStr(v) : ident;
    }
    case pkBoolean:
        return p.GetOrd(Instance) ? "True" : "False";
    case pkEnum:
        return p.IdentOf(p.GetOrd(Instance));
    case pkSet: {
        uint64_t bits = static_cast<uint64_t>(p.GetOrd(Instance));
        string s = "[";
        // Each set bit b prints the ident of ordinal b, comma-separated: with idents A, B, C, bits
        // 0 and 2 give "[A, C]".
        for (unsigned b = 0; b < 64; ++b)
            if (bits & (uint64_t(1) << b)) {
                if (s.size() > 1) s += ", ";
                s += p.IdentOf(b);
            }
        return s + "]";
    }
    case pkString:
        return p.GetStr(Instance);
    case pkComponent: {
        TComponent* c = p.GetRef(Instance);
        // A reference prints as the component's name, or empty when unset.
        return c ? c->Name() : string();
    }
    default:
        throw EComponentError("Property " + PropName + " has no text form");
    }
}

void SetPropText(TPersistent& Instance, const string& PropName, const string& Value) {
    const TPropInfo& p = RequireProperty(Instance, PropName);
    auto bad = [&]() { return EConvertError("'" + Value + "' is not a valid value for " + PropName); };
    Int64 v = 0;
    switch (p.Kind) {
    case pkInteger: {
        Integer i = 0;
        // A name from the ident table is tried before a number.
        if (p.ValueOfIdent(Value, v))
            p.SetOrd(Instance, v);
        else if (TryStrToInt(Value, i))
            p.SetOrd(Instance, i);
        else
            throw bad();
        return;
    }
    case pkBoolean:
        // Only True and False are accepted, in any case.
        if (SameText(Value, "True"))
            p.SetOrd(Instance, 1);
        else if (SameText(Value, "False"))
            p.SetOrd(Instance, 0);
        else
            throw bad();
        return;
    case pkEnum:
        if (!p.ValueOfIdent(Value, v)) throw bad();
        p.SetOrd(Instance, v);
        return;
    case pkSet: {
        string s = Trim(Value);
        // The value must be bracketed; "[]" or "[ ]" clears every bit.
        if (s.size() < 2 || s.front() != '[' || s.back() != ']') throw bad();
        s = s.substr(1, s.size() - 2);
        uint64_t bits = 0;
        if (!Trim(s).empty()) {
            size_t start = 0;
            for (;;) {
                size_t comma = s.find(',', start);
                string item = Trim(s.substr(start, comma == string::npos ? string::npos : comma - start));
                // Each item must be an ident whose ordinal is 0..63, the bits a 64-bit mask holds.
                if (!p.ValueOfIdent(item, v) || v < 0 || v > 63) throw bad();
                bits |= uint64_t(1) << v;
                if (comma == string::npos) break;
                start = comma + 1;
            }
        }
        // The new mask replaces the old one rather than adding to it.
        p.SetOrd(Instance, static_cast<Int64>(bits));
        return;
    }
    case pkString:
        p.SetStr(Instance, Value);
        return;
    default:
        // References, events, objects, string lists and any other kinds take no text here.
        throw EComponentError("Property " + PropName + " cannot be set from text");
    }
}
