// A main dictionary file (.dct) of any bytes: opened, looked up and asked for suggestions.
#include "FuzzFiles.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "spelling/vlspdict.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TDictionary dictionary(FuzzFile("main.dct", Data, Size));
    try {
        if (!dictionary.Open()) return 0;
        for (const char* word : {"the", "a", "Hello", "don't", "zzzz", ""}) dictionary.Contains(word);
        dictionary.MaxSuggestions = 10;
        TStringList suggestions;
        dictionary.Suggest("teh", suggestions);
    } catch (const Exception&) {
        // A damaged file is reported by an exception: what must not happen is anything else.
    }
    return 0;
}
