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

std::unique_ptr<TParser> CreateParserOfKind(Integer Kind, TControl* Control) {
    switch (Kind) {
    case 2:
        if (auto* memo = dynamic_cast<TCustomMemo*>(Control))
            return std::make_unique<TCustomRichEditParser>(memo);
        return nullptr;
    case 3:
        if (auto* window = dynamic_cast<TWinControl*>(Control))
            return std::make_unique<TWinAPIEditorSpellParser>(window);
        return nullptr;
    case 4:
        if (auto* edit = dynamic_cast<TCustomEdit*>(Control))
            return std::make_unique<TCustomEditParser>(edit);
        return nullptr;
    case 5:
        if (auto* memo = dynamic_cast<TCustomMemo*>(Control))
            return std::make_unique<TCustomMemoParser>(memo);
        return nullptr;
    default:
        return nullptr;
    }
}

std::unique_ptr<TParser> ParserForControl(TControl* Control) {
    // A rich edit is also a memo, and a memo also an edit: the most special class first.
    if (auto* rich = dynamic_cast<TCustomRichEdit*>(Control))
        return std::make_unique<TCustomRichEditParser>(rich);
    if (auto* memo = dynamic_cast<TCustomMemo*>(Control)) return std::make_unique<TCustomMemoParser>(memo);
    if (auto* edit = dynamic_cast<TCustomEdit*>(Control)) return std::make_unique<TCustomEditParser>(edit);
    return nullptr;
}

void FreeParser(std::unique_ptr<TParser> Parser) {
    Parser.reset();
}
