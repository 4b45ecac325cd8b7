// Persistent objects and components: ownership, names, notifications, the loading state, and the class and
// published-property registries that the form reader and writer (Filer.h) walk. A class takes part in form
// streaming by declaring VL_CLASS in its body and describing its published members with VL_DEFINE_CLASS.
#pragma once

#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/System.h"

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class TClassInfo;
class TComponent;
class TFiler;
class TReader;
class TWriter;

using TClass = const TClassInfo*;

// Bad component names, duplicate names, class mismatches of references and misuse of the registries.
class EComponentError : public Exception {
public:
    using Exception::Exception;
};

// ---------------------------------------------------------------------------------------------------------
// TPersistent: an object with published properties that can be assigned and streamed.

class TPersistent : public TObject {
public:
    static const TClassInfo& StaticClass();
    virtual TClass ClassType() const { return &StaticClass(); }
    string ClassName() const;
    bool InheritsFrom(TClass cls) const;

    // Copies Source into this object. The default asks Source (AssignTo) and fails with EConvertError
    // "Cannot assign a <Source class> to a <this class>" when neither side knows how.
    virtual void Assign(const TPersistent& Source);

    // Streamed data that is not a published property: call Filer.DefineProperty for each piece. The names
    // are relative; inside a persistent-valued property they are reached as "<Property>.<Name>".
    virtual void DefineProperties(TFiler& Filer);

protected:
    virtual void AssignTo(TPersistent& Dest) const;
};

// ---------------------------------------------------------------------------------------------------------
// TComponent

enum TOperation { opInsert, opRemove };

enum TComponentStateItem { csLoading, csReading, csWriting, csDestroying, csDesigning };
using TComponentState = TSet<TComponentStateItem>;

class TComponent : public TPersistent {
public:
    using inherited = TPersistent;
    static const TClassInfo& StaticClass();
    TClass ClassType() const override { return &StaticClass(); }

    // AOwner (may be null) takes ownership: it destroys this component when it is destroyed itself.
    explicit TComponent(TComponent* AOwner);
    // Tells those that asked for FreeNotification; destroys the owned components, last created first (each
    // one's removal announced as below); and leaves the owner, which announces the removal (Notification
    // opRemove) to itself and all it owns, so `delete child` is safe. The derived destructors have run by
    // then: a Notification handler may compare the pointer it gets and read its Name, nothing more.
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return FOwner; }
    TComponent* Components(Integer Index) const; // creation order; bad index -> EListError
    Integer ComponentCount() const { return static_cast<Integer>(FComponents.size()); }
    Integer ComponentIndex() const;                       // position in the owner's list; -1 without owner
    TComponent* FindComponent(const string& AName) const; // owned component, name without regard to case

    const string& Name() const { return FName; }
    // A valid identifier (or empty), unique among the owner's components (without regard to case);
    // otherwise EComponentError. The owner's published field of that name (VL_DEFINE_CLASS Field) points to
    // this component while it is owned under the name, and is cleared when it is renamed, removed or freed.
    virtual void SetName(const string& NewName);

    Integer Tag = 0;

    TComponentState ComponentState() const { return FComponentState; }
    void SetDesigning(bool Value); // the flag exists for code that honours it; nothing here sets it

    // Ownership moves. InsertComponent announces opInsert; RemoveComponent announces opRemove (to the owner,
    // which passes it to everything it owns) and leaves AComponent without owner.
    void InsertComponent(TComponent* AComponent);
    void RemoveComponent(TComponent* AComponent);
    void DestroyComponents();

    // AComponent (in any owner) is told through Notification(this, opRemove) when this component goes.
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);

    // ---- hooks for the form reader and writer ----

    // Called once on every component read from a form, after all its properties are set and every
    // component reference of the form has been resolved. The default clears csLoading.
    virtual void Loaded();

    // The parent used for nesting in a form: the reader calls SetParentComponent(enclosing) on every
    // component it reads inside another object's block (the enclosing object, which may be the root),
    // before reading the component's properties. The writer nests the root's owned components under the
    // component that GetParentComponent names (or directly under the root when it names nothing or the root).
    // Controls override both to map them to their Parent; the defaults do nothing and name nothing.
    virtual void SetParentComponent(TComponent* Value);
    virtual TComponent* GetParentComponent() const { return nullptr; }

    // Where a form designer placed a non-visual component. Streamed as "Left" and "Top" (DefineProperties)
    // by every component class that publishes no Left/Top property of its own; controls keep their published
    // geometry. A coordinate is written when it is not 0 or when it was read, so a form reads and writes back
    // as it was.
    TPoint DesignPos;
    void DefineProperties(TFiler& Filer) override;

    // Recorded method name of an event property bound by name (by the reader, or by BindEvent), so that the
    // writer can store it. Empty when the event was bound in code or never bound.
    string EventMethodName(const string& PropName) const;
    void SetEventMethodName(const string& PropName, const string& MethodName);

