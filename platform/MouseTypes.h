/*
 * Mouse buttons and a small bit set of the keys and buttons held during a mouse event, plus a flag
 * that marks the second press of a double click. Sets combine with | and are tested one flag at a
 * time.
 */
#pragma once

#include <cstdint>

enum class TMouseButton {
    mbLeft,
    mbRight,
    mbMiddle
};

// The keys and buttons held during a mouse event, as a small bit set; Shift is bit 0.
class TShiftState
{
public:
    // Each flag is its own bit, so any mix of them fits in sixteen bits. Contains is true when any
    // bit of its argument is set.
    enum TShift : std::uint16_t {
        ssShift = 1 << 0,
        ssAlt = 1 << 1,
        ssCtrl = 1 << 2,
        ssLeft = 1 << 3,
        ssRight = 1 << 4,
        ssMiddle = 1 << 5,
        ssDouble = 1 << 6
    };

    constexpr TShiftState() = default;
    constexpr TShiftState(TShift s)
        : fBits(s)
    { }
    // Takes raw bits unchecked: bits above ssDouble are kept, and they count in ==.
    static constexpr TShiftState FromBits(std::uint16_t bits)
    {
        TShiftState s;
        s.fBits = bits;
        return s;
    }

    constexpr bool Contains(TShift s) const { return (fBits & s) != 0; }
    constexpr TShiftState operator|(TShiftState o) const { return FromBits(fBits | o.fBits); }
    constexpr TShiftState& operator|=(TShiftState o)
    {
        fBits |= o.fBits;
        return *this;
    }
    constexpr std::uint16_t Bits() const { return fBits; }
    constexpr bool operator==(const TShiftState&) const = default;

private:
    std::uint16_t fBits = 0;
};
