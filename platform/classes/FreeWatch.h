// A link of an object's own to components it does not own: it hears each of them go (the free notification)
// without taking part in any link another component made, and is left by them as it goes itself.
#pragma once

#include "platform/classes/Component.h"

#include <functional>
#include <utility>

class TFreeWatch : public TComponent {
public:
    explicit TFreeWatch(std::function<void(TComponent* Gone)> Removed)
        : TComponent(nullptr), FRemoved(std::move(Removed)) {}

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        if (Operation == opRemove) FRemoved(AComponent);
    }

private:
    std::function<void(TComponent*)> FRemoved;
};
