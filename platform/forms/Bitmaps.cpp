/*
 * Decodes and encodes the uncompressed bitmap file format for TBitmap, a row-major grid of RGB
 * colours, and hands out handles for embedded bitmap resources. Streams, files and resources all
 * become pictures through DecodeBitmap, which checks every header field and size before it reads a
 * pixel. SaveToStream writes 24 bits per pixel only. LoadBitmap decodes a resource into a private
 * map under a new handle, and TBitmap::SetHandle moves the image out of that map, so each handle
 * can be adopted once. SetSize, assignment and SetHandle report through OnChange; SetPixel does
 * not.
 */
#include "platform/forms/Bitmaps.h"

#include "platform/classes/Resources.h"

#include <map>
#include <memory>

namespace {

// Sizes beyond these are taken for damage rather than pictures.
constexpr Integer MaxSide = 16384;

// Little-endian 16-bit value at At. The caller must keep At + 1 inside D, which DecodeBitmap's
// size checks do before each read.
uint32_t U16(const string& D, size_t At) {
    return static_cast<Byte>(D[At]) | (static_cast<uint32_t>(static_cast<Byte>(D[At + 1])) << 8);
}

// Little-endian 32-bit value built from two 16-bit halves: bytes 01 02 03 04 give 0x04030201.
uint32_t U32(const string& D, size_t At) {
    return U16(D, At) | (U16(D, At + 2) << 16);
}

// Appends the low 16 bits of V, least significant byte first, the byte order the file format uses.
void PutU16(string& D, uint32_t V) {
    D += static_cast<char>(V & 0xFF);
    D += static_cast<char>((V >> 8) & 0xFF);
}

void PutU32(string& D, uint32_t V) {
    PutU16(D, V & 0xFFFF);
    PutU16(D, V >> 16);
}

// Bitmaps made by LoadBitmap and not yet taken over by a TBitmap.
std::map<HBITMAP, std::unique_ptr<TBitmap>>& LoadedBitmaps() {
    // Owns each bitmap decoded by LoadBitmap until TBitmap::SetHandle moves it out and erases its
    // entry. A handle that is never adopted stays here for the life of the program.
    static std::map<HBITMAP, std::unique_ptr<TBitmap>> map;
    return map;
}

} // namespace

TBitmap DecodeBitmap(const string& Data, const string& Source) {
    auto fail = [&Source](const string& Why) -> EInvalidGraphic {
        return EInvalidGraphic("Bitmap " + Source + ": " + Why);
    };
    // The 14-byte file header and at least 40 bytes of info header must be present, and every
    // header field read below lies inside those 54 bytes.
    if (Data.size() < 14 + 40 || Data[0] != 'B' || Data[1] != 'M') throw fail("not a bitmap file");
    const uint64_t offBits = U32(Data, 10);
    const uint64_t headerSize = U32(Data, 14);
    // A longer header is accepted, but only its first 40 bytes are read; the palette starts after
    // the whole header.
    if (headerSize < 40 || 14 + headerSize > Data.size()) throw fail("unsupported header");
    const auto width = static_cast<int32_t>(U32(Data, 18));
    const auto rawHeight = static_cast<int32_t>(U32(Data, 22));
    const uint32_t bitCount = U16(Data, 28);
    const uint32_t compression = U32(Data, 30);
    const uint32_t colorsUsed = U32(Data, 46);
    // The height is signed, and a negative value means rows are stored top row first: rawHeight
    // -30 gives height 30 with topDown true.
    if (width <= 0 || width > MaxSide || rawHeight == 0 || rawHeight < -MaxSide || rawHeight > MaxSide)
        throw fail("bad size");
    if (compression != 0) throw fail("compressed bitmaps are not supported");
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)
        throw fail("unsupported colour depth " + IntToStr(bitCount));
    const bool topDown = rawHeight < 0;
    const Integer height = topDown ? -rawHeight : rawHeight;

    std::vector<TColor> palette;
    if (bitCount <= 8) {
        // A colour count of 0 means the full 2^bitCount entries, for example 16 at 4 bits. Each
        // entry is four bytes in blue, green, red order, and the fourth byte is unused.
        const uint64_t entries = colorsUsed ? colorsUsed : (uint64_t(1) << bitCount);
        if (entries > 256 || 14 + headerSize + entries * 4 > Data.size()) throw fail("bad palette");
        for (uint64_t i = 0; i < entries; ++i) {
            const size_t at = static_cast<size_t>(14 + headerSize + i * 4);
            palette.push_back(RGB(static_cast<Byte>(Data[at + 2]), static_cast<Byte>(Data[at + 1]),
                                  static_cast<Byte>(Data[at])));
        }
    }
    // Each stored row is padded to a multiple of four bytes: width 10 at 24 bits is 240 bits, (240
    // + 31) / 32 = 8 words, so 32 bytes (30 of pixels, 2 of padding). The sums are 64-bit, and
    // offBits is tested first so that Data.size() - offBits cannot wrap.
    const uint64_t stride = ((static_cast<uint64_t>(width) * bitCount + 31) / 32) * 4;
    if (offBits > Data.size() || stride * static_cast<uint64_t>(height) > Data.size() - offBits)
        throw fail("pixel data cut short");

    TBitmap bmp;
    bmp.SetSize(width, height);
    for (Integer row = 0; row < height; ++row) {
        // Stored rows run bottom to top unless topDown, so with height 3, stored row 0 becomes
        // picture row 2.
        const Integer y = topDown ? row : height - 1 - row;
        const size_t base = static_cast<size_t>(offBits + stride * static_cast<uint64_t>(row));
        for (Integer x = 0; x < width; ++x) {
            TColor c = clBlack;
            if (bitCount <= 8) {
                const size_t bit = static_cast<size_t>(x) * bitCount;
                const Byte b = static_cast<Byte>(Data[base + bit / 8]);
                // Packed pixels fill each byte from its high bits down. At 4 bits, x = 3 gives bit
                // 12, byte 1 and shift 8 - 4 - 4 = 0, which is the low nibble; at 1 bit, x = 0
                // takes bit 7.
                const uint32_t index = (b >> (8 - bitCount - bit % 8)) & ((1u << bitCount) - 1);
                // A colour count below 2^bitCount leaves some indexes with no entry, and those
                // fail instead of reading past the palette.
                if (index >= palette.size()) throw fail("colour index outside the palette");
                c = palette[index];
            } else {
                // At 24 and 32 bits the bytes are blue, green, red; the fourth byte of a 32-bit
                // pixel is skipped.
                const size_t at = base + static_cast<size_t>(x) * (bitCount / 8);
                c = RGB(static_cast<Byte>(Data[at + 2]), static_cast<Byte>(Data[at + 1]),
                        static_cast<Byte>(Data[at]));
            }
            bmp.SetPixel(x, y, c);
        }
    }
    return bmp;
}

