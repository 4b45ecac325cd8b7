// Every kind of parser over random text, driven by random calls: walks, replacements, undo records and
// undos, space deletions and insertions, ranges and selections.
#include "FuzzFiles.h"
#include "FuzzParser.h"
#include "platform/forms/Edits.h"
#include "spelling/vlctrl.h"

#include <memory>
#include <vector>

namespace {

// Each control sits on a form local to this call, placed on screen so the parser's rectangles mean
// something.
template <class C> void OnControl(Integer Kind, const string& Text, FuzzBytes& In) {
    TForm form(nullptr);
    auto* control = PlaceOnForm<C>(form);
    control->SetText(Text);
    // The caret start may be one past the text's end, and the selection length runs from 0 to 15.
    control->SetSelStart(In.Int(static_cast<int>(Text.size()) + 2));
    control->SetSelLength(In.Int(16));
    // CreateParserOfKind may give no parser for a kind and control, and then nothing is driven.
    if (auto parser = CreateParserOfKind(Kind, static_cast<TControl*>(control))) Drive(*parser, In);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    FuzzBytes in(Data, Size);
    // Kind 0 parses a raw buffer, 1 a string, 2 to 4 a rich edit, memo and edit, and 5 a memo
    // under parser kind 5.
    const int kind = in.Int(6);
    const string text = in.Text(400);
    switch (kind) {
    case 0: {
        std::vector<char> buffer(text.begin(), text.end());
        // One to 64 zero bytes follow the text, so the buffer parser always sees a terminator,
        // sometimes with a tail of zeros.
        buffer.resize(text.size() + 1 + in.Int(64), '\0');
        TBufferParser parser(buffer.data(), static_cast<Integer>(buffer.size()));
        Drive(parser, in);
        break;
    }
    case 1: {
        string s = text;
        TStringParser parser(s);
        Drive(parser, in);
        break;
    }
    case 2:
        OnControl<TRichEdit>(2, text, in);
        break;
    case 3:
        OnControl<TMemo>(3, text, in);
        break;
    case 4:
        OnControl<TEdit>(4, text, in);
        break;
    default:
        OnControl<TMemo>(5, text, in);
        break;
    }
    return 0;
}
