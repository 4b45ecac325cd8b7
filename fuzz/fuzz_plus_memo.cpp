// The plus memo's inline formatting codes: text full of bold, italic and underline codes shown in a plus memo,
// its display lines and caret measured, then walked by the plus-memo parser under random calls.
#include "FuzzFiles.h"
#include "FuzzParser.h"
#include "adapters/pmparser.h"
#include "platform/plusmemo/PlusMemo.h"

namespace {

// Bytes below 8 become formatting codes, so that codes stand next to words, line breaks and each other.
string WithCodes(string Text) {
    static const char Codes[] = {pmBold, pmItalic, pmUnderline};
    for (char& c : Text)
        if (static_cast<Byte>(c) < 8) c = Codes[static_cast<Byte>(c) % 3];
    return Text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    FuzzBytes in(Data, Size);
    const string text = WithCodes(in.Text(255) + in.Text(255));

    TForm form(nullptr);
    auto* memo = PlaceOnForm<TPlusMemo>(form);
    memo->SetText(text);
    for (Integer line = 0; line <= memo->DisplayLineCount(); ++line) memo->DisplayLine(line);
    memo->SetSelStart(in.Int(static_cast<int>(text.size()) + 4) - 2);
    memo->SetSelLength(in.Int(32) - 16);
    memo->CaretPoint();
    TPlusNavigator navigator(memo);
    navigator.SetPos(in.Int(static_cast<int>(text.size()) + 4) - 2);
    navigator.DisplayLine();
    navigator.DisplayCol();

    TPlusMemoParser parser(memo);
    Drive(parser, in);
    return 0;
}
