#pragma once

#include "platform/AlphaColor.h"
#include "platform/Geometry.h"

#include <QString>
#include <optional>

class TBitmap;

// The texts of a labelled picture, one that is read away from the program: a title line above
// the plot, a smaller second line below it and, when not empty, a value axis title and a
// horizontal axis title that replace the axes' own while the labels are drawn. The legend comes
// from the series' captions.
struct TChartLabels
{
    QString Title;
    QString Subtitle;
    QString AxisTitle;
    QString TimeAxisTitle = {}; // an initializer, so that the three texts alone still make labels

    bool operator==(const TChartLabels&) const = default;
};

// The factor by which label and axis text of a labelled picture of W x H pixels grows: 1 at 256
// pixels, with the square root of the smaller side beyond, so that a large picture does not carry
// tiny text and a small one keeps room for its plot.
float LabelTextScale(float W, float H);

// The legend box of a labelled picture: the emptiest corner of the plot panel where a box of
// Legend's size, Inset pixels from the panel's edges, covers no pixel of Data (the series picture)
// other than Background. Empty when every corner holds data. The rectangle is in Data's pixels.
std::optional<TRectF> FreeLegendPlace(
    const TBitmap& Data, TAlphaColor Background, TSizeF Legend, float Inset);