// The instance is ignored and the resource is looked up by name alone. A damaged resource gives
// null instead of an exception, unlike LoadFromResourceName.
HBITMAP LoadBitmap(HINSTANCE, const char* Name) {
    if (!Name) return nullptr;
    const string* data = FindResourceData(Name);
    if (!data) return nullptr;
    auto bmp = std::make_unique<TBitmap>();
    try {
        *bmp = DecodeBitmap(*data, Name);
    } catch (const EInvalidGraphic&) {
        return nullptr;
    }
    // Handles come from a counter, so each successful call yields a new handle, which keys the
    // decoded bitmap in LoadedBitmaps.
    static uintptr_t next = 0x7B000000;
    auto handle = reinterpret_cast<HBITMAP>(++next);
    LoadedBitmaps()[handle] = std::move(bmp);
    return handle;
}

// ---------------------------------------------------------------------------------------------------------
// TBitmap

VL_DEFINE_CLASS(TBitmap, c) {
    (void)c;
}

TBitmap::TBitmap() = default;

// Copies only the size and pixels: Other's handle and OnChange are not taken, and no change is
// reported.
TBitmap::TBitmap(const TBitmap& Other)
    : TGraphic(), FWidth(Other.FWidth), FHeight(Other.FHeight), FPixels(Other.FPixels) {}

// Self-assignment does nothing. Otherwise the size and pixels are replaced and OnChange fires,
// while this bitmap keeps its own handle and OnChange.
TBitmap& TBitmap::operator=(const TBitmap& Other) {
    if (this != &Other) {
        FWidth = Other.FWidth;
        FHeight = Other.FHeight;
        FPixels = Other.FPixels;
        Changed();
    }
    return *this;
}

TBitmap::~TBitmap() = default;

// Another TBitmap is copied through operator=, so OnChange fires; any other source goes to
// TGraphic::Assign.
void TBitmap::Assign(const TPersistent& Source) {
    if (auto* other = dynamic_cast<const TBitmap*>(&Source)) {
        *this = *other;
        return;
    }
    TGraphic::Assign(Source);
}

// Data is written only for a non-empty bitmap, because the file form of an empty one has width 0,
// which DecodeBitmap refuses on reading.
void TBitmap::DefineProperties(TFiler& Filer) {
    Filer.DefineBinaryProperty(
        "Data", [this](TStream& S) { LoadFromStream(S); }, [this](TStream& S) { SaveToStream(S); }, !Empty());
}

void TBitmap::Changed() {
    if (OnChange) OnChange(this);
}

// Both sides are clamped to 0..MaxSide, so a negative side becomes 0 and the bitmap is empty.
void TBitmap::SetSize(Integer AWidth, Integer AHeight) {
    AWidth = std::max(0, std::min(AWidth, MaxSide));
    AHeight = std::max(0, std::min(AHeight, MaxSide));
    FWidth = AWidth;
    FHeight = AHeight;
    FPixels.assign(static_cast<size_t>(AWidth) * static_cast<size_t>(AHeight), clWhite);
    Changed();
}

TColor TBitmap::Pixel(Integer X, Integer Y) const {
    if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return clNone;
    return FPixels[static_cast<size_t>(Y) * static_cast<size_t>(FWidth) + static_cast<size_t>(X)];
}

