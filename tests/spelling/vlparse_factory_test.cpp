// Making parsers by kind and by control class, and freeing them.
#include "ParserTestKit.h"
#include "platform/forms/StdCtrls.h"

#include <cstring>
#include <gmock/gmock.h>

namespace {

class Factory : public FormTest {
protected:
    TEdit* Edit = Place<TEdit>(10, 10, 200, 24);
    TMemo* Memo = Place<TMemo>(10, 40, 300, 200);
    TRichEdit* Rich = Place<TRichEdit>(10, 250, 300, 200);
    TButton* Button = Place<TButton>(320, 10, 80, 24);
};

template <class T> bool IsExactly(const std::unique_ptr<TParser>& p) {
    return p && typeid(*p) == typeid(T);
}

// Kinds 0 to 5 give the buffer, string, rich-edit, window-API editor, edit and memo parsers, and
// any other kind, such as 6, -1 or 255, gives null.
TEST_F(Factory, KindsMakeTheirParsers) {
    char buffer[32] = "one two";
    string text = "one two";
    EXPECT_TRUE(IsExactly<TBufferParser>(CreateParserOfKind(0, buffer, sizeof buffer)));
    EXPECT_TRUE(IsExactly<TStringParser>(CreateParserOfKind(1, &text)));
    EXPECT_TRUE(IsExactly<TCustomRichEditParser>(CreateParserOfKind(2, Rich)));
    EXPECT_TRUE(IsExactly<TWinAPIEditorSpellParser>(CreateParserOfKind(3, Memo)));
    EXPECT_TRUE(IsExactly<TCustomEditParser>(CreateParserOfKind(4, Edit)));
    EXPECT_TRUE(IsExactly<TCustomMemoParser>(CreateParserOfKind(5, Memo)));
    // The source travels as a void pointer made from a TControl pointer, not from the rich edit
    // itself, and the factory still yields the rich-edit parser.
    EXPECT_TRUE(IsExactly<TCustomRichEditParser>(
        CreateParserOfKind(2, static_cast<void*>(static_cast<TControl*>(Rich)))));
    for (Integer kind : {6, -1, 255}) EXPECT_EQ(CreateParserOfKind(kind, &text), nullptr) << kind;
    // A rich-edit parser over a plain memo works as the memo parser does.
    EXPECT_TRUE(IsExactly<TCustomRichEditParser>(CreateParserOfKind(2, Memo)));
}

// A null source gives null for every kind 0 to 5, as does a control of the wrong class; kind 3
// accepts even a button, so it asks less of its source than kinds 4 and 5 do.
TEST_F(Factory, WrongOrMissingSourcesGiveNone) {
    for (Integer kind = 0; kind <= 5; ++kind)
        EXPECT_EQ(CreateParserOfKind(kind, static_cast<void*>(nullptr)), nullptr) << kind;
    EXPECT_EQ(CreateParserOfKind(5, Edit), nullptr);
    EXPECT_EQ(CreateParserOfKind(4, Button), nullptr);
    EXPECT_EQ(CreateParserOfKind(0, Memo), nullptr);
    EXPECT_EQ(CreateParserOfKind(1, Memo), nullptr);
    EXPECT_TRUE(IsExactly<TWinAPIEditorSpellParser>(CreateParserOfKind(3, Button)));
}

// Made without a capacity, the buffer parser leaves the buffer unchanged when "thee" would replace
// the three-letter "teh", yet takes an equal-length "the"; given sizeof buffer, the longer word
// fits.
TEST_F(Factory, BufferWithoutCapacityMayNotGrow) {
    char buffer[32] = "teh cat";
    auto p = CreateParserOfKind(0, buffer);
    string w;
    p->GetNextWord(w);
    p->ReplaceWord("thee");
    EXPECT_STREQ(buffer, "teh cat");
    p->WordLength = 3;
    p->ReplaceWord("the");
    EXPECT_STREQ(buffer, "the cat");
    auto q = CreateParserOfKind(0, buffer, sizeof buffer);
    q->GetNextWord(w);
    q->ReplaceWord("thee");
    EXPECT_STREQ(buffer, "thee cat");
}

// A rich edit gets the rich-edit parser, not the memo or edit parser, and a button, the form or
// null gets none.
TEST_F(Factory, ParserForControlTakesTheMostSpecialClass) {
    EXPECT_TRUE(IsExactly<TCustomRichEditParser>(ParserForControl(Rich)));
    EXPECT_TRUE(IsExactly<TCustomMemoParser>(ParserForControl(Memo)));
    EXPECT_TRUE(IsExactly<TCustomEditParser>(ParserForControl(Edit)));
    EXPECT_EQ(ParserForControl(Button), nullptr);
    EXPECT_EQ(ParserForControl(Form.get()), nullptr);
    EXPECT_EQ(ParserForControl(nullptr), nullptr);
}

TEST_F(Factory, MadeParsersStartAsTheirClassesSay) {
    Memo->SetText("ab\r\ncd");
    Edit->SetText("ab cd");
    auto memo = ParserForControl(Memo);
    EXPECT_EQ(memo->Source, static_cast<void*>(static_cast<TCustomMemo*>(Memo)));
    EXPECT_EQ(memo->RangeEnd, 6);
    EXPECT_EQ(memo->Line, 0);
    EXPECT_EQ(memo->Position, 0);
    auto edit = ParserForControl(Edit);
    EXPECT_EQ(edit->RangeEnd, 5);
    EXPECT_EQ(edit->Position, 1);
    EXPECT_EQ(edit->Line, 1);
    auto window = CreateParserOfKind(3, Memo);
    EXPECT_EQ(window->RangeEnd, 6);
    EXPECT_EQ(window->Line, 0);
}

// FreeParser accepts null and takes a moved-in parser, one holding an undo record here, leaving
// the caller's pointer null.
TEST_F(Factory, FreeParserTakesNoneOrOne) {
    FreeParser(nullptr);
    string text = "x";
    auto p = CreateParserOfKind(1, &text);
    p->PushUndo();
    FreeParser(std::move(p));
    EXPECT_EQ(p, nullptr);
}

} // namespace
