// Lists of an INI file that other programs save while this one reads them: a list read gives one saved list,
// its count and its items from the same version of the file.
#include "spelling/vldini.h"
#include "tests/support/ReadsDuringSaves.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// Version N of the list: Items(N) items "<N>-<i>"; the count differs from one version to the next.
int Items(long N) {
    return 300 + static_cast<int>(N % 5) * 7;
}

string Item(long N, int I) {
    return std::to_string(N) + "-" + std::to_string(I);
}

// What is wrong with one read of the list, or nothing when it is one saved version of it.
string Fault(const TStrings& List) {
    if (List.Count() == 0) return "an empty list";
    const long n = std::atol(List[0].c_str());
    if (List.Count() != Items(n))
        return std::to_string(List.Count()) + " items where version " + std::to_string(n) + " has " +
               std::to_string(Items(n));
    for (int i = 0; i < List.Count(); ++i)
        if (List[i] != Item(n, i)) return "version " + std::to_string(n) + " with item \"" + List[i] + "\"";
    return "";
}

void Save(const string& File, long N) {
    TStringList list;
    for (int i = 0; i < Items(N); ++i) list.Add(Item(N, i));
    TEnhancedINI(File).WriteList("s", "L", list);
}

// Two programs save the list over and over, each version of another length, while two others read it: every
// read is one version whole, none cut at an older count or padded from a newer one.
TEST(EnhancedIniSharedTest, AListReadDuringSavesIsOneSavedList) {
    const TempFolder folder(true);
    const string file = folder.Path("lists.ini");
    Save(file, 0);
    TReadsDuringSaves run;
    run.Save = [&](long N) { Save(file, N); };
    run.Read = [&] {
        TStringList list;
        TEnhancedINI(file).ReadList("s", "L", list);
        return Fault(list);
    };
    ExpectEveryReadWhole(run, folder);
}

} // namespace