protected:
    // Called for every insertion and removal announced to this component. The default forgets a removed
    // component that was on the free-notification list and passes the announcement to every owned component;
    // overrides call the inherited one.
    virtual void Notification(TComponent* AComponent, TOperation Operation);

    void SetComponentStateFlag(TComponentStateItem Item, bool On);
    friend class TReader;
    friend class TWriter;

private:
    void Insert(TComponent* AComponent);
    void Remove(TComponent* AComponent);
    void ValidateRename(const string& NewName) const;
    void SetReference(bool Enable);

    TComponent* FOwner = nullptr;
    std::vector<TComponent*> FComponents;   // owned, creation order
    std::vector<TComponent*> FFreeNotifies; // both directions of FreeNotification
    string FName;
    TComponentState FComponentState;
    std::map<string, string> FEventMethods; // property name (upper case) -> method name
    bool FDesignLeftRead = false;
    bool FDesignTopRead = false;
};

// ---------------------------------------------------------------------------------------------------------
// Published properties.
//
// Kinds and how they stream:
//   pkInteger    signed 32-bit; optional identifiers (TIdentMap) written in place of known values
//   pkBoolean    False/True
//   pkEnum       one identifier of the enumeration (its names table is required)
//   pkSet        the names of the members, a TSet<E> (names table required)
//   pkString     a string
//   pkEvent      the name of a method of the form's class, bound by name when read
//   pkComponent  a reference to another component of the form, by name, fixed up before Loaded
//   pkPersistent an owned TPersistent (not a component): its own properties and DefineProperties are
//                streamed with the prefix "<Name>."; read in place
//   pkStrings    an owned TStrings: streamed as the list "<Name>.Strings" of its strings
//
// A property with a declared default is left out of the stream while it holds the default; one without a
// default is always written (unless its Stored predicate says no). Strings, events and references have no
// default: an empty string is written, an unassigned event or nil reference is not.

enum TPropKind {
    pkInteger,
    pkBoolean,
    pkEnum,
    pkSet,
    pkString,
    pkEvent,
    pkComponent,
    pkPersistent,
    pkStrings
};

struct TIdent {
    const char* Name;
    Int64 Value;
};
using TIdentMap = std::vector<TIdent>;

class TPropInfo {
public:
    string Name;
    TPropKind Kind = pkInteger;
    const TIdentMap* Idents = nullptr; // enum names, set member names, integer identifiers
    bool HasDefault = false;
    Int64 DefaultOrd = 0; // integers, Booleans, enums, set bits
    string DefaultStr;
    // pkComponent: the class a referenced component must belong to (looked up late: a class may refer to
    // its own kind)
    const TClassInfo& (*RefClassOf)() = nullptr;
    TClass RefClass() const { return RefClassOf ? &RefClassOf() : nullptr; }

    // Only the accessors of the property's kind are set.
    std::function<Int64(const TPersistent&)> GetOrd;
    std::function<void(TPersistent&, Int64)> SetOrd;
    std::function<string(const TPersistent&)> GetStr;
    std::function<void(TPersistent&, const string&)> SetStr;
    std::function<TComponent*(const TPersistent&)> GetRef;
    std::function<void(TPersistent&, TComponent*)> SetRef; // checked against RefClass by the caller
    std::function<TPersistent*(TPersistent&)> GetObject;   // pkPersistent
    std::function<TStrings*(TPersistent&)> GetStrings;     // pkStrings
    std::function<bool(const TPersistent&)> EventAssigned; // pkEvent
    // pkEvent: the std::any holds the event's std::function type (empty: unassign)
    std::function<void(TPersistent&, const std::any&)> SetEvent;
    std::function<bool(const TPersistent&)> Stored; // optional

