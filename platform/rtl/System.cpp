#include "platform/rtl/System.h"

#include <atomic>

TObject::~TObject() = default;

TPoint Point(Integer x, Integer y) {
    return TPoint{x, y};
}

TRect Rect(Integer left, Integer top, Integer right, Integer bottom) {
    return TRect{left, top, right, bottom};
}

bool PtInRect(const TRect& r, const TPoint& p) {
    return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}

namespace {

// SplitMix64: a counter stepped by a fixed odd constant and scrambled, so a single atomic add makes each draw
// safe from any thread and the sequence is the same on every run.
constexpr uint64_t RandomStart = 0x5EED5EED5EED5EEDull;
std::atomic<uint64_t> RandomState{RandomStart};

uint64_t NextRandom() {
    uint64_t z =
        RandomState.fetch_add(0x9E3779B97F4A7C15ull, std::memory_order_relaxed) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

} // namespace

double Random() {
    return static_cast<double>(NextRandom() >> 11) * 0x1.0p-53;
}

Integer Random(Integer n) {
    if (n <= 0) return 0;
    // The high 32 bits scaled by n: uniform enough for any n below 2^31 and never equal to n.
    return static_cast<Integer>(((NextRandom() >> 32) * static_cast<uint64_t>(n)) >> 32);
}

void RandomReset() {
    RandomState.store(RandomStart, std::memory_order_relaxed);
}
