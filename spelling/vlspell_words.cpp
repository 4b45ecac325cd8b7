// The dictionary set that follows the configuration, the lookups built from the user dictionaries and the
// Ignore All and Change All lists, the affixes, and the word tests of the check and of live checking.
#include "platform/forms/MsgDlg.h"
#include "platform/rtl/SysUtils.h"
#include "spelling/vlspell.h"

#include <algorithm>
#include <exception>

namespace {

// Moves the dictionary on FileName (exact match) out of List, or answers null.
template <class T>
std::unique_ptr<T> TakeByFileName(std::vector<std::unique_ptr<T>>& List, const string& FileName) {
    for (auto it = List.begin(); it != List.end(); ++it)
        if ((*it)->FileName == FileName) {
            auto d = std::move(*it);
            List.erase(it);
            return d;
        }
    return nullptr;
}

// A dictionary taken into a new set, with whether it came from the old one.
template <class T> struct TTaken {
    std::unique_ptr<T> Dictionary;
    bool FromOld = false;
};

// Puts the dictionaries that came from Old back after an error, so nothing that was in the set is lost.
template <class T> void GiveBack(std::vector<TTaken<T>>& Taken, std::vector<std::unique_ptr<T>>& Old) {
    for (auto& t : Taken)
        if (t.FromOld) Old.push_back(std::move(t.Dictionary));
}

void SplitAffixes(const string& Text, TStringList& List) {
    string rest = Text;
    for (size_t p = rest.find(';'); p != string::npos; p = rest.find(';')) {
        if (p > 0) List.Add(rest.substr(0, p));
        rest.erase(0, p + 1);
    }
    if (!rest.empty()) List.Add(rest);
}

} // namespace

void TVelmicSpell::ReportMissingDictionary(const TDictionary& Dictionary) {
    const string text = ExpandLineBreaks(GetString(62)) + "\r\n" + Dictionary.FileName;
    Outcall(ocModal, [&text] { MessageDlg(text, mtInformation, {mbAbort}, 0); });
}

void TVelmicSpell::SyncDictionaries() {
    if (!Configuration) return;
    std::vector<TTaken<TUserDictionary>> users;
    TUserDictionary* add = nullptr;
    try {
        TUserDictionary* last = nullptr;
        const auto& entries = Configuration->Users;
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i]->Active) {
                TTaken<TUserDictionary> t;
                t.Dictionary = TakeByFileName(UserDictionaries, entries[i]->FileName);
                t.FromOld = t.Dictionary != nullptr;
                if (!t.Dictionary) {
                    t.Dictionary = std::make_unique<TUserDictionary>(entries[i]->FileName);
                    if (DictionariesOpen) t.Dictionary->Load();
                }
                last = t.Dictionary.get();
                users.push_back(std::move(t));
            }
            if (static_cast<Integer>(i) == Configuration->UserIndex) add = last;
        }
    } catch (...) {
        GiveBack(users, UserDictionaries);
        throw;
    }

    // The user set is committed before the dictionaries that left it are written. One whose write is refused
    // stays in the set with its unsaved words, so nothing is lost and the next synchronisation tries again;
    // the first such error is raised once the whole set has followed.
    std::vector<std::unique_ptr<TUserDictionary>> leaving = std::move(UserDictionaries);
    UserDictionaries.clear();
    for (auto& t : users) UserDictionaries.push_back(std::move(t.Dictionary));
    AddDictionary = add;
    std::exception_ptr error;
    for (auto& d : leaving) {
        try {
            d->Close();
            d.reset();
        } catch (...) {
            if (!error) error = std::current_exception();
            UserDictionaries.push_back(std::move(d));
        }
    }

    std::vector<TTaken<TDictionary>> mains;
    try {
        for (const auto& entry : Configuration->Mains) {
            if (!entry->Active) continue;
            TTaken<TDictionary> t;
            t.Dictionary = TakeByFileName(MainDictionaries, entry->FileName);
            t.FromOld = t.Dictionary != nullptr;
            if (!t.Dictionary) {
                t.Dictionary = std::make_unique<TDictionary>(entry->FileName);
                if (DictionariesOpen && !t.Dictionary->Open()) ReportMissingDictionary(*t.Dictionary);
            }
            mains.push_back(std::move(t));
        }
    } catch (...) {
        GiveBack(mains, MainDictionaries);
        RebuildLookups();
        throw;
    }
    MainDictionaries.clear();
    for (auto& t : mains) {
        t.Dictionary->MaxSuggestions = FMaxSuggestions;
        MainDictionaries.push_back(std::move(t.Dictionary));
    }
    RebuildLookups();
    if (error) std::rethrow_exception(error);
}

