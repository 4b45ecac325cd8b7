// TUserDictionary: how a save keeps what another program saved to the same file meanwhile.
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"
#include "spelling/vlspdict.h"

#include <algorithm>
#include <iterator>
#include <map>

namespace {

// The order and equality of Words: without regard to case.
bool WordLess(const string& A, const string& B) {
    return AnsiCompareText(A, B) < 0;
}

// The first pair of each misspelling, without regard to case: the one a lookup finds.
std::map<string, const std::pair<string, string>*>
FirstPairs(const std::vector<std::pair<string, string>>& Pairs) {
    std::map<string, const std::pair<string, string>*> first;
    for (const auto& p : Pairs) first.emplace(AnsiLowerCase(p.first), &p);
    return first;
}

} // namespace

TUserDictionary::TPairs TUserDictionary::Pairs() const {
    TPairs pairs;
    const Integer count = std::min(AutoCorrectFrom.Count(), AutoCorrectTo.Count());
    pairs.reserve(static_cast<size_t>(count));
    for (Integer i = 0; i < count; ++i)
        pairs.emplace_back(AutoCorrectFrom.GetRef(i), AutoCorrectTo.GetRef(i));
    return pairs;
}

void TUserDictionary::RememberKnown(const TIniFile* File) {
    FKnownFile = File ? File->Fingerprint() : string();
    FKnownWords.clear();
    FKnownWords.reserve(static_cast<size_t>(Words.Count()));
    for (Integer i = 0; i < Words.Count(); ++i) FKnownWords.push_back(Words.GetRef(i));
    FKnownPairs = Pairs();
}

void TUserDictionary::MergeWordsInto(std::vector<string>& Theirs) const {
    // Both sorted alike: Words keeps its order, and FKnownWords was copied from it.
    std::vector<string> ours;
    ours.reserve(static_cast<size_t>(Words.Count()));
    for (Integer i = 0; i < Words.Count(); ++i) ours.push_back(Words.GetRef(i));
    std::vector<string> added, removed;
    std::set_difference(ours.begin(), ours.end(), FKnownWords.begin(), FKnownWords.end(),
                        std::back_inserter(added), WordLess);
    std::set_difference(FKnownWords.begin(), FKnownWords.end(), ours.begin(), ours.end(),
                        std::back_inserter(removed), WordLess);

    // The file's words as a load would hold them: sorted, the first of words equal without regard to case.
    std::stable_sort(Theirs.begin(), Theirs.end(), WordLess);
    Theirs.erase(std::unique(Theirs.begin(), Theirs.end(),
                             [](const string& a, const string& b) { return AnsiCompareText(a, b) == 0; }),
                 Theirs.end());
    std::vector<string> kept, merged;
    std::set_difference(Theirs.begin(), Theirs.end(), removed.begin(), removed.end(),
                        std::back_inserter(kept), WordLess);
    // A word the file holds in another case keeps the file's spelling.
    std::set_union(kept.begin(), kept.end(), added.begin(), added.end(), std::back_inserter(merged),
                   WordLess);
    Theirs = std::move(merged);
}

void TUserDictionary::MergePairsInto(TPairs& Theirs) const {
    const TPairs ours = Pairs();
    const auto known = FirstPairs(FKnownPairs);
    const auto mine = FirstPairs(ours);
    const auto sameKey = [](const string& folded) {
        return [folded](const std::pair<string, string>& p) { return AnsiLowerCase(p.first) == folded; };
    };
    // Removed here: gone from the file too, whatever it holds for that misspelling now.
    for (const auto& [key, pair] : known)
        if (!mine.contains(key)) std::erase_if(Theirs, sameKey(key));
    // Added or given another replacement here: the file takes this replacement, on its own first pair of the
    // misspelling (its spelling kept, as AddAutoCorrect keeps it) or on a new pair at the end.
    for (const auto& pair : ours) {
        const string key = AnsiLowerCase(pair.first);
        if (mine.at(key) != &pair) continue;
        const auto before = known.find(key);
        if (before != known.end() && before->second->second == pair.second) continue;
        const auto at = std::find_if(Theirs.begin(), Theirs.end(), sameKey(key));
        if (at != Theirs.end())
            at->second = pair.second;
        else
            Theirs.push_back(pair);
    }
}
