// Building test forms: a control made and owned by a form, shown on it at the given bounds.
#pragma once

#include "platform/forms/Forms.h"

template <class T> T* PlaceOn(TForm* Form, Integer Left, Integer Top, Integer Width, Integer Height) {
    auto* c = new T(Form);
    c->SetParent(Form);
    c->SetBounds(Left, Top, Width, Height);
    return c;
}
