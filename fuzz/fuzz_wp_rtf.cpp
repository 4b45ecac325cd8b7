// The word processor's RTF subset: any bytes loaded into a word-processor control, saved and loaded again (the
// text must come back the same), every paragraph checked as live spelling checks it, then the text walked by
// the word-processor parser under random calls.
#include "FuzzFiles.h"
#include "FuzzParser.h"
#include "adapters/vlWPT.h"
#include "platform/wptools/WPRichText.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    FuzzBytes in(Data, Size);
    const auto length = static_cast<size_t>(in.Int(8192));
    string rtf;
    while (rtf.size() < length && !in.Empty()) rtf += static_cast<char>(in.Byte());

    TForm form(nullptr);
    auto* editor = PlaceOnForm<TWPRichText>(form);
    editor->SetRtfData(rtf);
    const string text = editor->Text();
    editor->SetRtfData(editor->RtfData());
    if (editor->Text() != text) std::abort(); // what is saved must read back as it was

    editor->OnSpellCheckWord = [&](TObject*, const string&, TSpellCheckResult& Res, TSpellCheckHyphen&) {
        Res = in.Byte() & 1 ? 2 : 0;
    };
    TWPRTFTextPaint& paint = *editor->RtfText();
    for (Integer p = 0; p < paint.ParagraphCount(); ++p) paint.SpellCheckParagraph(p, in.Int(64) - 1);
    editor->OnSpellCheckWord = nullptr;

    editor->SetSelStart(in.Int(static_cast<int>(text.size()) + 2));
    editor->SetSelLength(in.Int(16));
    TWPCustomRtfEditParser parser(editor);
    Drive(parser, in);
    return 0;
}
