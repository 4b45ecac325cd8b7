// A thesaurus file (.thr) of any bytes: loaded, its words found and every node's word spelled out.
#include "FuzzFiles.h"
#include "platform/rtl/SysUtils.h"
#include "thesaurus/vlthes.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TThesaurus thesaurus(nullptr);
    try {
        thesaurus.LoadFromFile(FuzzFile("fuzz.thr", Data, Size));
        Word index = 0;
        for (const char* word : {"happy", "big", "run", "a", "zzzz", ""}) thesaurus.FindWord(word, index);
        string text;
        const Integer nodes = std::min<Integer>(thesaurus.NodeCount, 256);
        for (Integer i = 0; i < nodes; ++i) thesaurus.GetWord(text, static_cast<Word>(i));
    } catch (const Exception&) {
        // A damaged file is reported by an exception: what must not happen is anything else.
    }
    return 0;
}
