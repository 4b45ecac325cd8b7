// The spelling dialog's actions, carried out by code.
#include "spelling/vlspell.h"

void TVelmicSpell::DoAction(TObject*, Integer Code) {
    // During background suggestions every button is deferred; only the last one pressed runs afterwards.
    if (Suggesting) {
        PendingAction = Code;
        SuggestAbort = true;
        return;
    }
    if (Code < acSuggest || Code > acCancel) return;
}
