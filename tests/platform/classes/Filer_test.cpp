/*
 * Tests the binary form stream: the tagged encoding of single values written by TWriter and read
 * by TReader, whole components written with WriteComponent and read back into an existing root,
 * and conversion between the binary and text forms. Expected bytes are built by hand: Bytes turns
 * integers into characters, and Short puts a one-byte length before a string. The form tests load
 * TestForm.txt, convert it to binary, and check the values set, the resolved references, and the
 * order of Loaded calls in the shared log, which the fixture clears first.
 */
#include "TestClasses.h"
#include "platform/classes/FormText.h"

#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sstream>

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Each int is cast to char, so values 0 to 255 become single bytes; for example, 0xFF gives byte
// 255.
string Bytes(std::initializer_list<int> bytes) {
    string s;
    for (int b : bytes) s += static_cast<char>(b);
    return s;
}

// The length is one byte, so this only suits strings of up to 255 characters; every caller here
// passes a short name.
string Short(const string& s) {
    return static_cast<char>(s.size()) + s;
}

// The file is opened in binary mode so its bytes reach the converter untranslated.
string LoadTestForm() {
    std::ifstream in(VL_TEST_DATA_DIR "/TestForm.txt", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

string Write(TComponent& Root) {
    TStringStream out;
    WriteComponent(out, Root);
    return out.DataString();
}

void Read(const string& Binary, TComponent& Root) {
    TStringStream in(Binary);
    ReadComponentFromStream(in, Root);
}

// Each integer takes the shortest tag whose signed range holds it: tag 2 with one byte for -128 to
// 127, tag 3 with two little-endian bytes for -32768 to 32767, and tag 4 with four bytes
// otherwise. For example, 100000 is 0x000186A0, written low byte first as A0 86 01 00 after tag 4.
TEST(FilerValues, IntegersTakeTheSmallestTagAndReadBack) {
    struct Case {
        Integer Value;
        string Encoded;
    };
    const Case cases[] = {
        {0, Bytes({2, 0})},
        {127, Bytes({2, 0x7F})},
        {-128, Bytes({2, 0x80})},
        {128, Bytes({3, 0x80, 0})},
        {-129, Bytes({3, 0x7F, 0xFF})},
        {32767, Bytes({3, 0xFF, 0x7F})},
        {-32768, Bytes({3, 0x00, 0x80})},
        {32768, Bytes({4, 0x00, 0x80, 0, 0})},
        {100000, Bytes({4, 0xA0, 0x86, 0x01, 0})},
        {INT32_MIN, Bytes({4, 0, 0, 0, 0x80})},
        {INT32_MAX, Bytes({4, 0xFF, 0xFF, 0xFF, 0x7F})},
    };
    for (const Case& c : cases) {
        TStringStream out;
        TWriter(out).WriteInteger(c.Value);
        EXPECT_EQ(out.DataString(), c.Encoded) << c.Value;
        TStringStream in(c.Encoded);
        EXPECT_EQ(TReader(in).ReadInteger(), c.Value);
    }
}

// A list opens with tag 1 and closes with 0. Strings of up to 255 characters use tag 6 and a
// one-byte length; longer strings use tag 12 and a four-byte length (256 is 00 01 00 00).
// Identifiers use tag 7, except True, False and nil, which get the single tags 9, 8 and 13. A set
// is tag 11, its member names, then 0. Binary data is tag 10 with a four-byte length.
TEST(FilerValues, StringsListsAndOtherTags) {
    TStringStream out;
    TWriter w(out);
    w.WriteListBegin();
    w.WriteString("ab");
    w.WriteString(string(255, 'x'));
    w.WriteString(string(256, 'y'));
    w.WriteListEnd();
    w.WriteIdent("alTop");
    w.WriteIdent("True");
    w.WriteBoolean(false);
    w.WriteIdent("nil");
    w.WriteSet(0b101, FeatureIdents);
    w.WriteBinary(Bytes({0, 0xFF}));
    const string expected = Bytes({1, 6, 2}) + "ab" + Bytes({6, 255}) + string(255, 'x') +
                            Bytes({12, 0, 1, 0, 0}) + string(256, 'y') + Bytes({0, 7}) + Short("alTop") +
                            Bytes({9, 8, 13, 11}) + Short("ftRed") + Short("ftBlue") +
                            Bytes({0, 10, 2, 0, 0, 0, 0, 0xFF});
    EXPECT_EQ(out.DataString(), expected);

    TStringStream in(expected);
    TReader r(in);
    r.ReadListBegin();
    std::vector<string> items;
    while (!r.EndOfList()) items.push_back(r.ReadString());
    r.ReadListEnd();
    EXPECT_THAT(items, ElementsAre("ab", string(255, 'x'), string(256, 'y')));
    EXPECT_EQ(r.ReadIdent(), "alTop");
    // The True tag written as an identifier reads back as a boolean, so identifiers and booleans
    // share those tags.
    EXPECT_TRUE(r.ReadBoolean());
    EXPECT_FALSE(r.ReadBoolean());
    EXPECT_EQ(r.ReadIdent(), "nil");
    EXPECT_EQ(r.ReadSet(FeatureIdents), 0b101u);
    EXPECT_EQ(r.ReadBinary(), Bytes({0, 0xFF}));
    // Reading past the last value throws instead of returning a default.
    EXPECT_THROW(r.ReadValue(), EFilerError); // nothing left
}

// Each case gives damaged data to one reader call and expects an EFilerError containing the text.
// A wrong tag reports its offset, and a short read reports the end of data. A declared length
// larger than what remains runs past the end, however large it is. An unknown set member is named,
// 300 nested list openings go past the nesting limit, and a header other than the signature is not
// a form.
TEST(FilerValues, WrongOrDamagedValuesFailWithTheOffset) {
    struct Case {
        string Data;
        std::function<void(TReader&)> Read;
        const char* Message;
    };
    const Case cases[] = {
        {Bytes({6, 1}) + "a", [](TReader& r) { r.ReadInteger(); }, "offset 0: unexpected value tag 6"},
        {Bytes({3, 1}), [](TReader& r) { r.ReadInteger(); }, "unexpected end of data"},
        {Bytes({6, 5}) + "abc", [](TReader& r) { r.ReadString(); }, "unexpected end of data"},
        {Bytes({12, 0xFF, 0xFF, 0xFF, 0x7F}), [](TReader& r) { r.ReadString(); }, "runs past the end"},
        {Bytes({10, 0xFF, 0xFF, 0xFF, 0xFF}), [](TReader& r) { r.ReadBinary(); }, "runs past the end"},
        {Bytes({11}) + Short("ftPink") + Bytes({0}), [](TReader& r) { r.ReadSet(FeatureIdents); }, "ftPink"},
        {Bytes({1, 2, 1}), [](TReader& r) { r.SkipValue(); }, "unexpected end of data"},
        {Bytes({99}), [](TReader& r) { r.SkipValue(); }, "unexpected value tag 99"},
        {string(300, '\x01'), [](TReader& r) { r.SkipValue(); }, "nested too deeply"},
        {"TPF0", [](TReader& r) { r.ReadSignature(); }, "not a form"},
    };
    for (const Case& c : cases) {
        TStringStream in(c.Data);
        TReader r(in);
        EXPECT_THAT([&] { c.Read(r); }, ::testing::ThrowsMessage<EFilerError>(HasSubstr(c.Message)))
            << c.Message;
    }
}

// Shows the exact layout of one component: the signature VLF0, the class name, the component name,
// then each property as a short name and a value, ending with two zero bytes. The speller's
// languages are written as dotted defined properties: a count, then a list of three strings, the
// third written by the speller itself. LanguageIndex is written even at 0.
TEST(FilerForms, ExactBytesOfAComponentWithDefinedProperties) {
    TSpeller s(nullptr);
    s.SetName("S");
    s.Languages()->Modules = {{"E", "x"}};
    const string expected = "VLF0" + Short("TSpeller") + Short("S") +                  //
                            Short("Languages.LangCount") + Bytes({2, 1}) +             //
                            Short("Languages.Lang") + Bytes({1, 6, 1}) + "E" +         //
                            Bytes({6, 1}) + "x" + Bytes({6, 3}) + "@@@" + Bytes({0}) + //
                            Short("LanguageIndex") + Bytes({2, 0}) +                   //
                            Bytes({0, 0});
    EXPECT_EQ(Write(s), expected);
    EXPECT_EQ(ObjectBinaryToText(expected), "object S: TSpeller\n"
                                            "  Languages.LangCount = 1\n"
                                            "  Languages.Lang = ( 'E' 'x' '@@@' )\n"
                                            "  LanguageIndex = 0\n"
                                            "end\n");
}

// A fresh widget writes only Caption and Extra. The other properties appear once they differ from
// their defaults, as Tag -1 and a non-empty Items list do here. The text form doubles a quote
// inside a string and shows colour 255 as clRed.
TEST(FilerForms, PropertiesHoldingTheirDefaultsAreNotWritten) {
    TFancyWidget w(nullptr);
    w.SetName("W");
    EXPECT_EQ(ObjectBinaryToText(Write(w)), "object W: TFancyWidget\n  Caption = ''\n  Extra = 0\nend\n");
    w.Width = 5;
    w.Color = 255;
    w.Enabled = false;
    w.Shape = shTriangle;
    w.Features = {ftGreen};
    w.Tag = -1;
    w.Items()->Add("it's");
    EXPECT_EQ(ObjectBinaryToText(Write(w)), "object W: TFancyWidget\n"
                                            "  Tag = -1\n"
                                            "  Width = 5\n"
                                            "  Color = clRed\n"
                                            "  Caption = ''\n"
                                            "  Enabled = False\n"
                                            "  Shape = shTriangle\n"
                                            "  Features = [ftGreen]\n"
                                            "  Items.Strings = ( 'it''s' )\n"
                                            "  Extra = 0\n"
                                            "end\n");
}

class FormReading : public ::testing::Test {
protected:
    void SetUp() override { TestLog().clear(); }
};

// Loading the sample form checks every property kind at once. Label1 is declared inside OkButton,
// and OkButton's Buddy names Label1 before it has been read. The log shows Loaded running for the
// form and then each component in order, with OkButton already seeing its buddy, and no component
// is left in a loading state.
TEST_F(FormReading, ReadsEveryKindOfPropertyBindsEventsAndFixesReferencesBeforeLoaded) {
    TTestForm form(nullptr);
    Read(ObjectTextToBinary(LoadTestForm()), form);

    EXPECT_EQ(form.Name(), "TestForm");
    EXPECT_EQ(form.Tag, 7);
    EXPECT_EQ(form.Caption(), "Test form");
    ASSERT_EQ(form.ComponentCount(), 3);
    TWidget* ok = form.OkButton;
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(form.Components(0), ok);
    EXPECT_EQ(ok->Width, 75);
    EXPECT_EQ(ok->Color, 255);
    EXPECT_EQ(ok->Caption(), "O'K\r\nx");
    EXPECT_FALSE(ok->Enabled);
    EXPECT_EQ(ok->Shape, shSquare);
    EXPECT_EQ(ok->Features, (TFeatures{ftRed, ftBlue}));
    EXPECT_EQ(ok->Items()->Text(), "one\r\ntwo\r\n");
    EXPECT_EQ(ok->ParentWidget, &form);

    auto* label = dynamic_cast<TFancyWidget*>(form.FindComponent("Label1"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Owner(), &form); // owned by the root, nested under its parent
    EXPECT_EQ(label->ParentWidget, ok);
    EXPECT_EQ(label->Extra, 100000);
    EXPECT_EQ(ok->Buddy(), label); // a forward reference

    ASSERT_NE(form.Speller1, nullptr);
    EXPECT_EQ(form.Speller1->Languages()->Modules.size(), 2u);
    EXPECT_EQ(form.Speller1->Languages()->Modules[1], (std::vector<string>{"German", "c"}));
    EXPECT_EQ(form.Speller1->LanguageIndex(), 1);

    ASSERT_TRUE(ok->OnClick);
    ok->OnClick(ok);
    EXPECT_EQ(form.Clicks, 1);
    EXPECT_EQ(form.LastSender, ok);

    EXPECT_THAT(TestLog(), ElementsAre("loaded TestForm", "loaded OkButton buddy=Label1", "loaded Label1"));
    for (Integer i = 0; i < form.ComponentCount(); ++i)
        EXPECT_TRUE(form.Components(i)->ComponentState().Empty());
    EXPECT_TRUE(form.ComponentState().Empty());
}

// Text to binary to text returns the file exactly. A form read from the binary writes the same
// bytes again, so reading keeps everything that writing puts out.
TEST_F(FormReading, RoundTripsThroughTextAndBinaryUnchanged) {
    const string text = LoadTestForm();
    const string binary = ObjectTextToBinary(text);
    EXPECT_EQ(ObjectBinaryToText(binary), text);
    EXPECT_EQ(ObjectTextToBinary(ObjectBinaryToText(binary)), binary);

    TTestForm form(nullptr);
    Read(binary, form);
    EXPECT_EQ(Write(form), binary);

    // A component created by name, with its owner.
    TWidget owner(nullptr);
    TStringStream in(binary);
    TComponent* made = ReadComponentCreating(in, &owner);
    EXPECT_EQ(made->Owner(), &owner);
    EXPECT_EQ(made->ClassName(), "TTestForm");
    EXPECT_EQ(Write(*made), binary);
}

// The second stream names an existing OkButton, so that component is reused and only Width
// changes; nothing is added or replaced, and the count stays 3.
TEST_F(FormReading, ASecondReadUpdatesComponentsThatExistAlready) {
    TTestForm form(nullptr);
    Read(ObjectTextToBinary(LoadTestForm()), form);
    TWidget* ok = form.OkButton;
    Read(
        ObjectTextToBinary("object TestForm: TTestForm\n object OkButton: TWidget\n  Width = 9\n end\nend\n"),
        form);
    EXPECT_EQ(form.OkButton, ok);
    EXPECT_EQ(ok->Width, 9);
    EXPECT_EQ(form.ComponentCount(), 3);
}

// Each body goes into an otherwise valid form ahead of OkButton. Each must throw an EFilerError
// naming the problem, with the property path for property errors. The form must be left with no
// components, OkButton null, an empty state, and no Loaded call logged.
TEST_F(FormReading, BadFormsFailClearlyAndLeaveNothingHalfMade) {
    struct Case {
        const char* Body; // inside "object TestForm: TTestForm ... end"
        const char* Message;
    };
    const Case cases[] = {
        {"object X: TNothing\nend", "class TNothing not found"},
        {"object X: TAbstractThing\nend", "class TAbstractThing cannot be created"},
        {"Nothing = 1", "property Nothing does not exist in TTestForm"},
        {"Width = 'abc'", "(property Width of TestForm): unexpected value tag 6"},
        {"Shape = shHexagon", "'shHexagon' is not a valid value"},
        {"Features = [ftPink]", "unknown set member 'ftPink'"},
        {"object A: TWidget\n Buddy = Ghost\nend",
         "(property Buddy of TestForm.A): component Ghost not found"},
        {"object A: TWidget\n Buddy = S\nend object S: TSpeller end",
         "component S is a TSpeller, not a TWidget"},
        {"OnClick = Nothing", "method Nothing not found in TTestForm"},
        {"OnClick = CloseQuery", "does not match event OnClick"},
        {"object S: TSpeller\n LanguageIndex = 5\nend", "List index out of bounds (5)"},
        {"object OkButton: TSpeller\nend", "field OkButton of TTestForm is a TWidget, not a TSpeller"},
        {"object A: TWidget end object a: TWidget end", "the form holds two components named a"},
        {"object S: TSpeller\n Languages.Nothing = 1\nend", "property Nothing does not exist in TTable"},
        {"object S: TSpeller\n LanguageIndex.X = 1\nend", "does not exist or holds no object"},
        {"object S: TSpeller\n Languages.Lang = ( 'a' )\nend",
         "(property Languages.Lang of TestForm.S): unexpected value tag 6"},
    };
    for (const Case& c : cases) {
        TestLog().clear();
        TTestForm form(nullptr);
        string text =
            string("object TestForm: TTestForm\n") + c.Body + "\nobject OkButton: TWidget end\nend\n";
        try {
            Read(ObjectTextToBinary(text), form);
            ADD_FAILURE() << "no error for " << c.Body;
        } catch (const EFilerError& e) {
            EXPECT_THAT(e.Message(), HasSubstr(c.Message)) << c.Body;
        }
        EXPECT_EQ(form.ComponentCount(), 0) << c.Body;
        EXPECT_EQ(form.OkButton, nullptr);
        EXPECT_TRUE(form.ComponentState().Empty());
        EXPECT_THAT(TestLog(), Not(Contains(HasSubstr("loaded")))) << c.Body;
    }
}

// Every prefix of a valid stream ends too early and must throw EFilerError with no component left
// behind. Then each byte in turn is changed by 1, 0x80 and 0xFF. Such data may still parse, but if
// it throws, the form must be empty; the text conversion must either succeed or throw.
TEST_F(FormReading, EveryTruncationAndEveryDamagedByteFailsCleanly) {
    const string binary = ObjectTextToBinary(LoadTestForm());
    for (size_t n = 0; n < binary.size(); ++n) {
        TTestForm form(nullptr);
        EXPECT_THROW(Read(binary.substr(0, n), form), EFilerError) << n;
        EXPECT_EQ(form.ComponentCount(), 0);
    }
    for (size_t i = 0; i < binary.size(); ++i)
        for (int delta : {1, 0x80, 0xFF}) {
            string damaged = binary;
            // Adding 0xFF and wrapping to a byte is the same as subtracting 1.
            damaged[i] = static_cast<char>(static_cast<unsigned char>(damaged[i]) + delta);
            TTestForm form(nullptr);
            try {
                Read(damaged, form);
            } catch (const Exception&) {
                EXPECT_EQ(form.ComponentCount(), 0);
            }
            try {
                ObjectBinaryToText(damaged);
            } catch (const Exception&) {
            }
        }
}

// The form's Loaded logs and then throws. The components still run their Loaded, the exception
// still reaches the caller, the components stay, and OkButton's state is cleared.
TEST_F(FormReading, LoadedRunsForEveryComponentEvenWhenOneFails) {
    struct TFailing : TTestForm {
        using TTestForm::TTestForm;
        void Loaded() override {
            TTestForm::Loaded();
            throw EInvalidOperation("boom");
        }
    };
    TFailing form(nullptr);
    EXPECT_THROW(Read(ObjectTextToBinary(LoadTestForm()), form), EInvalidOperation);
    EXPECT_THAT(TestLog(), ElementsAre("loaded TestForm", "loaded OkButton buddy=Label1", "loaded Label1"));
    EXPECT_EQ(form.ComponentCount(), 3);
    EXPECT_TRUE(form.OkButton->ComponentState().Empty());
}

// A Buddy pointing outside the form's tree is left out when written, while a reference to the form
// itself is written by its name.
TEST_F(FormReading, ReferencesToComponentsOutsideTheFormAreNotWritten) {
    TWidget stranger(nullptr);
    stranger.SetName("Stranger");
    TTestForm form(nullptr);
    form.SetName("F");
    form.SetBuddy(&stranger);
    EXPECT_EQ(ObjectBinaryToText(Write(form)), "object F: TTestForm\n  Caption = ''\nend\n");
    form.SetBuddy(&form);
    EXPECT_EQ(ObjectBinaryToText(Write(form)), "object F: TTestForm\n  Caption = ''\n  Buddy = F\nend\n");
}

} // namespace

namespace {

// The owner already holds a TestForm, so the second form read under it is renamed TestForm_1.
TEST_F(FormReading, ASecondFormUnderTheSameOwnerGetsANumberedName) {
    TWidget app(nullptr);
    const string binary = ObjectTextToBinary("object TestForm: TTestForm\n  Buddy = TestForm\nend\n");
    auto* first = new TTestForm(&app);
    Read(binary, *first);
    auto* second = new TTestForm(&app);
    Read(binary, *second);
    EXPECT_EQ(first->Name(), "TestForm");
    EXPECT_EQ(second->Name(), "TestForm_1");
    EXPECT_EQ(second->Buddy(), second); // the form's own name in its text still means the form
}

} // namespace