    bool IsDefault(const TPersistent& Instance) const;          // holds its declared default
    bool ShouldWrite(const TPersistent& Instance) const;        // Stored, not default, has something to write
    string IdentOf(Int64 Value) const;                          // "" when the table has no such value
    bool ValueOfIdent(const string& Ident, Int64& Value) const; // without regard to case
};

// A published method of a class: produces the method bound to an instance, wrapped in std::any holding the
// std::function type of matching event properties.
struct TMethodInfo {
    string Name;
    std::function<std::any(TPersistent&)> Bind;
};

// Class metadata: name, base, factory, the class's own published properties and methods, and its published
// component fields (each set to the owned component of its name, see TComponent::SetName).
class TClassInfo {
public:
    string Name;
    TClass Parent = nullptr;
    std::function<TComponent*(TComponent* AOwner)> Create; // empty for abstract and non-component classes
    std::vector<TPropInfo> OwnProps;
    std::vector<TMethodInfo> OwnMethods;
    struct TFieldInfo {
        string Name;
        const TClassInfo& (*FieldClassOf)();
        TClass FieldClass() const { return &FieldClassOf(); }
        std::function<TComponent*(const TPersistent&)> Get;
        std::function<void(TPersistent&, TComponent*)> Set;
    };
    std::vector<TFieldInfo> OwnFields;

    bool InheritsFrom(TClass Other) const;
    // Base's properties first, each class's in declaration order.
    std::vector<const TPropInfo*> Properties() const;
    const TPropInfo* FindProperty(const string& PropName) const;   // without regard to case
    const TMethodInfo* FindMethod(const string& MethodName) const; // most derived first
    const TFieldInfo* FindField(const string& FieldName) const;
};

// Global class registry (by name, without regard to case). Classes described with VL_DEFINE_CLASS register
// themselves when their object file is linked; a program that only names a class in a form can make sure
// of it with RegisterClass(TFoo::StaticClass()). Registering another class under a taken name fails.
void RegisterClass(const TClassInfo& Info);
TClass GetClass(const string& ClassName);  // nullptr when unknown
TClass FindClass(const string& ClassName); // EClassNotFound "Class <name> not found" when unknown
// Creates an instance of a registered component class; EClassNotFound when unknown, EComponentError when the
// class cannot be created (abstract, or not a component).
TComponent* CreateComponent(const string& ClassName, TComponent* AOwner);

class EClassNotFound : public EComponentError {
public:
    using EComponentError::EComponentError;
};

// Binds the root's published method MethodName to the event property PropName of Instance and records the
// name for writing. EComponentError when the property or the method is missing or the method has another
// type.
void BindEvent(TComponent& Instance, const string& PropName, TPersistent& MethodOwner,
               const string& MethodName);

// Reads/writes a published property of a simple kind through its text form (as the text format shows it):
// integers in decimal or by identifier, True/False, enum identifiers, sets as "[a,b]", strings as they are.
// Used by tests and tools; the form reader uses the typed accessors.
string GetPropText(const TPersistent& Instance, const string& PropName);
void SetPropText(TPersistent& Instance, const string& PropName, const string& Value);

// ---------------------------------------------------------------------------------------------------------
// Describing a class.
//
//   // in the class body (header):
//   class TMyButton : public TComponent {
//       VL_CLASS(TMyButton, TComponent)
//   public:
//       explicit TMyButton(TComponent* AOwner);
//       ...
//   };
//
//   // in the .cpp:
//   VL_DEFINE_CLASS(TMyButton, c)
//   {
//       c.Property("Caption", &TMyButton::Caption, &TMyButton::SetCaption); // getter, setter
//       c.Property("Width", &TMyButton::Width).Default(75);                 // plain field
//       c.Property("Align", &TMyButton::Align).Idents(AlignIdents).Default(alNone);
//       c.Property("Style", &TMyButton::Style).Idents(StyleIdents); // TSet<E>
//       c.Property("Font", &TMyButton::Font);   // getter returning a TPersistent*: nested object
//       c.Property("Items", &TMyButton::Items); // getter returning a TStrings*
//       c.Property("Focus", &TMyButton::Focus, &TMyButton::SetFocus); // a TComponent* kind: reference
//       c.Event("OnClick", &TMyButton::OnClick);                      // std::function member
//       c.Event("OnChange", &TMyButton::OnChange, &TMyButton::SetOnChange); // getter, setter
//       c.Method("ButtonClick", &TMyForm::ButtonClick); // published method of a form
//       c.Field("OkButton", &TMyForm::OkButton);        // published component field of a form
//   }
//
// Getters and setters may be member functions, data members or lambdas taking the object.

