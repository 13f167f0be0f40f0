#pragma once

#include "matrix/DataPoint.h"

#include <QString>
#include <QStringList>
#include <limits>
#include <vector>

class TFeatureMatrix;
struct TPlotSelection;

// What a cell of the overview shows: the log2 change of the Mean at a time point over the Mean
// at the baseline, the signed change of largest size over all time points, log10 of the Mean at
// a time point, or that logarithm centred and scaled per analyte across the subjects shown.
enum class TOverviewShow {
    Change,
    Largest,
    Value,
    ZScore
};

// Why a cell has no number.
enum class TCellProblem {
    None,
    NoMeasurement, // no copy measured there (Count 0)
    NotFinite, // every copy measured there has a value or spread that is not finite
    NotPositive, // a Mean of 0 or less, which has no logarithm
    NoSpread // a z-score of an analyte with fewer than two values, or all of them equal
};

struct TOverviewCell
{
    double Value = std::numeric_limits<double>::quiet_NaN();
    TCellProblem Problem = TCellProblem::None;
    int ProblemTime = -1; // the time point the problem is at, -1 for none in particular
    int Time = -1; // position in Times of the time point shown
    int Baseline = -1; // position of the baseline; -1 where no baseline is used
    TDataPoint TimeMean;
    TDataPoint BaselineMean;

    bool Computed() const { return Problem == TCellProblem::None; }
};

// What the cells show. A time of -1 is the last time point, a baseline of -1 the first one.
struct TOverviewChoice
{
    TOverviewShow Show = TOverviewShow::Change;
    int Time = -1;
    int Baseline = -1;

    bool UsesBaseline() const { return Show == TOverviewShow::Change || Show == TOverviewShow::Largest; }
};

// The cells of the analytes (rows) and subjects (columns), row after row.
struct TOverviewCells
{
    int Rows = 0;
    int Cols = 0;
    std::vector<TOverviewCell> Cells;

    const TOverviewCell& At(int Row, int Col) const
    {
        return Cells[static_cast<std::size_t>(Row) * static_cast<std::size_t>(Cols)
            + static_cast<std::size_t>(Col)];
    }
    // The numbers of one row or column, NaN where a cell has none.
    std::vector<double> RowValues(int Row) const;
    std::vector<double> ColValues(int Col) const;
};

// The cells for Analytes x Subs of the investigator and data type of Selection, whose Times are in
// time order. Every Mean is the charts' own: the reading-weighted mean over the copies of Reps
// that DrawnSeries draws as "Mean". A chosen time point outside Times counts as the default.
TOverviewCells OverviewCells(const TFeatureMatrix& Mat, const TPlotSelection& Selection,
    const QStringList& Analytes, const QStringList& Subs, const TOverviewChoice& Choice);

// The sentence a cell's tooltip gives for its missing number, such as "no measurement at Day 7".
QString CellProblemText(const TOverviewCell& Cell, const QStringList& Times);

// The limit of the colour scale: the given percentile (0..100) of the distances of the computed
// cells from Centre, interpolated between neighbours; 1 when no cell is computed or all are at
// Centre.
double ColourLimit(const TOverviewCells& Cells, double Centre = 0, double Percentile = 98);
// The median of the computed cells; 0 when there are none.
double MedianValue(const TOverviewCells& Cells);

// Position of a time point's name in Times, ignoring letter case; -1 when there is none.
int TimePosition(const QStringList& Times, const QString& Name);
