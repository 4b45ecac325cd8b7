/*
 * Stores entry lists in an INI file and reads each back in one pass over its section. Writes go
 * inside a TIniBatch, which calls BeginUpdate when made and EndUpdate on Commit or on leaving
 * scope. ListItems reads inside a TIniOneRead. A user list holds one item per entry, a T or F flag
 * before the file name. A main list pairs such a user list with a title list by stored index, and
 * looks into each dictionary file for a title.
 */
#include "spelling/vldini.h"

#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <map>

namespace {

// Where a main dictionary file keeps its display title.
constexpr Integer TitleOffset = 88;
constexpr Integer TitleLength = 25;

string ItemKey(const string& Name, Integer i) {
    return Name + "_" + IntToStr(i);
}

string CountKey(const string& Name) {
    return Name + "_ListCount";
}

} // namespace

TIniBatch::TIniBatch(TIniFile& Ini) : FIni(Ini) {
    FIni.BeginUpdate();
}

// WaitedInVain is only ever set to true, and only when BeginUpdate gives up on the lock; the
// exception still leaves the constructor, so the caller's flag must start false.
TIniBatch::TIniBatch(TIniFile& Ini, bool& WaitedInVain) : FIni(Ini) {
    try {
        FIni.BeginUpdate();
    } catch (const EIniFileLocked&) {
        WaitedInVain = true;
        throw;
    }
}

void TIniBatch::Commit() {
    // FDone goes true before EndUpdate, so an EndUpdate that throws is not tried a second time by
    // the destructor.
    FDone = true;
    FIni.EndUpdate();
}

TIniBatch::~TIniBatch() {
    if (FDone) return;
    try {
        FIni.EndUpdate();
    } catch (...) {
        // The error already travelling is the one the caller must see.
    }
}

string LastSave(const string& What, const std::function<void()>& Save) {
    try {
        Save();
        // An empty string means Save returned. Any exception becomes the message, for example "The
        // changes to the user dictionary x.udt were not stored: " followed by the exception's
        // text.
        return "";
    } catch (const std::exception& e) {
        return "The changes to " + What + " were not stored: " + e.what();
    } catch (...) {
        return "The changes to " + What + " were not stored.";
    }
}

TUser::TUser(const string& AFileName) : FileName(AFileName) {}

bool TMain::ReadTitle() {
    try {
        TFileStream file(FileName, fmOpenRead);
        if (file.Size() < TitleOffset + TitleLength) return false;
        file.SetPosition(TitleOffset);
        string title(TitleLength, '\0');
        if (file.Read(title.data(), TitleLength) != TitleLength) return false;
        // A stored value ends at these characters and is read back trimmed; so must the title from the file.
        const size_t end = title.find_first_of(string("\0\r\n", 3));
        if (end != string::npos) title.resize(end);
        Title = Trim(title);
        return true;
    } catch (const EStreamError&) {
        return false;
    }
}

std::vector<std::pair<Integer, string>> TEnhancedINI::ListItems(const string& Section, const string& Name) {
    std::vector<std::pair<Integer, string>> items;
    // Held for the whole call, so the count and the section values come from the same read.
    const TIniOneRead one(*this);
    const Integer count = ReadInteger(Section, CountKey(Name), 0);
    if (count <= 0) return items;
    TStringList values;
    ReadSectionValues(Section, values);
    const string prefix = UpperCase(Name + "_");
    for (Integer k = 0; k < values.Count(); ++k) {
        const string& line = values.GetRef(k);
        const size_t equals = line.find('=');
        // A key needs at least one character after the prefix, and the prefix is compared without
        // regard to case.
        if (equals == string::npos || equals <= prefix.size() ||
            UpperCase(line.substr(0, prefix.size())) != prefix)
            continue;
        // Only the spelling that a lookup of Name + "_" + i finds: plain decimal, no sign or leading zeros.
        const string digits = line.substr(prefix.size(), equals - prefix.size());
        Integer i;
        // With Name "D" and count 3: "D_1" and "d_2" are kept, "D_01" and "D_+1" fail the round
        // trip, "D_3" lies past the count, and "D_ListCount" is no number.
        if (TryStrToInt(digits, i) && i >= 0 && i < count && IntToStr(i) == digits)
            items.emplace_back(i, line.substr(equals + 1));
    }
    // The stable sort keeps section order among keys with the same index, so unique keeps the
    // first of them in the section.
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    items.erase(std::unique(items.begin(), items.end(),
                            [](const auto& a, const auto& b) { return a.first == b.first; }),
                items.end());
    return items;
}

