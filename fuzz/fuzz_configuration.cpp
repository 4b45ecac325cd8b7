// A configuration file of any bytes: loaded, copied, saved and loaded again.
#include "FuzzFiles.h"
#include "platform/rtl/SysUtils.h"
#include "spelling/vlConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    FuzzBytes in(Data, Size);
    const string key = in.Byte() & 1 ? "velmic" : in.Text(8);
    const string content = in.Rest();
    const std::string path =
        FuzzFile("velmic.cfg", reinterpret_cast<const uint8_t*>(content.data()), content.size());
    try {
        TConfiguration config(path, key, "english.dct", "default.udt", TSpellOptions{soUpcase, soHTML});
        TConfiguration copy(string(), string(), string(), string(), TSpellOptions{});
        copy.Assign(config);
        copy.Modified = true;
        copy.Save();
        TConfiguration back(path, key, "english.dct", "default.udt", TSpellOptions{});
        back.Modified = false;
    } catch (const Exception&) {
        // Refused writes are reported by exceptions.
    }
    return 0;
}