void TVelmicSpell::RebuildLookups() {
    AutoCorrectLookup.Clear();
    AutoReplace.Clear();
    AcceptedWords.Clear();
    for (const auto& d : UserDictionaries) {
        const Integer pairs = std::min(d->AutoCorrectFrom.Count(), d->AutoCorrectTo.Count());
        for (Integer j = 0; j < pairs; ++j) {
            AutoReplace.AddLookup(d->AutoCorrectFrom[j], d->AutoCorrectTo[j]);
            AutoCorrectLookup.AddLookup(d->AutoCorrectFrom[j], d->AutoCorrectTo[j]);
        }
        for (Integer j = 0; j < d->Words.Count(); ++j) AcceptedWords.Add(d->Words[j]);
    }
    const Integer changes = std::min(ChangeAllFrom.Count(), ChangeAllTo.Count());
    for (Integer j = 0; j < changes; ++j) AutoReplace.AddLookup(ChangeAllFrom[j], ChangeAllTo[j]);
    for (Integer j = 0; j < IgnoreAllList.Count(); ++j) AcceptedWords.Add(IgnoreAllList[j]);
}

void TVelmicSpell::OpenDictionaries() {
    // The question, Setup and the reports let messages run, in which the component may be freed.
    const TLifeToken token(*this);
    if (DictionariesOpen || Designing() || FAsking) return;
    // Making the configuration of an always-active component already opened the set, or asked why it could
    // not; the answer stands.
    const bool made = !Configuration;
    EnsureConfiguration();
    if (DictionariesOpen || (made && FAlwaysActive)) return;
    if (MainDictionaries.empty()) {
        FAsking = true;
        Integer answer = mrNo;
        try {
            const string text = ExpandLineBreaks(GetString(60));
            Outcall(ocModal, [&] { answer = MessageDlg(text, mtInformation, {mbYes, mbNo}, 0); });
        } catch (...) {
            if (!token.Gone()) FAsking = false;
            throw;
        }
        if (token.Gone()) return;
        FAsking = false;
        if (answer == mrYes) {
            Setup();
            if (!token.Gone()) OpenDictionaries();
        }
        return;
    }
    DictionariesOpen = true;
    try {
        for (auto& d : MainDictionaries)
            if (!d->Open()) {
                ReportMissingDictionary(*d);
                if (token.Gone()) return;
            }
        for (auto& d : UserDictionaries) d->Load();
        RebuildLookups();
    } catch (...) {
        // The set is not open, so nothing in it may answer: the main dictionaries opened before the failure
        // are released, as CloseDictionaries would release them.
        if (token.Gone()) throw;
        DictionariesOpen = false;
        for (auto& d : MainDictionaries) d->Close();
        throw;
    }
}

void TVelmicSpell::CloseDictionaries() {
    if (!DictionariesOpen || Designing() || FAlwaysActive || (Checking && Parser)) return;
    DictionariesOpen = false;
    for (auto& d : MainDictionaries) d->Close();
    for (auto& d : UserDictionaries) d->Close();
}

void TVelmicSpell::SetDictionariesOpen(bool Value) {
    if (Value)
        OpenDictionaries();
    else
        CloseDictionaries();
}

void TVelmicSpell::ResetIgnoreAndChangeAll() {
    IgnoreAllList.Clear();
    ChangeAllFrom.Clear();
    ChangeAllTo.Clear();
    RebuildLookups();
}

void TVelmicSpell::ParseAffixes() {
    SuffixList.Clear();
    PrefixList.Clear();
    SplitAffixes(IgnoreSuffix, SuffixList);
    SplitAffixes(IgnorePrefix, PrefixList);
}

string TVelmicSpell::StripAffixes(const string& Word) const {
    string w = Word;
    for (Integer i = 0; i < PrefixList.Count() && !w.empty();) {
        const string p = PrefixList[i];
        if (w.compare(0, p.size(), p) == 0) {
            w.erase(0, p.size());
            i = 0;
        } else {
            ++i;
        }
    }
    for (Integer i = 0; i < SuffixList.Count() && !w.empty();) {
        const string s = SuffixList[i];
        const size_t p = w.find(s);
        if (p != string::npos && p + s.size() == w.size()) {
            w.erase(p);
            i = 0;
        } else {
            ++i;
        }
    }
    return w;
}

bool TVelmicSpell::IsKnownWord(const string& Word) {
    for (const auto& d : MainDictionaries)
        if (d->Contains(Word)) return true;
    return AcceptedWords.Find(Word);
}

string TVelmicSpell::GetAutoReplacement(const string& Word) {
    return AutoReplace.Find(Word) ? AutoReplace.FoundReplacement() : string();
}

string TVelmicSpell::GetLowerCase(const string& Word) {
    if (!OnGetLowerCase) return AnsiLowerCase(Word);
    string result = Word;
    Outcall(ocHandler, [&] { OnGetLowerCase(this, result, Word); });
    return result;
}

string TVelmicSpell::GetUpperCase(const string& Word) {
    if (!OnGetUpperCase) return AnsiUpperCase(Word);
    string result = Word;
    Outcall(ocHandler, [&] { OnGetUpperCase(this, result, Word); });
    return result;
}

