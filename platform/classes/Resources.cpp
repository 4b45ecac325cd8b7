/*
 * Keeps one process-wide table of embedded resources under upper-cased names, converting form text
 * to the binary form encoding on first request and caching the result beside the raw bytes.
 * ReadComponentRes and InitInheritedComponent stream that binary into an existing component.
 */
#include "platform/classes/Resources.h"

#include "platform/classes/FormText.h"

#include <map>
#include <optional>

namespace {

struct TResource {
    string Source;
    const void* Data = nullptr;
    size_t Size = 0;
    TResourceKind Kind = rkData;
    std::optional<string> Binary; // forms, once converted
};

std::map<string, TResource>& Resources() {
    // A function-local static is built on its first call, so registrar objects running during
    // static initialisation in any translation unit find the table ready. Map nodes never move, so
    // a pointer from FindResourceData stays valid until that name is registered again or
    // unregistered.
    static std::map<string, TResource> table; // upper-case name -> resource
    return table;
}

} // namespace

EResNotFound::EResNotFound(const string& Name) : Exception("Resource " + Name + " not found") {}

void RegisterResource(const string& Name, const string& Source, const void* Data, size_t Size,
                      TResourceKind Kind) {
    TResource r;
    r.Source = Source;
    r.Data = Data;
    r.Size = Size;
    r.Kind = Kind;
    // Replacing the whole entry also drops any binary converted from the earlier data.
    Resources()[UpperCase(Name)] = std::move(r);
}

void UnregisterResource(const string& Name) {
    Resources().erase(UpperCase(Name));
}

const string* FindResourceData(const string& Name) {
    auto it = Resources().find(UpperCase(Name));
    if (it == Resources().end()) return nullptr;
    TResource& r = it->second;
    if (!r.Binary) {
        string raw(static_cast<const char*>(r.Data), r.Size);
        // Converted once and cached; if the conversion throws, Binary stays empty and the next
        // call tries again. Data resources are cached as a copy of their bytes.
        r.Binary = r.Kind == rkTextForm ? ObjectTextToBinary(raw, r.Source) : raw;
    }
    return &*r.Binary;
}

void ReadComponentRes(const string& ResName, TComponent& Instance) {
    const string* data = FindResourceData(ResName);
    if (!data) throw EResNotFound(ResName);
    TStringStream stream(*data);
    ReadComponentFromStream(stream, Instance);
}

bool InitInheritedComponent(TComponent& Instance) {
    std::vector<TClass> chain;
    for (TClass c = Instance.ClassType(); c; c = c->Parent) chain.push_back(c);
    bool found = false;
    // The chain runs from Instance's own class up to the root, so walking it backwards reads each
    // base's resource before that of the class derived from it.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (FindResourceData((*it)->Name)) {
            ReadComponentRes((*it)->Name, Instance);
            found = true;
        }
    }
    return found;
}
