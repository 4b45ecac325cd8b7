// A binary form stream of any bytes: turned into text, and read as a component of the class it names.
#include "FuzzFiles.h"
#include "platform/classes/Filer.h"
#include "platform/classes/FormText.h"
#include "platform/rtl/SysUtils.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const string data(reinterpret_cast<const char*>(Data), Size);
    try {
        ObjectBinaryToText(data);
    } catch (const Exception&) {
        // Damaged form data is reported by an exception.
    }
    try {
        TStringStream stream(data);
        std::unique_ptr<TComponent> component(ReadComponentCreating(stream, nullptr));
    } catch (const Exception&) {
    }
    return 0;
}