// Writes outside the picture are dropped. Unlike SetSize and assignment, this sends no OnChange.
void TBitmap::SetPixel(Integer X, Integer Y, TColor Color) {
    if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return;
    FPixels[static_cast<size_t>(Y) * static_cast<size_t>(FWidth) + static_cast<size_t>(X)] =
        ColorToRGB(Color);
}

// An X below 0 counts as 0, and the width is cut at the right edge: on a 64-wide bitmap,
// Section(48, 32) gives a part 16 wide. An X at or past the right edge gives an empty 0 x 0
// bitmap.
TBitmap TBitmap::Section(Integer X, Integer AWidth) const {
    X = std::max(0, X);
    AWidth = std::max(0, std::min(AWidth, FWidth - X));
    TBitmap part;
    part.SetSize(AWidth, AWidth > 0 ? FHeight : 0);
    for (Integer y = 0; y < part.FHeight; ++y)
        for (Integer x = 0; x < AWidth; ++x)
            part.FPixels[static_cast<size_t>(y) * static_cast<size_t>(AWidth) + static_cast<size_t>(x)] =
                Pixel(X + x, y);
    return part;
}

void TBitmap::Draw(TCanvas& Canvas, const TRect& Rect) const {
    Canvas.StretchDraw(Rect, *this);
}

// The image is moved out of the map and its entry erased, so a second SetHandle with the same
// handle finds nothing and empties the bitmap. A null or unknown handle clears everything, FHandle
// included.
void TBitmap::SetHandle(HBITMAP Value) {
    auto& loaded = LoadedBitmaps();
    auto it = loaded.find(Value);
    if (it == loaded.end()) {
        FHandle = nullptr;
        FWidth = FHeight = 0;
        FPixels.clear();
        Changed();
        return;
    }
    const std::unique_ptr<TBitmap> image = std::move(it->second);
    loaded.erase(it);
    FWidth = image->FWidth;
    FHeight = image->FHeight;
    FPixels = image->FPixels;
    FHandle = Value;
    Changed();
}

// Reads everything from the current position to the end, and refuses nothing left or more than 1
// GiB. Decoding into a temporary first means a damaged stream throws before this bitmap changes.
void TBitmap::LoadFromStream(TStream& Stream) {
    const Int64 size = Stream.Size() - Stream.Position();
    if (size <= 0 || size > (Int64(1) << 30)) throw EInvalidGraphic("Bitmap: no readable data");
    string data(static_cast<size_t>(size), '\0');
    Stream.ReadBuffer(data.data(), static_cast<Integer>(size));
    *this = DecodeBitmap(data, "stream");
}

void TBitmap::SaveToStream(TStream& Stream) const {
    // The height is written positive, so rows go bottom row first. The 14-byte file header plus
    // the 40-byte info header put the pixels at offset 54. An empty bitmap writes the header
    // alone.
    const uint32_t stride = ((static_cast<uint32_t>(FWidth) * 24 + 31) / 32) * 4;
    const uint32_t imageSize = stride * static_cast<uint32_t>(FHeight);
    string d;
    d.reserve(54 + imageSize);
    d += "BM";
    PutU32(d, 54 + imageSize);
    PutU32(d, 0);
    PutU32(d, 54);
    PutU32(d, 40);
    PutU32(d, static_cast<uint32_t>(FWidth));
    PutU32(d, static_cast<uint32_t>(FHeight));
    PutU16(d, 1);
    PutU16(d, 24);
    PutU32(d, 0);
    PutU32(d, imageSize);
    PutU32(d, 3780);
    PutU32(d, 3780);
    PutU32(d, 0);
    PutU32(d, 0);
    // TColor holds 0x00BBGGRR, so the shift by 16 gives blue, which is written first as the format
    // stores it. Each row is then zero-padded to the stride.
    for (Integer y = FHeight - 1; y >= 0; --y) {
        const size_t rowStart = d.size();
        for (Integer x = 0; x < FWidth; ++x) {
            const auto c = static_cast<uint32_t>(Pixel(x, y));
            d += static_cast<char>((c >> 16) & 0xFF);
            d += static_cast<char>((c >> 8) & 0xFF);
            d += static_cast<char>(c & 0xFF);
        }
        while (d.size() - rowStart < stride) d += '\0';
    }
    Stream.WriteBuffer(d.data(), static_cast<Integer>(d.size()));
}

void TBitmap::LoadFromFile(const string& FileName) {
    TFileStream f(FileName, fmOpenRead);
    LoadFromStream(f);
}

void TBitmap::SaveToFile(const string& FileName) const {
    TFileStream f(FileName, fmCreate);
    SaveToStream(f);
}

// Unlike LoadBitmap, a missing resource throws EResNotFound and a damaged one lets EInvalidGraphic
// through, leaving the bitmap as it was.
void TBitmap::LoadFromResourceName(HINSTANCE, const string& ResName) {
    const string* data = FindResourceData(ResName);
    if (!data) throw EResNotFound(ResName);
    *this = DecodeBitmap(*data, ResName);
}
