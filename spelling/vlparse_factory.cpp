// Making parsers by source kind or by control class, and freeing them.
#include "platform/forms/Edits.h"
#include "spelling/vlWinAPI.h"
#include "spelling/vlparse.h"

#include <cstring>

std::unique_ptr<TParser> CreateParserOfKind(Integer Kind, void* Source, Integer Capacity) {
    if (Source == nullptr) return nullptr;
    switch (Kind) {
    case 0: {
        auto* buffer = static_cast<char*>(Source);
        // Without a known capacity the text may shrink or keep its length, never grow.
        const Integer capacity = Capacity >= 0 ? Capacity : static_cast<Integer>(std::strlen(buffer)) + 1;
        return std::make_unique<TBufferParser>(buffer, capacity);
    }
    case 1:
        return std::make_unique<TStringParser>(*static_cast<string*>(Source));
    case 2:
    case 3:
    case 4:
    case 5:
        return CreateParserOfKind(Kind, static_cast<TControl*>(Source));
    default:
        return nullptr;
    }
}

namespace {

// The parser P over Control where the control is a C; none otherwise.
template <class P, class C> std::unique_ptr<TParser> MakeFor(TControl* Control) {
    if (auto* control = dynamic_cast<C*>(Control)) return std::make_unique<P>(control);
    return nullptr;
}

} // namespace

std::unique_ptr<TParser> CreateParserOfKind(Integer Kind, TControl* Control) {
    switch (Kind) {
    case 2:
        return MakeFor<TCustomRichEditParser, TCustomMemo>(Control);
    case 3:
        return MakeFor<TWinAPIEditorSpellParser, TWinControl>(Control);
    case 4:
        return MakeFor<TCustomEditParser, TCustomEdit>(Control);
    case 5:
        return MakeFor<TCustomMemoParser, TCustomMemo>(Control);
    default:
        return nullptr;
    }
}

std::unique_ptr<TParser> ParserForControl(TControl* Control) {
    // A rich edit is also a memo, and a memo also an edit: the most special class first.
    if (dynamic_cast<TCustomRichEdit*>(Control)) return MakeFor<TCustomRichEditParser, TCustomMemo>(Control);
    if (auto parser = MakeFor<TCustomMemoParser, TCustomMemo>(Control)) return parser;
    return MakeFor<TCustomEditParser, TCustomEdit>(Control);
}
void FreeParser(std::unique_ptr<TParser> Parser) {
    Parser.reset();
}
