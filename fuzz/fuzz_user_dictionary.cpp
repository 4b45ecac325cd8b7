// A user dictionary file (.udt) or a plain word list (.dic) of any bytes: read, changed, saved and read back.
#include "FuzzFiles.h"
#include "platform/rtl/SysUtils.h"
#include "spelling/vlspdict.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    FuzzBytes in(Data, Size);
    const bool plain = in.Byte() & 1;
    const string word = in.Text(16);
    const string replacement = in.Text(16);
    const string content = in.Rest();
    const std::string path = FuzzFile(plain ? "list.dic" : "user.udt",
                                      reinterpret_cast<const uint8_t*>(content.data()), content.size());
    try {
        TUserDictionary dictionary(path);
        dictionary.AddWord(word);
        dictionary.AddAutoCorrect(word, replacement);
        dictionary.AddAutoCorrect(replacement, word);
        dictionary.RemoveWord(word);
        dictionary.RemoveAutoCorrect(replacement);
        dictionary.AddWord(replacement);
        dictionary.Close();
        TUserDictionary back(path);
        back.Close();
    } catch (const Exception&) {
        // Refused reads and writes are reported by exceptions.
    }
    return 0;
}
