// Bitmaps: a picture of RGB pixels that loads the device-independent bitmap file format (1, 4, 8, 24 and 32
// bits per pixel, uncompressed) and the program's embedded bitmap resources (LoadBitmap).
#pragma once

#include "platform/forms/Graphics.h"

#include <vector>

// A bitmap that cannot be read: the message says what is wrong.
class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

class TBitmap : public TGraphic {
    VL_CLASS(TBitmap, TGraphic)
public:
    TBitmap();
    TBitmap(const TBitmap& Other);
    TBitmap& operator=(const TBitmap& Other);
    ~TBitmap() override;
    void Assign(const TPersistent& Source) override;
    // Streamed as "Data": the bitmap file format.
    void DefineProperties(TFiler& Filer) override;

    Integer Width() const override { return FWidth; }
    Integer Height() const override { return FHeight; }
    bool Empty() const override { return FWidth == 0 || FHeight == 0; }
    void Draw(TCanvas& Canvas, const TRect& Rect) const override;

    // New size; the pixels are white.
    void SetSize(Integer AWidth, Integer AHeight);
    // RGB value (0x00BBGGRR) of a pixel; clNone outside the picture.
    TColor Pixel(Integer X, Integer Y) const;
    void SetPixel(Integer X, Integer Y, TColor Color); // system colours are stored as their RGB values
    // The colour treated as transparent when the bitmap is a glyph: that of the bottom-left pixel.
    TColor TransparentColor() const { return Pixel(0, FHeight - 1); }
    // The part from column X on, Width wide (clipped), as a bitmap of its own.
    TBitmap Section(Integer X, Integer AWidth) const;

    // The handle the bitmap took over (SetHandle), null for none. Setting adopts the image of a handle that
    // LoadBitmap made (the handle is used up); an unknown handle empties the bitmap.
    HBITMAP Handle() const { return FHandle; }
    void SetHandle(HBITMAP Value);

    // The file format: reading replaces the picture (EInvalidGraphic on damaged data, leaving it unchanged);
    // writing stores 24 bits per pixel.
    void LoadFromStream(TStream& Stream);
    void SaveToStream(TStream& Stream) const;
    void LoadFromFile(const string& FileName);
    void SaveToFile(const string& FileName) const;
    // Reads the picture from an embedded data resource (EResNotFound when there is none).
    void LoadFromResourceName(HINSTANCE Instance, const string& ResName);

    TNotifyEvent OnChange;

    friend bool operator==(const TBitmap& A, const TBitmap& B) {
        return A.FWidth == B.FWidth && A.FHeight == B.FHeight && A.FPixels == B.FPixels;
    }

private:
    void Changed();
    Integer FWidth = 0;
    Integer FHeight = 0;
    std::vector<TColor> FPixels; // row by row, top row first
    HBITMAP FHandle = nullptr;
};

// Decodes the bitmap file format held in Data; EInvalidGraphic naming Source when it is damaged.
TBitmap DecodeBitmap(const string& Data, const string& Source);

// Loads the embedded bitmap resource Name (registered with vl_embed_files) and returns a handle for
// TBitmap::SetHandle; null when there is no such resource or it is not a readable bitmap.
HBITMAP LoadBitmap(HINSTANCE Instance, const char* Name);
inline HBITMAP LoadBitmapA(HINSTANCE Instance, const char* Name) {
    return LoadBitmap(Instance, Name);
}
