// The popup menu of live checking: suggestions for one word and the actions an editor that checks as the
// user types offers beside them, recorded here exactly as the spelling dialog records them.
#include "platform/forms/Menus.h"
#include "spelling/vlspell.h"

#include <memory>

namespace {

// Tags of the choosable items; 0 is "nothing chosen".
enum : Integer {
    tagSuggestion = 1,
    tagIgnore = 2,
    tagIgnoreAll = 3,
    tagAdd = 4,
    tagChangeAll = 5,
    tagAutoCorrect = 6,
    tagSpelling = 7,
};

// What LiveMenu answers for each tag (index = tag).
constexpr Byte ResultOfTag[] = {0, 7, 6, 5, 4, 3, 2, 1};

// Sets a value for the lifetime of the guard and puts the old one back on every exit.
class TMaxSuggestionsGuard {
public:
    TMaxSuggestionsGuard(TVelmicSpell& Spell, Integer Value)
        : FSpell(Spell), FToken(Spell), FOld(Spell.MaxSuggestions()) {
        FSpell.SetMaxSuggestions(Value);
    }
    // Unless the component went meanwhile (a case handler freed it).
    ~TMaxSuggestionsGuard() {
        if (!FToken.Gone()) FSpell.SetMaxSuggestions(FOld);
    }
    TMaxSuggestionsGuard(const TMaxSuggestionsGuard&) = delete;
    TMaxSuggestionsGuard& operator=(const TMaxSuggestionsGuard&) = delete;

private:
    TVelmicSpell& FSpell;
    const TVelmicSpell::TLifeToken FToken;
    Integer FOld;
};

void AddSuggestionItems(TMenuItem* Parent, const TStringList& List, Integer Tag, const TNotifyEvent& OnClick) {
    for (Integer i = 0; i < List.Count(); ++i) Parent->Add(NewLiveMenuItem(List[i], true, Tag, OnClick));
}

} // namespace

TMenuItem* NewLiveMenuItem(const string& Caption, bool Enabled, Integer Tag, const TNotifyEvent& OnClick) {
    auto* item = new TMenuItem(nullptr);
    item->SetCaption(Caption);
    item->SetEnabled(Enabled);
    item->Tag = Tag;
    item->OnClick = OnClick;
    return item;
}

TMenuItem* NewLiveMenuSeparator() {
    auto* item = new TMenuItem(nullptr);
    item->SetCaption("-");
    return item;
}

void TVelmicSpell::LiveMenuClick(TObject* Sender) {
    const auto* item = dynamic_cast<TMenuItem*>(Sender);
    if (!item) return;
    LiveChoice = item->Tag;
    LiveChoiceText = item->Caption();
}

void TVelmicSpell::FreeLivePopup() {
    if (!LivePopup) return;
    TPopupMenu* menu = LivePopup;
    LivePopup = nullptr;
    if (WatchLink()) menu->RemoveFreeNotification(WatchLink());
    delete menu;
}

Byte TVelmicSpell::LiveMenu(TComponent* Owner, Byte Flags, Integer X, Integer Y, string& Word, Integer Capacity) {
    Byte result = 0;
    Entry([&] { result = ShowLiveMenu(Owner, Flags, X, Y, Word, Capacity); });
    return result;
}

Byte TVelmicSpell::ShowLiveMenu(TComponent* Owner, Byte Flags, Integer X, Integer Y, string& Word,
                                Integer Capacity) {
    // A component made in code has its configuration made here, as at a check start.
    EnsureConfiguration();
    FreeLivePopup();
    LivePopup = new TPopupMenu(Owner);
    // The owner may be freed while the menu is up; the notification then clears LivePopup.
    Watch(LivePopup);
    const Integer serial = ++FLiveMenuSerial;
    const TLifeToken token(*this);
    try {
        TStringList list;
        list.SetSorted(true);
        {
            TMaxSuggestionsGuard limit(*this, 5);
            const string lower = GetLowerCase(Word);
            if (lower != Word) {
                Suggest(lower, list);
                MatchCaseList(list, Word);
            }
            Suggest(Word, list);
        }
        // The case handlers may have freed the menu's owner, and with it the menu, or run another menu.
        if (!LivePopup || serial != FLiveMenuSerial) return 0;

        const TNotifyEvent click = [this](TObject* Sender) { LiveMenuClick(Sender); };
        TMenuItem* root = LivePopup->Items();
        if (list.Count() == 0)
            root->Add(NewLiveMenuItem("(no suggestions)", false, 0, nullptr));
        else
            AddSuggestionItems(root, list, tagSuggestion, click);
        root->Add(NewLiveMenuSeparator());
        if (Flags & 64) root->Add(NewLiveMenuItem("Ignore", true, tagIgnore, click));
        if (Flags & 32) root->Add(NewLiveMenuItem("Ignore All", true, tagIgnoreAll, click));
        if (Flags & 16) root->Add(NewLiveMenuItem("Add", true, tagAdd, click));
        root->Add(NewLiveMenuSeparator());
        if (list.Count() > 0) {
            if (Flags & 8) {
                TMenuItem* sub = NewLiveMenuItem("Change All", true, 0, nullptr);
                root->Add(sub);
                AddSuggestionItems(sub, list, tagChangeAll, click);
            }
            if (Flags & 4) {
                TMenuItem* sub = NewLiveMenuItem("Auto Correct", true, 0, nullptr);
                root->Add(sub);
                AddSuggestionItems(sub, list, tagAutoCorrect, click);
            }
        }
        if (Flags & 2) {
            if (list.Count() > 0) root->Add(NewLiveMenuSeparator());
            root->Add(NewLiveMenuItem("Spelling...", true, tagSpelling, click));
        }
    } catch (...) {
        // An unfinished menu is of no use to anybody; without an owner nobody else would free it.
        if (!token.Gone()) FreeLivePopup();
        throw;
    }

    LiveChoice = 0;
    LiveChoiceText.clear();
    TPopupMenu* popup = LivePopup;
    Outcall(ocModal, [popup, X, Y] { popup->Popup(X, Y); });
    // The click of the chosen item arrives as a posted command.
    Outcall(ocModal, [] { Application->ProcessMessages(); });
    // Another LiveMenu run from those messages has taken over (and its choice is its own), or the component
    // itself is gone: nothing of this menu is to be recorded.
    if (token.Gone()) return 0;
    if (serial != FLiveMenuSerial) return 0;
    FreeLivePopup();

    const Integer tag = LiveChoice >= 0 && LiveChoice <= tagSpelling ? LiveChoice : 0;
    switch (tag) {
    case tagIgnoreAll: AddIgnoreAll(Word); break;
    case tagAdd: AddToUserDictionary(Word); break;
    case tagChangeAll: AddChangeAll(Word, LiveChoiceText); break;
    case tagAutoCorrect: AddAutoCorrect(Word, LiveChoiceText); break;
    default: break;
    }
    if (tag == tagSuggestion || tag == tagChangeAll || tag == tagAutoCorrect) {
        const size_t limit = static_cast<size_t>(std::max<Integer>(0, std::min<Integer>(255, Capacity)));
        Word = LiveChoiceText.substr(0, limit);
    }
    return ResultOfTag[tag];
}