#define VL_CLASS(Cls, Base)                                                                                  \
public:                                                                                                      \
    using inherited = Base;                                                                                  \
    static const TClassInfo& StaticClass();                                                                  \
    TClass ClassType() const override {                                                                      \
        return &StaticClass();                                                                               \
    }                                                                                                        \
                                                                                                             \
private:

template <class T> class TClassBuilder;

#define VL_DEFINE_CLASS(Cls, builder)                                                                        \
    static void vlDescribe_##Cls(TClassBuilder<Cls>& builder);                                               \
    const TClassInfo& Cls::StaticClass() {                                                                   \
        static const TClassInfo& info =                                                                      \
            TClassBuilder<Cls>::Make(#Cls, &Cls::inherited::StaticClass(), &vlDescribe_##Cls);               \
        return info;                                                                                         \
    }                                                                                                        \
    [[maybe_unused]] static const TClassInfo& vlRegistered_##Cls = Cls::StaticClass();                       \
    static void vlDescribe_##Cls(TClassBuilder<Cls>& builder)

namespace vl_detail {

template <class X> struct IsTSet : std::false_type {};
template <class E> struct IsTSet<TSet<E>> : std::true_type {};

template <class V> using Bare = std::remove_cvref_t<V>;

template <class F, class T> using GetResult = Bare<std::invoke_result_t<F, T&>>;

template <class F> struct MemberFnTraits;
template <class R, class C, class... A> struct MemberFnTraits<R (C::*)(A...)> {
    using Class = C;
    using Function = std::function<R(A...)>;
};
template <class R, class C, class... A> struct MemberFnTraits<R (C::*)(A...) const> {
    using Class = C;
    using Function = std::function<R(A...)>;
};

// Calls a setter that may be a member function, a data member or a callable taking (T&, V).
template <class S, class T, class V> void CallSet(const S& set, T& obj, V&& value) {
    if constexpr (std::is_member_object_pointer_v<S>)
        obj.*set = std::forward<V>(value);
    else
        std::invoke(set, obj, std::forward<V>(value));
}

} // namespace vl_detail

// Chained options of the property just declared.
template <class T> class TPropBuilder {
public:
    explicit TPropBuilder(TPropInfo& Info) : FInfo(Info) {}
    template <class V> TPropBuilder& Default(V Value) {
        FInfo.HasDefault = true;
        if constexpr (std::is_convertible_v<V, string>)
            FInfo.DefaultStr = Value;
        else if constexpr (vl_detail::IsTSet<V>::value)
            FInfo.DefaultOrd = static_cast<Int64>(Value.Bits());
        else
            FInfo.DefaultOrd = static_cast<Int64>(Value);
        return *this;
    }
    TPropBuilder& Idents(const TIdentMap& Map) {
        FInfo.Idents = &Map;
        return *this;
    }
    // Predicate: a const member function or a callable taking the object; false leaves the property out.
    template <class P> TPropBuilder& Stored(P Predicate) {
        FInfo.Stored = [Predicate](const TPersistent& o) -> bool {
            return std::invoke(Predicate, static_cast<const T&>(o));
        };
        return *this;
    }

private:
    TPropInfo& FInfo;
};

template <class T> class TClassBuilder {
public:
    // A value property; the kind follows from the getter's type. Without a setter the getter must be a data
    // member (assigned directly), or the property must be an owned object (pkPersistent, pkStrings).
    template <class G> TPropBuilder<T> Property(const char* PropName, G Get) {
        if constexpr (std::is_member_object_pointer_v<G>)
            return Property(PropName, Get, Get);
        else
            return Add(PropName, Get, nullptr);
    }

    template <class G, class S> TPropBuilder<T> Property(const char* PropName, G Get, S Set) {
        return Add(PropName, Get, Set);
    }

    // An event held in a std::function data member (or reached through a getter returning a reference to it).
    template <class F, class C> TPropBuilder<T> Event(const char* PropName, F C::*Member) {
        static_assert(std::is_base_of_v<C, T>, "the event belongs to this class or a base");
        TPropInfo& p = NewProp(PropName, pkEvent);
        p.EventAssigned = [Member](const TPersistent& o) {
            return static_cast<bool>(static_cast<const T&>(o).*Member);
        };
        p.SetEvent = [Member, name = string(PropName)](TPersistent& o, const std::any& v) {
            if (!v.has_value()) {
                static_cast<T&>(o).*Member = nullptr;
                return;
            }
            const F* f = std::any_cast<F>(&v);
            if (!f) throw EComponentError("Method type does not match event " + name);
            static_cast<T&>(o).*Member = *f;
        };
        return TPropBuilder<T>(p);
    }

    // An event behind a getter (returning the handler) and a setter taking the handler's std::function type.
    template <class G, class S> TPropBuilder<T> Event(const char* PropName, G Get, S Set) {
        using F = vl_detail::GetResult<G, T>;
        TPropInfo& p = NewProp(PropName, pkEvent);
        p.EventAssigned = [Get](const TPersistent& o) {
            return static_cast<bool>(std::invoke(Get, const_cast<T&>(static_cast<const T&>(o))));
        };
        p.SetEvent = [Set, name = string(PropName)](TPersistent& o, const std::any& v) {
            if (!v.has_value()) {
                std::invoke(Set, static_cast<T&>(o), F());
                return;
            }
            const F* f = std::any_cast<F>(&v);
            if (!f) throw EComponentError("Method type does not match event " + name);
            std::invoke(Set, static_cast<T&>(o), *f);
        };
        return TPropBuilder<T>(p);
    }

    // A published method, for binding event properties by name.
    template <class M> void Method(const char* MethodName, M Fn) {
        using Traits = vl_detail::MemberFnTraits<M>;
        using F = typename Traits::Function;
        FInfo->OwnMethods.push_back(
            TMethodInfo{MethodName, [Fn](TPersistent& o) {
                            T* self = &static_cast<T&>(o);
                            return std::any(F([self, Fn](auto&&... args) -> decltype(auto) {
                                return (self->*Fn)(std::forward<decltype(args)>(args)...);
                            }));
                        }});
    }

    // A published component field, set to the form's component of that name when the form is read.
    template <class C, class Holder> void Field(const char* FieldName, C* Holder::*Member) {
        static_assert(std::is_base_of_v<TComponent, C>, "a published field holds a component");
        FInfo->OwnFields.push_back(TClassInfo::TFieldInfo{
            FieldName, &C::StaticClass,
            [Member](const TPersistent& o) -> TComponent* { return static_cast<const T&>(o).*Member; },
            [Member](TPersistent& o, TComponent* c) { static_cast<T&>(o).*Member = static_cast<C*>(c); }});
    }

    static const TClassInfo& Make(const char* ClassName, TClass Parent, void (*Describe)(TClassBuilder&)) {
        auto* info = new TClassInfo; // lives as long as the program, like the class itself
        info->Name = ClassName;
        info->Parent = Parent;
        if constexpr (std::is_base_of_v<TComponent, T> && !std::is_abstract_v<T> &&
                      std::is_constructible_v<T, TComponent*>)
            info->Create = [](TComponent* AOwner) -> TComponent* { return new T(AOwner); };
        TClassBuilder b(info);
        Describe(b);
        RegisterClass(*info);
        return *info;
    }

private:
    explicit TClassBuilder(TClassInfo* Info) : FInfo(Info) {}

    TPropInfo& NewProp(const char* PropName, TPropKind Kind) {
        FInfo->OwnProps.emplace_back();
        TPropInfo& p = FInfo->OwnProps.back();
        p.Name = PropName;
        p.Kind = Kind;
        return p;
    }

    template <class G, class S> TPropBuilder<T> Add(const char* PropName, G Get, S Set) {
        using V = vl_detail::GetResult<G, T>;
        constexpr bool hasSet = !std::is_same_v<S, std::nullptr_t>;
        auto self = [](const TPersistent& o) -> T& { return const_cast<T&>(static_cast<const T&>(o)); };
        auto mut = [](TPersistent& o) -> T& { return static_cast<T&>(o); };

        if constexpr (std::is_same_v<V, bool>) {
            static_assert(hasSet, "a Boolean property needs a setter");
            TPropInfo& p = NewProp(PropName, pkBoolean);
            p.GetOrd = [Get, self](const TPersistent& o) -> Int64 {
                return std::invoke(Get, self(o)) ? 1 : 0;
            };
            p.SetOrd = [Set, mut](TPersistent& o, Int64 v) { vl_detail::CallSet(Set, mut(o), v != 0); };
            return TPropBuilder<T>(p);
        } else if constexpr (std::is_integral_v<V>) {
            static_assert(hasSet, "an integer property needs a setter");
            TPropInfo& p = NewProp(PropName, pkInteger);
            p.GetOrd = [Get, self](const TPersistent& o) -> Int64 {
                return static_cast<Int64>(std::invoke(Get, self(o)));
            };
            p.SetOrd = [Set, mut](TPersistent& o, Int64 v) {
                vl_detail::CallSet(Set, mut(o), static_cast<V>(v));
            };
            return TPropBuilder<T>(p);
        } else if constexpr (std::is_enum_v<V>) {
            static_assert(hasSet, "an enumeration property needs a setter");
            TPropInfo& p = NewProp(PropName, pkEnum);
            p.GetOrd = [Get, self](const TPersistent& o) -> Int64 {
                return static_cast<Int64>(std::invoke(Get, self(o)));
            };
            p.SetOrd = [Set, mut](TPersistent& o, Int64 v) {
                vl_detail::CallSet(Set, mut(o), static_cast<V>(v));
            };
            return TPropBuilder<T>(p);
        } else if constexpr (vl_detail::IsTSet<V>::value) {
            static_assert(hasSet, "a set property needs a setter");
            TPropInfo& p = NewProp(PropName, pkSet);
            p.GetOrd = [Get, self](const TPersistent& o) -> Int64 {
                return static_cast<Int64>(std::invoke(Get, self(o)).Bits());
            };
            p.SetOrd = [Set, mut](TPersistent& o, Int64 v) {
                vl_detail::CallSet(Set, mut(o), V::FromBits(static_cast<uint64_t>(v)));
            };
            return TPropBuilder<T>(p);
        } else if constexpr (std::is_same_v<V, string>) {
            static_assert(hasSet, "a string property needs a setter");
            TPropInfo& p = NewProp(PropName, pkString);
            p.GetStr = [Get, self](const TPersistent& o) -> string { return std::invoke(Get, self(o)); };
            p.SetStr = [Set, mut](TPersistent& o, const string& v) { vl_detail::CallSet(Set, mut(o), v); };
            return TPropBuilder<T>(p);
        } else if constexpr (std::is_pointer_v<V> &&
                             std::is_base_of_v<TComponent, std::remove_pointer_t<V>>) {
            static_assert(hasSet, "a component reference needs a setter");
            using C = std::remove_cv_t<std::remove_pointer_t<V>>;
            TPropInfo& p = NewProp(PropName, pkComponent);
            p.RefClassOf = &C::StaticClass;
            p.GetRef = [Get, self](const TPersistent& o) -> TComponent* {
                return const_cast<C*>(std::invoke(Get, self(o)));
            };
            p.SetRef = [Set, mut](TPersistent& o, TComponent* v) {
                vl_detail::CallSet(Set, mut(o), static_cast<C*>(v));
            };
            return TPropBuilder<T>(p);
        } else if constexpr (std::is_pointer_v<V> && std::is_base_of_v<TStrings, std::remove_pointer_t<V>>) {
            TPropInfo& p = NewProp(PropName, pkStrings);
            p.GetStrings = [Get, mut](TPersistent& o) -> TStrings* {
                return const_cast<TStrings*>(static_cast<const TStrings*>(std::invoke(Get, mut(o))));
            };
            return TPropBuilder<T>(p);
        } else if constexpr (std::is_pointer_v<V> &&
                             std::is_base_of_v<TPersistent, std::remove_pointer_t<V>>) {
            TPropInfo& p = NewProp(PropName, pkPersistent);
            p.GetObject = [Get, mut](TPersistent& o) -> TPersistent* {
                return const_cast<TPersistent*>(static_cast<const TPersistent*>(std::invoke(Get, mut(o))));
            };
            return TPropBuilder<T>(p);
        } else {
            static_assert(sizeof(V) == 0, "unsupported published property type");
        }
    }

    TClassInfo* FInfo;
};
