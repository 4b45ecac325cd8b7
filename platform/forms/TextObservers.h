// Changes of a text told to whoever keeps places in it, as an editor's anchors follow the text: each change
// says where it happened (a zero-based index in the holder's own positions), how many characters went and
// how many came in their place, whoever made it (typing, code, a parser).
#pragma once

#include "platform/rtl/System.h"

#include <algorithm>
#include <vector>

class TTextObserver {
public:
    virtual ~TTextObserver() = default;
    // The text already holds the change when this is called.
    virtual void TextReplaced(Integer Index, Integer Removed, Integer Inserted) = 0;
    // The holder of the text is going away; it tells nothing more, and the observer must not call it again.
    virtual void TextGone() = 0;
};

// The observers of one text. An observer may come or go while the others are told.
class TTextObservers {
public:
    TTextObservers() = default;
    TTextObservers(const TTextObservers&) = delete;
    TTextObservers& operator=(const TTextObservers&) = delete;
    ~TTextObservers() {
        const std::vector<TTextObserver*> gone = std::move(FObservers);
        FObservers.clear();
        for (TTextObserver* o : gone) o->TextGone();
    }

    void Add(TTextObserver* Observer) {
        if (Observer && std::find(FObservers.begin(), FObservers.end(), Observer) == FObservers.end())
            FObservers.push_back(Observer);
    }
    void Remove(TTextObserver* Observer) { std::erase(FObservers, Observer); }
    bool Empty() const { return FObservers.empty(); }

    void Replaced(Integer Index, Integer Removed, Integer Inserted) {
        if (FObservers.empty() || (Removed == 0 && Inserted == 0)) return;
        const std::vector<TTextObserver*> now = FObservers;
        for (TTextObserver* o : now)
            // One that went while the others were told hears no more.
            if (std::find(FObservers.begin(), FObservers.end(), o) != FObservers.end())
                o->TextReplaced(Index, Removed, Inserted);
    }
    // The one change that turns Before into After: what both share at the start and at the end is kept.
    void Replaced(const string& Before, const string& After) {
        if (FObservers.empty()) return;
        const size_t n = std::min(Before.size(), After.size());
        size_t head = 0;
        while (head < n && Before[head] == After[head]) ++head;
        size_t tail = 0;
        while (tail < n - head && Before[Before.size() - 1 - tail] == After[After.size() - 1 - tail]) ++tail;
        Replaced(static_cast<Integer>(head), static_cast<Integer>(Before.size() - head - tail),
                 static_cast<Integer>(After.size() - head - tail));
    }

private:
    std::vector<TTextObserver*> FObservers;
};
