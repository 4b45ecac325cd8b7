// The base types of the runtime layer: integer aliases, the root object, notification events, enum sets,
// points and rectangles, and the process-wide random generator.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>

using Integer = int32_t;
using Cardinal = uint32_t;
using Byte = uint8_t;
using Word = uint16_t;
using SmallInt = int16_t;
using Int64 = int64_t;
using string = std::string;

// Root of every class whose instances travel through Objects[] slots and Sender parameters.
class TObject {
public:
    virtual ~TObject();
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// A set of enumeration values (at most 64), bit n standing for the value of ordinal n.
template <class E> class TSet {
public:
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> values) {
        for (E v : values) Include(v);
    }

    constexpr bool Contains(E v) const { return (FBits & Bit(v)) != 0; }
    constexpr void Include(E v) { FBits |= Bit(v); }
    constexpr void Exclude(E v) { FBits &= ~Bit(v); }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr uint64_t Bits() const { return FBits; }
    static constexpr TSet FromBits(uint64_t bits) {
        TSet s;
        s.FBits = bits;
        return s;
    }

    friend constexpr bool operator==(const TSet& a, const TSet& b) { return a.FBits == b.FBits; }
    friend constexpr TSet operator+(const TSet& a, const TSet& b) { return FromBits(a.FBits | b.FBits); }
    friend constexpr TSet operator-(const TSet& a, const TSet& b) { return FromBits(a.FBits & ~b.FBits); }
    friend constexpr TSet operator*(const TSet& a, const TSet& b) { return FromBits(a.FBits & b.FBits); }
    TSet& operator+=(const TSet& b) {
        FBits |= b.FBits;
        return *this;
    }
    TSet& operator-=(const TSet& b) {
        FBits &= ~b.FBits;
        return *this;
    }
    TSet& operator*=(const TSet& b) {
        FBits &= b.FBits;
        return *this;
    }

private:
    static constexpr uint64_t Bit(E v) {
        const auto n = static_cast<uint64_t>(static_cast<std::underlying_type_t<E>>(v));
        return n < 64 ? uint64_t(1) << n : 0;
    }
    uint64_t FBits = 0;
};

struct TPoint {
    Integer X = 0, Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
    Integer Left = 0, Top = 0, Right = 0, Bottom = 0;
    Integer Width() const { return Right - Left; }
    Integer Height() const { return Bottom - Top; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

TPoint Point(Integer x, Integer y);
TRect Rect(Integer left, Integer top, Integer right, Integer bottom);
// Left and Top are inside, Right and Bottom are not.
bool PtInRect(const TRect& r, const TPoint& p);

// One generator for the whole process. The library never seeds it, so every run draws the same sequence.
double Random();           // [0, 1)
Integer Random(Integer n); // [0, n); 0 when n <= 0
void RandomReset();        // back to the start of the sequence
