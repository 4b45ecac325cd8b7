// Suggestions: the main dictionaries' own, case matching, and the near-miss generator that fills the
// dialog's list after it is shown while the application keeps processing messages.
#include "platform/forms/Forms.h"
#include "spelling/vlspell.h"

#include <algorithm>
#include <cstdint>

void TVelmicSpell::MatchCase(string& Match, const string& Original) {
    const size_t n = Original.size();
    for (size_t i = 0; i < n && i < Match.size(); ++i)
        if (Original[i] >= 'A' && Original[i] <= 'Z' && Match[i] >= 'a' && Match[i] <= 'z') Match[i] -= 32;
    if (n > 0 && Match.size() > n && Match[n - 1] >= 'A' && Match[n - 1] <= 'Z')
        for (size_t i = n; i < Match.size(); ++i)
            if (Match[i] >= 'a' && Match[i] <= 'z') Match[i] -= 32;
}

void TVelmicSpell::MatchCaseList(TStringList& List, const string& Original) {
    List.SetSorted(false);
    for (Integer i = 0; i < List.Count(); ++i) {
        string s = List[i];
        if (GetLowerCase(s) == s) {
            if (OnMatchCase)
                Outcall(ocHandler, [&] { OnMatchCase(this, s, Original); });
            else
                MatchCase(s, Original);
        }
        List.Put(i, s);
    }
    List.SetSorted(true);
}

void TVelmicSpell::Suggest(const string& Word, TStrings& List) {
    // The busy sign's events may let messages run: the dialog, with the list, may go meanwhile.
    const bool dialog = DialogShown && DialogControl;
    if (dialog) {
        Outcall(ocHandler, [this] {
            if (DialogControl) DialogControl->DoSuggestStart(this);
        });
        if (!DialogControl) return;
        if (DialogHourGlass && Dialog) Dialog->SetCursor(crHourGlass);
    }
    const TLifeToken token(*this);
    auto end = [&] {
        if (!dialog || token.Gone()) return;
        Outcall(ocHandler, [this] {
            if (DialogControl) DialogControl->DoSuggestEnd(this);
        });
        if (DialogHourGlass && Dialog) Dialog->SetCursor(crDefault);
    };
    try {
        const bool primaryOnly = Configuration && Configuration->Options.Contains(soPrimaryOnly);
        if (primaryOnly) {
            if (!MainDictionaries.empty()) MainDictionaries.front()->Suggest(Word, List);
        } else {
            for (const auto& d : MainDictionaries) d->Suggest(Word, List);
        }
    } catch (...) {
        try {
            end();
        } catch (...) {
        }
        throw;
    }
    end();
}

string TVelmicSpell::SuggestionAlphabet() const {
    string result;
    bool seen[256] = {};
    for (const auto& d : MainDictionaries)
        for (char c : d->Alphabet) {
            const auto b = static_cast<unsigned char>(c);
            if (seen[b]) continue;
            seen[b] = true;
            result += c;
        }
    return result + GetString(2);
}

namespace {

// Thrown inside the generation to end it at once: the list is full, a dialog action arrived, or the
// component or the check went away while messages were processed.
struct TEndGeneration {};

class TNearMisses {
public:
    TNearMisses(TVelmicSpell& Spell, const string& Word, TStrings& List)
        : FSpell(Spell), FWord(Word), FList(List), FToken(Spell), FAlphabet(Spell.SuggestionAlphabet()),
          FOriginal(Spell.CurrentWord), FMax(Spell.MaxSuggestions()) {}

