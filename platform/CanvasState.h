#pragma once

#include "platform/AlphaColor.h"
#include "platform/Font.h"

#include <QTransform>

// How a brush paints: not at all, or with one solid colour.
enum class TBrushKind {
    None,
    Solid
};

// The framework's text alignment inside a rectangle.
enum class TTextAlign {
    Center,
    Leading,
    Trailing
};

struct TFillState
{
    TAlphaColor Color = TAlphaColors::Black;
    TBrushKind Kind = TBrushKind::Solid;

    bool operator==(const TFillState&) const = default;
};

struct TStrokeState
{
    TAlphaColor Color = TAlphaColors::Black;
    TBrushKind Kind = TBrushKind::Solid;
    float Thickness = 1;

    bool operator==(const TStrokeState&) const = default;
};

// Everything a canvas operation reads besides its arguments.
struct TCanvasState
{
    TFillState Fill;
    TStrokeState Stroke;
    TFontSpec Font = DefaultFont;
    QTransform Matrix;
};
