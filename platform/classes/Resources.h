// Resources embedded in the program at build time (cmake/VlResources.cmake): form texts and raw data, found
// by name without regard to case. Loading a form resource into a created root component:
// InitInheritedComponent.
#pragma once

#include "platform/classes/Filer.h"

#include <cstddef>

enum TResourceKind { rkTextForm, rkData };

class EResNotFound : public Exception {
public:
    explicit EResNotFound(const string& Name); // "Resource <Name> not found"
};

// Registers Size bytes at Data (which must outlive the program's use, as static arrays do) under Name; a
// later registration under the same name replaces the earlier one. Source names the file for messages.
void RegisterResource(const string& Name, const string& Source, const void* Data, size_t Size,
                      TResourceKind Kind);
void UnregisterResource(const string& Name);

// For a form: its binary form encoding, converted from the text on first use (EParserError naming the source
// file and line when the text is bad). For data: the bytes. nullptr when no resource has that name.
const string* FindResourceData(const string& Name);

// Reads the form resources of Instance's class and of its bases (base first), each named after its class in
// upper case (TVELMICSPELLDIALOG), into Instance: children are created by class name and owned by Instance,
// properties set, events bound to Instance's published methods, references resolved, Loaded called.
// False when none of the classes has a resource. Each resource is a complete read of its own: with resources
// for both a class and its base, Loaded runs after each of them.
bool InitInheritedComponent(TComponent& Instance);
// Reads the form resource ResName into Instance; EResNotFound when there is none.
void ReadComponentRes(const string& ResName, TComponent& Instance);

// Registration from generated sources: one static object per embedded file.
struct TResourceRegistrar {
    TResourceRegistrar(const char* Name, const char* Source, const void* Data, size_t Size,
                       TResourceKind Kind) {
        RegisterResource(Name, Source, Data, Size, Kind);
    }
};