    void Run(bool Full) {
        // Every candidate is at least two letters shorter than the word, and a split needs both halves known:
        // past both bounds nothing can be found, and a very long word would cost time growing with the
        // square of its length.
        const size_t longest = LongestKnownWord();
        if (longest != SIZE_MAX && FWord.size() > std::max(longest + 2, 2 * longest)) return;
        const Integer n = static_cast<Integer>(FWord.size());
        const Integer a = static_cast<Integer>(FAlphabet.size());
        const Integer h = a / 2;
        if (Full) {
            CaseFlips(n);
            Pump();
            for (Integer i = 0; i + 1 < n; ++i) {
                Abort();
                Try(Swapped(FWord, i, i + 1));
            }
            Pump();
            for (Integer i = 0; i < n; ++i) {
                Abort();
                Try(Without(FWord, i));
            }
            Pump();
            for (Integer i = 0; i < n; ++i) {
                Pump();
                for (Integer j = 0; j < a; ++j) {
                    Abort();
                    Try(Inserted(FWord, i + 1, FAlphabet[j]));
                }
            }
            for (Integer i = 0; i < n; ++i)
                for (Integer j = 0; j < a; ++j) {
                    Abort();
                    Try(Replaced(FWord, i, FAlphabet[j]));
                }
            Pump();
            if (n > 2) {
                for (Integer i = 0; i + 2 < n; ++i) {
                    Abort();
                    Try(Swapped(FWord, i, i + 2));
                }
                Pump();
            }
            if (n > 4) {
                for (Integer i = 0; i < n; ++i) {
                    const string x = Without(FWord, i);
                    for (Integer k = 0; k < n - 1; ++k) {
                        Abort();
                        Try(Without(x, k));
                    }
                }
                Pump();
            }
            if (n > 3)
                for (Integer i = 2; i <= n - 2; ++i) {
                    Abort();
                    const string first = FWord.substr(0, static_cast<size_t>(i));
                    const string second = FWord.substr(static_cast<size_t>(i));
                    if (FSpell.IsKnownWord(first) && FSpell.IsKnownWord(second))
                        Offer(first + " " + second, true);
                }
        }
        // Two edits, the first inserting one of the first half of the alphabet.
        if (n > 2)
            EachFirstInsert(n, h, [&](const string& x) {
                for (Integer k = 0; k <= n; ++k) Try(Without(x, k));
            });
        if (n > 1)
            EachFirstInsert(n, h, [&](const string& x) {
                for (Integer k = 0; k <= n; ++k)
                    for (Integer m = 0; m < h - 1; ++m) Try(Replaced(x, k, FAlphabet[m]));
            });
        if (n > 1)
            EachFirstInsert(n, h, [&](const string& x) {
                for (Integer k = 0; k <= n + 1; ++k) {
                    Pump();
                    for (Integer m = 0; m < h - 1; ++m) {
                        Abort();
                        Try(Inserted(x, k, FAlphabet[m]));
                    }
                }
            });
        if (n > 2)
            for (Integer i = 0; i < n; ++i) {
                const string x = Without(FWord, i);
                for (Integer k = 0; k < n - 1; ++k) {
                    Pump();
                    for (Integer m = 0; m < h; ++m) {
                        Abort();
                        Try(Replaced(x, k, FAlphabet[m]));
                    }
                }
            }
        if (n > 2)
            for (Integer i = 0; i < n; ++i)
                for (Integer j = 0; j < h - 1; ++j) {
                    const string x = Replaced(FWord, i, FAlphabet[j]);
                    for (Integer k = 0; k < n; ++k) {
                        Pump();
                        if (k == i) continue;
                        for (Integer m = 0; m < h - 1; ++m) {
                            Abort();
                            Try(Replaced(x, k, FAlphabet[m]));
                        }
                    }
                }
    }

private:
    // The word with each of the first H letters of the alphabet inserted at each place, a pump and an abort
    // test before each.
    template <class Second> void EachFirstInsert(Integer n, Integer h, Second Then) {
        for (Integer i = 0; i <= n; ++i)
            for (Integer j = 0; j < h; ++j) {
                Pump();
                Abort();
                Then(Inserted(FWord, i, FAlphabet[j]));
            }
    }

    void CaseFlips(Integer n) {
        for (Integer i = 0; i < n; ++i) {
            Abort();
            string c = FWord;
            char& ch = c[static_cast<size_t>(i)];
            if (ch >= 'a' && ch <= 'z')
                ch = static_cast<char>(ch - 32);
            else if (ch >= 'A' && ch <= 'Z')
                ch = static_cast<char>(ch + 32);
            else
                continue;
            if (FSpell.IsKnownWord(c)) Offer(c, false);
        }
    }

