#pragma once

#include <cstdint>
#include <initializer_list>

// The notifications that a captured object's mouse-up asks the chart to send.
enum class THxEvent : std::uint8_t {
    hxeSelectToolChange,
    hxeSelectToolCreate,
    hxeEndCapture,
    hxeSelectToolClick,
    hxeCursorToolChange,
    hxeBandToolChange
};

// A set of THxEvent in one byte; bit 0 is hxeSelectToolChange.
class THxEvents
{
public:
    constexpr THxEvents() = default;
    constexpr THxEvents(std::initializer_list<THxEvent> events)
    {
        for (THxEvent e : events)
            fBits |= Bit(e);
    }
    constexpr bool Contains(THxEvent e) const { return (fBits & Bit(e)) != 0; }
    constexpr void Include(THxEvent e) { fBits |= Bit(e); }
    constexpr void Exclude(THxEvent e) { fBits &= static_cast<std::uint8_t>(~Bit(e)); }
    constexpr bool Empty() const { return fBits == 0; }
    constexpr std::uint8_t Bits() const { return fBits; }
    constexpr bool operator==(const THxEvents&) const = default;

private:
    static constexpr std::uint8_t Bit(THxEvent e)
    {
        return static_cast<std::uint8_t>(1u << static_cast<unsigned>(e));
    }
    std::uint8_t fBits = 0;
};