bool TVelmicSpell::IsNumber(const string& Word) {
    for (char c : Word)
        if (c < '0' || c > '9') return false;
    return true;
}

bool TVelmicSpell::HasDigit(const string& Word) {
    for (char c : Word)
        if (c >= '0' && c <= '9') return true;
    return false;
}

void TVelmicSpell::CheckWord(const string& Word, bool& OK) {
    OK = false;
    // The case handlers may free the component: the answer then stays not OK.
    Entry([&] { TestWord(Word, OK); });
}

void TVelmicSpell::TestWord(const string& Word, bool& OK) {
    if (!Configuration) return;
    // A form equal to one tested already is not looked up again: the answer would be the same.
    if (IsKnownWord(Word)) {
        OK = true;
        return;
    }
    const string lower = GetLowerCase(Word);
    if (lower != Word && IsKnownWord(lower)) {
        OK = true;
        return;
    }
    const string stripped = StripAffixes(Word);
    if (stripped != Word) {
        const string strippedLower = GetLowerCase(stripped);
        if (IsKnownWord(stripped) || (strippedLower != stripped && IsKnownWord(strippedLower))) {
            OK = true;
            return;
        }
    }
    if (IsNumber(Word)) {
        OK = true;
        return;
    }
    const TSpellOptions options = Configuration->Options;
    if (options.Contains(soUpcase) && GetUpperCase(Word) == Word) {
        OK = true;
        return;
    }
    OK = options.Contains(soNumbers) && HasDigit(Word);
}

bool TVelmicSpell::FindAutoCorrect(const string& Word, string& Replacement) {
    if (!Configuration || !AutoCorrectLookup.Find(Word)) return false;
    Replacement = AutoCorrectLookup.FoundReplacement();
    return true;
}

void TVelmicSpell::AddIgnoreAll(const string& Word) {
    IgnoreAllList.Add(Word);
    AcceptedWords.Add(Word);
}

void TVelmicSpell::AddToUserDictionary(const string& Word) {
    if (!AddDictionary) return;
    AddDictionary->AddWord(Word);
    AcceptedWords.Add(Word);
}

void TVelmicSpell::AddAutoCorrect(const string& Word, const string& Replacement) {
    if (!AddDictionary) return;
    AddDictionary->AddAutoCorrect(Word, Replacement);
    AutoReplace.AddLookup(Word, Replacement);
    AutoCorrectLookup.AddLookup(Word, Replacement);
}

void TVelmicSpell::AddChangeAll(const string& Word, const string& Replacement) {
    ChangeAllFrom.Add(Word);
    ChangeAllTo.Add(Replacement);
    AutoReplace.AddLookup(Word, Replacement);
}

namespace {

// The last entry spelled exactly as Word; -1 when none.
Integer LastExactIndex(const TStringList& List, const string& Word) {
    for (Integer i = List.Count() - 1; i >= 0; --i)
        if (List[i] == Word) return i;
    return -1;
}

// Takes every entry spelled exactly as Word out of the lookup and puts back all but the last one for which
// Drop holds, in their order, so that the first addition still decides and nothing else is touched. The
// lookups' own Delete would take an entry of another case when no exact one is left.
template <class Lookup, class Entry, class ReadEntry, class Drop, class PutBack>
void DropLastExact(Lookup& Trie, const string& Word, ReadEntry Read, Drop ShouldDrop, PutBack Add) {
    std::vector<Entry> exact;
    for (Integer i = 0; i < Trie.Words->Count(); ++i)
        if (Trie.Words->GetRef(i) == Word) exact.push_back(Read(i));
    for (size_t k = 0; k < exact.size(); ++k) Trie.Delete(Word);
    for (size_t k = exact.size(); k-- > 0;)
        if (ShouldDrop(exact[k])) {
            exact.erase(exact.begin() + static_cast<std::ptrdiff_t>(k));
            break;
        }
    for (const Entry& e : exact) Add(e);
}

} // namespace

bool TVelmicSpell::RemoveIgnoreAll(const string& Word) {
    const Integer i = LastExactIndex(IgnoreAllList, Word);
    if (i < 0) return false;
    IgnoreAllList.Delete(i);
    DropLastExact<TTrieStringList, string>(
        AcceptedWords, Word, [&](Integer) { return Word; }, [](const string&) { return true; },
        [&](const string& w) { AcceptedWords.Add(w); });
    return true;
}

bool TVelmicSpell::RemoveChangeAll(const string& Word) {
    const Integer i = LastExactIndex(ChangeAllFrom, Word);
    if (i < 0) return false;
    const string replacement = ChangeAllTo[i];
    ChangeAllFrom.Delete(i);
    ChangeAllTo.Delete(i);
    DropLastExact<TTrieLookupList, string>(
        AutoReplace, Word, [&](Integer k) { return AutoReplace.Replacements->Get(k); },
        [&](const string& r) { return r == replacement; },
        [&](const string& r) { AutoReplace.AddLookup(Word, r); });
    return true;
}