    static string Swapped(const string& W, Integer i, Integer k) {
        string c = W;
        std::swap(c[static_cast<size_t>(i)], c[static_cast<size_t>(k)]);
        return c;
    }
    static string Without(const string& W, Integer i) {
        string c = W;
        c.erase(static_cast<size_t>(i), 1);
        return c;
    }
    static string Inserted(const string& W, Integer i, char Letter) {
        string c = W;
        c.insert(c.begin() + i, Letter);
        return c;
    }
    static string Replaced(const string& W, Integer i, char Letter) {
        string c = W;
        c[static_cast<size_t>(i)] = Letter;
        return c;
    }

    // The longest word IsKnownWord can accept; SIZE_MAX when a main dictionary cannot tell.
    size_t LongestKnownWord() const {
        size_t longest = 0;
        for (const auto& d : FSpell.MainDictionaries)
            for (const auto& sub : d->SubDictionaries) longest = std::max(longest, sub->LongestWord());
        const TStringList& accepted = *FSpell.AcceptedWords.Words;
        for (Integer i = 0; i < accepted.Count(); ++i) longest = std::max(longest, accepted.GetRef(i).size());
        return longest;
    }

    void Try(const string& Candidate) {
        if (FSpell.IsKnownWord(Candidate)) Offer(Candidate, true);
    }

    void Offer(string Candidate, bool Match) {
        if (FList.IndexOf(Candidate) >= 0) return;
        if (Match) TVelmicSpell::MatchCase(Candidate, FOriginal);
        FList.Add(Candidate);
        if (FList.Count() > FMax) throw TEndGeneration();
    }

    // The list may be the dialog's, released when the check ends.
    void Abort() {
        if (FToken.Ended() || FSpell.SuggestAbort) throw TEndGeneration();
    }

    void Pump() {
        FSpell.Pump();
        if (FToken.Ended()) throw TEndGeneration();
    }

    TVelmicSpell& FSpell;
    const string FWord;
    TStrings& FList;
    const TVelmicSpell::TLifeToken FToken;
    const string FAlphabet;
    const string FOriginal;
    const Integer FMax;
};

} // namespace

void TVelmicSpell::Pump() {
    Outcall(ocPump, [] { Application->ProcessMessages(); });
}

void TVelmicSpell::GenerateNearMisses(const string& Word, TStrings& List, bool Full) {
    TNearMisses generator(*this, Word, List);
    try {
        generator.Run(Full);
    } catch (const TEndGeneration&) {
    }
}

void TVelmicSpell::BackgroundSuggest(const string& Word, TStrings& List, bool Full) {
    const TLifeToken token(*this);
    SuggestAbort = false;
    Suggesting = true;
    bool captioned = false;
    // Every way out of the run ends it alike; otherwise every dialog button would stay deferred for good.
    auto end = [&] {
        Suggesting = false;
        if (DialogControl) Outcall(ocHandler, [this] { DialogControl->DoBackgroundEnd(this); });
        if (captioned && Dialog) Dialog->SetCaption(GetString(3));
    };
    try {
        const string busy = GetString(21);
        if (!busy.empty() && Dialog) {
            Dialog->SetCaption(GetString(3) + " " + busy);
            captioned = true;
        }
        if (DialogControl) Outcall(ocHandler, [this] { DialogControl->DoBackgroundStart(this); });
        GenerateNearMisses(Word, List, Full);
    } catch (...) {
        if (!token.Gone()) {
            Suggesting = false;
            try {
                end();
            } catch (...) {
            }
        }
        throw;
    }
    if (token.Gone()) return;
    end();
    // An action pressed during the run of a check that has ended meanwhile has nothing left to act on.
    if (!SuggestAbort || token.Ended()) return;
    // The loop that carried out the action leading to this stop carries this one out too, once the run has
    // returned to it; nesting it here would deepen the stack at every stop.
    if (FActionLoop)
        FActionDue = PendingAction;
    else
        DoAction(this, PendingAction);
}
