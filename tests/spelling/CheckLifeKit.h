// Cases of application code inside a check, told by what the person sees afterwards: the stock spelling
// dialog and its controls by name, what a case leaves, and the one loop that runs a table of cases and
// compares.
#pragma once

#include "platform/backend/Headless.h"
#include "platform/forms/Forms.h"
#include "spelling/vlSDlg32.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace spelltest {

inline constexpr const char* Dialog = "VelmicSpellDialog";

// A control of the stock spelling dialog, as a script path.
inline string In(const char* Control) {
    return string(Dialog) + "." + Control;
}

inline TVelmicSpellDialog* StockDialog() {
    return dynamic_cast<TVelmicSpellDialog*>(Screen->FindForm(Dialog));
}

// What the dialog shows once a stop no longer holds: Start pressable and no action on the word, as after the
// person's typing.
inline void ExpectBackAtStart() {
    TVelmicSpellDialog* d = StockDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->Start->Enabled());
    EXPECT_FALSE(d->Change->Enabled());
    EXPECT_FALSE(d->ChangeAll->Enabled());
    EXPECT_FALSE(d->Ignore->Enabled());
    EXPECT_EQ(d->WordEdit->Text(), "");
}

// What the person sees after a case.
struct TSeen {
    bool SpellGone;
    int Canceled; // the check's events
    int Completed;
    std::vector<string> Stops;
    string Text;     // "" when it went with its control
    size_t Requests; // modal requests shown
};

template <class Fixture> struct TLifeCase {
    const char* Name;
    TSeen Seen;
    std::function<string(Fixture&)> Run; // answers the text
};

// Each case on a fresh application and component (the fixture's Reset and Make), then what the person sees:
// the component gone or idle, the check's events and stops, the text, the message boxes, every scripted step
// taken, and no dialog left.
template <class Fixture> void RunLifeCases(Fixture& F, const std::vector<TLifeCase<Fixture>>& Cases) {
    for (const TLifeCase<Fixture>& c : Cases) {
        SCOPED_TRACE(c.Name);
        F.Reset();
        F.Make();
        string text;
        try {
            text = c.Run(F);
        } catch (const EScriptError& e) {
            ADD_FAILURE() << e.what();
        }
        EXPECT_EQ(F.SpellGone(), c.Seen.SpellGone);
        if (!F.SpellGone()) {
            EXPECT_FALSE(F.Spell->Checking);
            EXPECT_EQ(F.Spell->Parser, nullptr);
        }
        EXPECT_EQ(F.Canceled, c.Seen.Canceled);
        EXPECT_EQ(F.Completed, c.Seen.Completed);
        EXPECT_EQ(F.Stops, c.Seen.Stops);
        EXPECT_EQ(text, c.Seen.Text);
        EXPECT_EQ(Script().Requests.size(), c.Seen.Requests) << "completion messages";
        EXPECT_TRUE(Script().Empty()) << Script().NextStep();
        F.ExpectNoDialogs();
        Script().Clear();
    }
}

} // namespace spelltest
