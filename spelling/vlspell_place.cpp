// Where the spelling dialog stands: its first place in a check, beside the edited control or as the
// application asks, and at every later stop a move off the word.
#include "spelling/vlspell.h"

void TVelmicSpell::PlaceDialog(Integer X, Integer Y, Integer W, Integer H) {
    if (!Dialog) return;
    // Right and bottom after left and top: a dialog larger than the screen keeps its right and bottom edges
    // on the screen.
    if (X < 0) X = 0;
    if (X + W > Screen->Width) X = Screen->Width - W;
    if (Y < 0) Y = 0;
    if (Y + H > Screen->Height) Y = Screen->Height - H;
    Dialog->SetBounds(X, Y, Dialog->Width(), Dialog->Height());
}

bool TVelmicSpell::DialogCoversWord() {
    if (!Dialog || !Parser) return false;
    TRect word;
    Parser->GetWordRect(word);
    const TRect d{Dialog->Left(), Dialog->Top(), Dialog->Left() + Dialog->Width(),
                  Dialog->Top() + Dialog->Height()};
    auto inside = [&](Integer x, Integer y) {
        return d.Left <= x && x < d.Right && d.Top <= y && y < d.Bottom;
    };
    return inside(word.Left, word.Top) || inside(word.Right, word.Top) || inside(word.Left, word.Bottom) ||
           inside(word.Right, word.Bottom);
}

void TVelmicSpell::AvoidSelection() {
    if (!Dialog || !Parser) return;
    TRect word;
    Parser->GetWordRect(word);
    // Left -1: the parser cannot tell; a word at the screen's very left edge is passed over alike.
    if (word.Left <= 0) return;
    Integer x = 0;
    switch (SelectionBehavior) {
    case sbNone:
        return;
    case sbAvoid:
        if (!DialogCoversWord()) return;
        x = word.Left;
        break;
    case sbAvoidUpDown:
        if (!DialogCoversWord()) return;
        x = Dialog->Left();
        break;
    case sbMove:
        x = word.Left;
        break;
    case sbMoveUpDown:
        x = Dialog->Left();
        break;
    }
    const Integer w = Dialog->Width();
    const Integer h = Dialog->Height();
    if (h + word.Bottom < Screen->Height)
        PlaceDialog(x, word.Bottom + 2, w, h);
    else
        PlaceDialog(x, word.Top - h - 2, w, h);
}

void TVelmicSpell::PositionDialog() {
    if (!Dialog || !Parser) return;
    const Integer w = Dialog->Width();
    const Integer h = Dialog->Height();
    auto centre = [&] { Dialog->SetBounds(Screen->Width / 2 - w / 2, Screen->Height / 2 - h / 2, w, h); };
    const TLifeToken token(*this);
    auto underSelection = [&] {
        const TSelBehavior saved = SelectionBehavior;
        SelectionBehavior = sbMove;
        try {
            AvoidSelection();
        } catch (...) {
            if (!token.Gone()) SelectionBehavior = saved;
            throw;
        }
        SelectionBehavior = saved;
    };

    TRect control;
    Parser->GetControlRect(control);
    // A parser that cannot tell where its control is: centred, whatever InitialPosition says.
    const TInitialPos position = control.Left < 0 ? ipScreenCenter : InitialPosition;
    switch (position) {
    case ipScreenCenter:
        centre();
        break;
    case ipUnderSelection:
        underSelection();
        break;
    case ipAvoidControl:
        if (h + control.Bottom < Screen->Height)
            PlaceDialog(control.Left, control.Bottom + 2, w, h);
        else if (w + control.Right < Screen->Width)
            PlaceDialog(control.Right + 2, control.Top, w, h);
        else if (control.Top - h > 0)
            PlaceDialog(control.Left, control.Top - h - 2, w, h);
        else if (control.Left - w > 0)
            PlaceDialog(control.Left - w - 2, control.Top, w, h);
        else {
            // The control leaves no room on any side: beside the word, or centred when its place is unknown.
            TRect word;
            Parser->GetWordRect(word);
            if (word.Left < 0)
                centre();
            else
                underSelection();
        }
        break;
    case ipUserDefined:
        if (OnPositionDialog) {
            TForm* form = Dialog;
            Outcall(ocHandler, [&] { OnPositionDialog(this, form); });
        } else
            centre();
        break;
    case ipIgnore:
        break;
    }
}