void TEnhancedINI::ReadList(const string& Section, const string& Name, TStrings& List) {
    List.BeginUpdate();
    for (const auto& [index, item] : ListItems(Section, Name))
        if (!item.empty()) List.Add(item);
    List.EndUpdate();
}

void TEnhancedINI::WriteList(const string& Section, const string& Name, const TStrings& List) {
    TIniBatch batch(*this);
    // Items past the new count may stay in the file from an earlier, longer list; ListItems never
    // returns them, since they lie at or above the count.
    WriteInteger(Section, CountKey(Name), List.Count());
    for (Integer i = 0; i < List.Count(); ++i) WriteString(Section, ItemKey(Name, i), List[i]);
    batch.Commit();
}

void TEnhancedINI::ReadUserItems(const string& Section, const string& Name, TUserList& Entries,
                                 std::vector<Integer>& StoredIndex) {
    const string list = "U_" + Name;
    for (const auto& [index, item] : ListItems(Section, list)) {
        if (item.empty()) continue;
        auto entry = std::make_unique<TUser>(item.substr(1));
        // Only a leading T marks an entry active: "Fa.udt", or any other first character, reads as
        // inactive, with the rest as the file name.
        entry->Active = item[0] == 'T';
        Entries.push_back(std::move(entry));
        StoredIndex.push_back(index);
    }
}

void TEnhancedINI::ReadUserList(const string& Section, const string& Name, TUserList& Entries) {
    std::vector<Integer> stored;
    ReadUserItems(Section, Name, Entries, stored);
}

void TEnhancedINI::WriteEntryList(const string& Section, const string& Name,
                                  const std::vector<const TUser*>& Entries) {
    TStringList items;
    // An entry kept active after a failed read is written as T, although its Active is false.
    for (const TUser* e : Entries) items.Add((e->Active || e->KeptActive ? "T" : "F") + e->FileName);
    WriteList(Section, "U_" + Name, items);
}

void TEnhancedINI::ReadMainList(const string& Section, const string& Name, TMainList& Entries) {
    TUserList users;
    std::vector<Integer> stored;
    // ReadUserItems puts "U_" in front, so for Name "Main" the entries are list "U_MU_Main", the
    // same list WriteMainList writes, and the titles are list "M_Main".
    ReadUserItems(Section, "MU_" + Name, users, stored);
    // A title belongs to the entry stored under the same index, so an empty (skipped) entry item cannot
    // hand its title to the entry after it.
    std::map<Integer, string> titles;
    for (auto& [index, title] : ListItems(Section, "M_" + Name)) titles[index] = std::move(title);
    for (size_t i = 0; i < users.size(); ++i) {
        auto main = std::make_unique<TMain>(users[i]->FileName);
        const bool exists = FileExists(main->FileName);
        // Active needs both the stored flag and an existing file; the entry of a missing file is
        // written back as F.
        main->Active = users[i]->Active && exists;
        if (const auto title = titles.find(stored[i]); title != titles.end()) main->Title = title->second;
        // A file that is there but cannot be read makes the entry inactive whether or not a title is stored;
        // the stored flag is written back as it was.
        TMain probe(main->FileName);
        if (exists && !probe.ReadTitle()) {
            main->KeptActive = main->Active;
            main->Active = false;
        } else if (main->Title.empty() && exists) {
            main->Title = probe.Title;
        }
        users[i].reset();
        Entries.push_back(std::move(main));
    }
}

void TEnhancedINI::WriteMainList(const string& Section, const string& Name, const TMainList& Entries) {
    TIniBatch batch(*this);
    // HasConfiguration answers true only for a section that holds ID true, and this write gives
    // the section one.
    WriteBool(Section, "ID", true);
    WriteUserList(Section, "MU_" + Name, Entries);
    TStringList titles;
    for (const auto& e : Entries) titles.Add(e->Title);
    WriteList(Section, "M_" + Name, titles);
    batch.Commit();
}

bool TEnhancedINI::HasConfiguration(const string& Section) {
    return ReadBool(Section, "ID", false);
}
