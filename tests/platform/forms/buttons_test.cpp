// Bitmaps (the file format, embedded bitmap resources) and glyph buttons.
#include "HeadlessFixture.h"
#include "platform/classes/Resources.h"
#include "platform/forms/Bitmaps.h"
#include "platform/forms/Buttons.h"

namespace {

// A 4-bit bitmap file: 32 x 16, olive background, a red pixel at (5, 5) in the left glyph and a grey one at
// (21, 5) in the right glyph, rows stored bottom up.
string GlyphFile() {
    // Bytes per pixel row, rounded up to whole 32-bit words: ((32 * 4 + 31) / 32) * 4 = 16.
    const Integer w = 32, h = 16;
    const Integer stride = ((w * 4 + 31) / 32) * 4;
    string d = "BM";
    // Appends v as four little-endian bytes; u16 below appends two.
    auto u32 = [&d](uint32_t v) {
        for (int i = 0; i < 4; ++i) d += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&d](uint32_t v) {
        d += static_cast<char>(v & 0xFF);
        d += static_cast<char>((v >> 8) & 0xFF);
    };
    // Pixel data starts after the 14-byte file header, the 40-byte info header and 16 palette
    // entries of 4 bytes each: 118.
    const uint32_t offBits = 14 + 40 + 16 * 4;
    // The header fields in order: file size 118 + 16 * 16 = 374, reserved, pixel offset, info
    // header size, width, height, 1 plane, 4 bits per pixel, no compression, image size, two zero
    // resolutions, 16 palette colours, 0 important.
    u32(offBits + stride * h);
    u32(0);
    u32(offBits);
    u32(40);
    u32(w);
    u32(h);
    u16(1);
    u16(4);
    u32(0);
    u32(stride * h);
    u32(0);
    u32(0);
    u32(16);
    u32(0);
    // Index 3 is the olive background (128, 128, 0), 8 the grey and 9 the red. Each entry is
    // written below as blue, green, red, then a zero byte.
    const Byte palette[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                 {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                 {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                 {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    for (const auto& c : palette) {
        d += static_cast<char>(c[2]);
        d += static_cast<char>(c[1]);
        d += static_cast<char>(c[0]);
        d += '\0';
    }
    // The first stored row is image row 15, because the rows go bottom up. Each byte holds two
    // pixels, the left one in the high nibble.
    for (Integer row = 0; row < h; ++row) {
        const Integer y = h - 1 - row;
        for (Integer x = 0; x < w; x += 2) {
            auto index = [y](Integer px) -> Byte {
                if (y == 5 && px == 5) return 9;
                if (y == 5 && px == 21) return 8;
                return 3;
            };
            d += static_cast<char>((index(x) << 4) | index(x + 1));
        }
    }
    return d;
}

TEST(BitmapTest, ReadsTheFileFormat) {
    const TBitmap bmp = DecodeBitmap(GlyphFile(), "glyph");
    EXPECT_EQ(bmp.Width(), 32);
    EXPECT_EQ(bmp.Height(), 16);
    EXPECT_EQ(bmp.Pixel(5, 5), RGB(255, 0, 0));
    EXPECT_EQ(bmp.Pixel(21, 5), RGB(128, 128, 128));
    EXPECT_EQ(bmp.Pixel(0, 0), RGB(128, 128, 0));
    EXPECT_EQ(bmp.TransparentColor(), RGB(128, 128, 0));
    // A pixel outside the 32-pixel width reads as clNone.
    EXPECT_EQ(bmp.Pixel(32, 0), clNone);

    // Written (24 bits per pixel) and read back, the picture is the same.
    TMemoryStream s;
    bmp.SaveToStream(s);
    s.SetPosition(0);
    TBitmap back;
    back.LoadFromStream(s);
    EXPECT_TRUE(back == bmp);
}

TEST(BitmapTest, DamagedDataIsRefusedWithAMessage) {
    const string good = GlyphFile();
    // Offset 18 is the width field (14 + 4), and offset 30 is the compression field (14 + 16), set
    // here to a non-zero method.
    const std::vector<std::pair<const char*, string>> cases{
        {"empty", string()},
        {"not a bitmap", "XX" + good.substr(2)},
        {"cut short", good.substr(0, good.size() - 10)},
        {"huge width", good.substr(0, 18) + string("\xFF\xFF\xFF\x7F", 4) + good.substr(22)},
        {"compressed", good.substr(0, 30) + string("\x02\0\0\0", 4) + good.substr(34)},
    };
    for (const auto& [what, data] : cases) {
        SCOPED_TRACE(what);
        TBitmap bmp;
        // A known 2 x 2 size before each load lets the test check that a refused load leaves the
        // bitmap as it was.
        bmp.SetSize(2, 2);
        TStringStream s(data);
        EXPECT_THROW(bmp.LoadFromStream(s), Exception);
        EXPECT_EQ(bmp.Width(), 2); // unchanged
    }
}

TEST(BitmapTest, LoadBitmapHandsAnEmbeddedBitmapToTBitmap) {
    // The static storage keeps the registered bytes alive after the test returns.
    static const string data = GlyphFile();
    RegisterResource("TEST_GLYPH", "test", data.data(), data.size(), rkData);
    HBITMAP handle = LoadBitmapA(HInstance, "test_glyph"); // names match without regard to case
    ASSERT_NE(handle, nullptr);
    TBitmap bmp;
    bmp.SetHandle(handle);
    EXPECT_EQ(bmp.Handle(), handle);
    EXPECT_EQ(bmp.Width(), 32);
    EXPECT_EQ(bmp.Pixel(5, 5), RGB(255, 0, 0));

    EXPECT_EQ(LoadBitmapA(HInstance, "NO_SUCH_BITMAP"), nullptr);
    static const string junk = "junk";
    RegisterResource("TEST_JUNK", "test", junk.data(), junk.size(), rkData);
    // A registered resource whose bytes are not a bitmap gives no handle, just as a missing name
    // does.
    EXPECT_EQ(LoadBitmapA(HInstance, "TEST_JUNK"), nullptr);
    UnregisterResource("TEST_GLYPH");
    UnregisterResource("TEST_JUNK");
}

// A 32 x 16 bitmap is twice as wide as it is high, so it splits into two 16-pixel glyphs. The
// right glyph is the disabled one, so its (5, 5) is the whole bitmap's (21, 5), grey.
TEST_F(HeadlessTest, ATwoGlyphBitmapGivesANormalAndADisabledGlyph) {
    auto* form = new TForm(Application);
    auto* button = new TSpeedButton(form);
    button->SetParent(form);
    const TBitmap glyphs = DecodeBitmap(GlyphFile(), "glyph");
    button->SetGlyph(&glyphs);
    EXPECT_EQ(button->NumGlyphs(), 2);
    EXPECT_EQ(button->TransparentColor(), RGB(128, 128, 0));

    TBitmap shown = button->CurrentGlyph();
    EXPECT_EQ(shown.Width(), 16);
    EXPECT_EQ(shown.Pixel(5, 5), RGB(255, 0, 0));
    button->SetEnabled(false);
    shown = button->CurrentGlyph();
    EXPECT_EQ(shown.Pixel(5, 5), RGB(128, 128, 128));

    // One glyph for both states when the bitmap is square.
    TBitmap square = glyphs.Section(0, 16);
    button->SetGlyph(&square);
    EXPECT_EQ(button->NumGlyphs(), 1);
    EXPECT_EQ(button->CurrentGlyph().Pixel(5, 5), RGB(255, 0, 0));

    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    form->Show();
    // The button is still disabled from above, so this click counts nothing.
    button->UserClick();
    EXPECT_EQ(clicks, 0); // disabled
    button->SetEnabled(true);
    button->UserClick();
    EXPECT_EQ(clicks, 1);
}

} // namespace
