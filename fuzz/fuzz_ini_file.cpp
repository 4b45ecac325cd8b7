// An INI file of any bytes: every section and value read, lists read, keys written and erased.
#include "FuzzFiles.h"
#include "platform/rtl/IniFiles.h"
#include "spelling/vldini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    FuzzBytes in(Data, Size);
    // Key and value are taken from the front of the input, so the rest becomes the file's bytes
    // unchanged; either may be empty.
    const string key = in.Text(8);
    const string value = in.Text(24);
    const string content = in.Rest();
    const std::string path = FuzzFile("file.ini", reinterpret_cast<const uint8_t*>(content.data()), content.size());
    try {
        TEnhancedINI ini(path);
        TStringList sections;
        ini.ReadSections(sections);
        // At most 50 sections are read, which bounds each run however many sections the file
        // holds.
        for (Integer i = 0; i < sections.Count() && i < 50; ++i) {
            const string section = sections[i];
            TStringList keys, values;
            ini.ReadSection(section, keys);
            ini.ReadSectionValues(section, values);
            ini.ReadString(section, key, "");
            ini.ReadInteger(section, key, 0);
            ini.ReadBool(section, key, false);
            TStringList list;
            ini.ReadList(section, key, list);
            TUserList users;
            // The list readers always use the fixed key DCT in every section, whatever the fuzzed
            // key is.
            ini.ReadUserList(section, "DCT", users);
            TMainList mains;
            ini.ReadMainList(section, "DCT", mains);
        }
        // With no section in the file, the fuzzed key stands in as the section name so that the
        // writes still run.
        const string section = sections.Count() > 0 ? sections[0] : key;
        ini.WriteString(section, key, value);
        // Key and value swap roles here, as section and key, and the input's size is the integer
        // written.
        ini.WriteInteger(key, value, static_cast<Integer>(Size));
        ini.DeleteKey(section, value);
        ini.EraseSection(key);
    } catch (const Exception&) {
        // Refused writes are reported by exceptions.
    }
    return 0;
}
