// A text form of any bytes: turned into the binary form, read as a component and turned back into text.
#include "FuzzFiles.h"
#include "platform/classes/Filer.h"
#include "platform/classes/FormText.h"
#include "platform/rtl/SysUtils.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const string text(reinterpret_cast<const char*>(Data), Size);
    try {
        const string binary = ObjectTextToBinary(text);
        ObjectBinaryToText(binary);
        TStringStream stream(binary);
        std::unique_ptr<TComponent> component(ReadComponentCreating(stream, nullptr));
    } catch (const Exception&) {
        // Bad form text is reported by an exception.
    }
    return 0;
}
