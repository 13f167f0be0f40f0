#pragma once

#include <QColor>
#include <cstdint>

// A 32-bit ARGB colour, alpha in the top byte.
using TAlphaColor = std::uint32_t;

namespace TAlphaColors {
constexpr TAlphaColor Null = 0x00000000;
constexpr TAlphaColor Black = 0xFF000000;
constexpr TAlphaColor White = 0xFFFFFFFF;
constexpr TAlphaColor Red = 0xFFFF0000;
constexpr TAlphaColor Green = 0xFF008000;
constexpr TAlphaColor Lime = 0xFF00FF00;
constexpr TAlphaColor Blue = 0xFF0000FF;
} // namespace TAlphaColors

// The opaque colour that contrasts with c: every channel inverted, alpha forced to full.
constexpr TAlphaColor ContrastColor(TAlphaColor c)
{
    return ~c | 0xFF000000u;
}

constexpr std::uint8_t AlphaOf(TAlphaColor c)
{
    return static_cast<std::uint8_t>(c >> 24);
}

inline QColor ToQColor(TAlphaColor c)
{
    return QColor::fromRgba(c);
}

inline TAlphaColor FromQColor(const QColor& c)
{
    return c.rgba();
}
