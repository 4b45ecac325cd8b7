// The listener list: components that want to hear of the spelling dialog's recorded and undone actions and
// of configuration changes.
#include "platform/forms/Menus.h"
#include "spelling/vlspell.h"

#include <algorithm>

void TVelmicSpell::AddListener(TComponent* Component, const TSpellNotifyEvent& Method) {
    if (std::find(Listeners.begin(), Listeners.end(), Component) != Listeners.end()) return;
    Listeners.push_back(Component);
    ListenerMethods.push_back(std::make_unique<TSpellNotifyEvent>(Method));
    // A listener owned elsewhere and freed without RemoveListener is dropped instead of called.
    Watch(Component);
}

void TVelmicSpell::RemoveListener(TComponent* Component) {
    const auto it = std::find(Listeners.begin(), Listeners.end(), Component);
    if (it == Listeners.end()) return;
    ListenerMethods.erase(ListenerMethods.begin() + (it - Listeners.begin()));
    Listeners.erase(it);
    Unwatch(Component);
}

void TVelmicSpell::RemoveAllListeners() {
    while (!Listeners.empty()) RemoveListener(Listeners.front());
}

void TVelmicSpell::NotifyListeners(Integer Code, TUndo* Data) {
    const TLifeToken token(*this);
    Entry([&] {
        // The count is read anew at each step: a listener may remove registrations while it is called.
        for (size_t i = 0; i < ListenerMethods.size(); ++i) {
            // A copy, so that a listener removing itself does not free the handler it is running in.
            const TSpellNotifyEvent method = ListenerMethods[i] ? *ListenerMethods[i] : TSpellNotifyEvent();
            // A listener is told within the check's or the dialog's own work: the check it is told of may end
            // or be lost meanwhile without its telling being cut short.
            if (method) Outcall(ocFinish, [&] { method(this, Code, Data); });
            if (token.Gone()) return;
        }
    });
}

void TVelmicSpell::ParserAction(TParser*, void*, Byte, TUndo* Undo) {
    NotifyListeners(1, Undo);
}

void TVelmicSpell::ParserUndo(TParser*, void*, Byte, TUndo* Undo) {
    NotifyListeners(2, Undo);
}

void TVelmicSpell::Watch(TComponent* AComponent) {
    if (AComponent && WatchLink()) AComponent->FreeNotification(WatchLink());
}

void TVelmicSpell::Removed(TComponent* AComponent) {
    if (AComponent == LivePopup) LivePopup = nullptr;
    RemoveListener(AComponent);
    DialogRemoved(AComponent);
    SourceRemoved(AComponent);
}

void TVelmicSpell::Notification(TComponent* AComponent, TOperation Operation) {
    // The components the component owns (its dialogs), and any on its own form.
    if (Operation == opRemove) Removed(AComponent);
    TComponent::Notification(AComponent, Operation);
}
